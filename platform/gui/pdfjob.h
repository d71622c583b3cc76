#pragma once
// Printing into a PDF file with QtGui alone (no printer, no display): a page
// setup that is only a page layout, and a job that writes the file the way
// Save writes a document, so a failed or cancelled job leaves an earlier file
// of that name whole. The printer's own jobs build on the same pieces.

#include "platform/core/printersetup.h"
#include "platform/gui/graphics.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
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

// Where a PageJob's pages go, and what ending the job does with them.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    virtual QPagedPaintDevice* device() = 0;
    // Painting has ended (painted: every page was begun and the painter ended
    // well): hands the pages on. False when they are lost; error says why
    // where the device tells.
    virtual bool deliver(bool painted, QString& error) = 0;
    // Ends painting without output.
    virtual void drop(QPainter& painter) = 0;
    // Why the job failed when nothing more precise is known.
    virtual QString failureText() const { return {}; }
    // Whether a write of the pages so far was refused (a full disk, a reader
    // gone), so that drawing more of them is in vain.
    virtual bool refused() const { return false; }
};

// One job of pages drawn in points onto a paged device. It starts on
// construction (started() tells whether the device took it; errorString() why
// not) and ends with finish(), abort() or the destructor.
class PageJob {
public:
    ~PageJob();
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;

    bool started() const { return started_; }
    QString errorString() const { return error_; }
    // The drawing context of the pages; only while started.
    Graphics& graphics();
    // A page the device refused, or a write of the pages so far that the
    // output refused: the rest of the job is lost, and drawing more pages is
    // in vain. Looked at after each page, it ends a job at the first refusal.
    bool pageFailed() const;
    // Ends the job. False when it never started, a page could not be begun or
    // the output could not be delivered whole (errorString() then says why).
    bool finish();
    // Ends the job without its output: a PDF file is not written (an older
    // file of that name stays as it was), a printer is told to drop the job.
    void abort();

protected:
    PageJob();
    // Begins painting on the output's device with the given resolution; false
    // (with startError) when the device refused.
    bool start(std::unique_ptr<PageOutput> output, const QPageLayout& layout, int resolution,
               const QString& startError = {});
    // Begins a job into the PDF file at path.
    bool startPdf(const QString& path, const QPageLayout& layout, const PdfOptions& options);

private:
    std::unique_ptr<PageOutput> output_;
    QPainter painter_;
    std::unique_ptr<SheetGraphics> g_;
    QString error_;
    bool started_ = false;
    bool ended_ = false;
    bool ok_ = false;
};

// One job into a PDF file, written the way Save writes a document.
class PdfJob final : public PageJob {
public:
    PdfJob(const QString& path, const QPageLayout& layout, const PdfOptions& options = {});
};

} // namespace platform
