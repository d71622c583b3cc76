#pragma once
// The printer setup over QPrinter, and a print job on it: a painter scaled so
// that one unit is one point, with the printer's pages behind nextPage().

#include "platform/core/printersetup.h"
#include "platform/gui/pdfjob.h"

#include <memory>

class QPrinter;

namespace platform {

class QtPrinterSetup final : public PrinterSetup {
public:
    // Qt's default printer and page settings.
    QtPrinterSetup();
    ~QtPrinterSetup() override;

    qint64 printableWidth() const override;
    qint64 printableHeight() const override;
    QString settingsString() const override;
    bool setSettingsString(const QString& text) override;
    void setPdfOutput(const QString& path) override;
    PrintChoice printChoice() const override;
    void setPrintChoice(const PrintChoice& choice) override;

    QPrinter& printer() { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
    void reset();
};

// One print job on the setup's printer, or into its PDF file when the output
// is a file (written the way Save writes a document).
class PrintJob final : public PageJob {
public:
    explicit PrintJob(QtPrinterSetup& setup);
};

} // namespace platform
