#pragma once
// The printer setup over QPrinter, and a print job on it: a painter scaled so
// that one unit is one point, with the printer's pages behind nextPage().

#include "platform/core/printersetup.h"

#include <memory>

class QPrinter;

namespace platform {

class Graphics;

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

// One print job. The job starts on construction (started() tells whether the
// printer or file accepted it) and ends with finish() or the destructor.
class PrintJob {
public:
    explicit PrintJob(QtPrinterSetup& setup);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    bool started() const;
    // The drawing context of the pages; only while started.
    Graphics& graphics();
    // A page the device refused: the rest of the job is lost.
    bool pageFailed() const;
    // Ends the job. False when it never started, a page could not be begun or
    // the device reported an error.
    bool finish();
    // Ends the job without its output: a PDF file is not written (an older
    // file of that name stays as it was), a printer is told to drop the job.
    void abort();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
