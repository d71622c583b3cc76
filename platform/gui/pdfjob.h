#pragma once
// Printing into a PDF file with QtGui alone (no printer, no display): a page
// setup that is only a page layout, and a job that writes the file the way
// Save writes a document, so a failed or cancelled job leaves an earlier file
// of that name whole. The printer's own jobs build on the same pieces.

#include "platform/core/printersetup.h"
#include "platform/gui/graphics.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>

#include <atomic>
#include <memory>

namespace platform {

// The whole sheet in points, from the printable area's top left corner:
// what is drawn in the margins shows on paper too.
QRectF sheetOf(const QPageLayout& layout);

// A sheet of paper whose pages a job draws on, that remembers a page the
// device refused, so the job can report it at the end.
class SheetGraphics final : public PaperGraphics {
public:
    // The painter must be active on `device` and scaled so that one unit is a
    // point. Drawing counts as stopped once `stop` (when given) is set.
    SheetGraphics(QPainter& painter, const QPageLayout& layout, QPagedPaintDevice* device,
                  const std::atomic<bool>* stop = nullptr);
    bool failed = false;
    bool nextPage() override;
    bool stopped() const override;

private:
    const std::atomic<bool>* stop_;
};

// Page settings that are a page layout and nothing else.
class PdfSetup final : public PrinterSetup {
public:
    explicit PdfSetup(const QPageLayout& layout) : layout_(layout) {}
    qint64 printableWidth() const override;
    qint64 printableHeight() const override;
    // Only the page layout counts here; the text form belongs to the printer's
    // setup, and the file is the one the PdfJob is given.
    QString settingsString() const override { return {}; }
    bool setSettingsString(const QString&) override { return false; }
    void setPdfOutput(const QString&) override {}

private:
    QPageLayout layout_;
};

struct PdfOptions {
    int resolution = 1200;
    QString title;
    QString creator;
    QPagedPaintDevice::PdfVersion version = QPagedPaintDevice::PdfVersion_1_4;
};

// One job into a PDF file. It starts on construction (started() tells whether
// the file could be opened for writing; errorString() why not) and ends with
// finish(), abort() or the destructor.
class PdfJob {
public:
    PdfJob(const QString& path, const QPageLayout& layout, const PdfOptions& options = {});
    ~PdfJob();
    PdfJob(const PdfJob&) = delete;
    PdfJob& operator=(const PdfJob&) = delete;

    bool started() const;
    QString errorString() const;
    Graphics& graphics();
    bool pageFailed() const;
    // False when it never started, a page could not be begun or the file
    // could not be written whole (errorString() then says why).
    bool finish();
    // Ends the job without its file.
    void abort();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
