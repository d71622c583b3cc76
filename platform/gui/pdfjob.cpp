#include "platform/gui/pdfjob.h"

#include "platform/core/outputfile.h"

#include <QPainter>
#include <QPdfWriter>

namespace platform {

QRectF sheetOf(const QPageLayout& layout) {
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    return paper.translated(-printable.topLeft());
}

SheetGraphics::SheetGraphics(QPainter& painter, const QPageLayout& layout,
                             QPagedPaintDevice* device, const std::atomic<bool>* stop)
    : PaperGraphics(painter, layout.paintRectPoints().width(), layout.paintRectPoints().height(),
                    sheetOf(layout), device),
      stop_(stop) {}

bool SheetGraphics::stopped() const {
    return stop_ && stop_->load(std::memory_order_relaxed);
}

bool SheetGraphics::nextPage() {
    const bool ok = PaperGraphics::nextPage();
    if (!ok) failed = true;
    return ok;
}

qint64 PdfSetup::printableWidth() const {
    return layout_.paintRectPoints().width();
}

qint64 PdfSetup::printableHeight() const {
    return layout_.paintRectPoints().height();
}

struct PdfJob::State {
    // QPdfWriter reports no failed write (a full disk) and would leave half a
    // file behind: the job writes through a file of its own.
    std::unique_ptr<OutputFile> out;
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    std::unique_ptr<SheetGraphics> g;
    QString error;
    bool started = false;
    bool ended = false;
    bool ok = false;
};

PdfJob::PdfJob(const QString& path, const QPageLayout& layout, const PdfOptions& options)
    : d(std::make_unique<State>()) {
    if (path.isEmpty()) {
        d->error = QStringLiteral("No file was named.");
        return;
    }
    d->out = std::make_unique<OutputFile>(path);
    if (!d->out->open()) {
        d->error = d->out->errorString();
        return;
    }
    d->pdf = std::make_unique<QPdfWriter>(&d->out->device());
    d->pdf->setPageLayout(layout);
    d->pdf->setResolution(options.resolution);
    d->pdf->setPdfVersion(options.version);
    d->pdf->setTitle(options.title);
    d->pdf->setCreator(options.creator);
    if (!d->painter.begin(d->pdf.get())) {
        d->error = QStringLiteral("The PDF writer did not start.");
        return;
    }
    d->started = true;
    const double scale = d->pdf->resolution() / 72.0;
    d->painter.scale(scale, scale);
    d->g = std::make_unique<SheetGraphics>(d->painter, layout, d->pdf.get());
}

PdfJob::~PdfJob() {
    finish();
}

bool PdfJob::started() const {
    return d->started;
}

QString PdfJob::errorString() const {
    return d->error;
}

Graphics& PdfJob::graphics() {
    return *d->g;
}

bool PdfJob::pageFailed() const {
    return d->g && d->g->failed;
}

bool PdfJob::finish() {
    if (!d->started) return false;
    if (d->ended) return d->ok;
    d->ended = true;
    const bool failedPage = d->g->failed;
    d->g.reset();
    bool ok = d->painter.end() && !failedPage;
    d->pdf.reset();
    const QFileDevice& device = d->out->device();
    if (!ok && device.error() != QFileDevice::NoError) d->error = device.errorString();
    if (ok) {
        ok = d->out->commit();
        if (!ok) d->error = d->out->errorString();
    } else {
        d->out->cancel();
    }
    if (!ok && d->error.isEmpty())
        d->error = failedPage ? QStringLiteral("A page could not be started.")
                              : QStringLiteral("The PDF could not be finished.");
    d->ok = ok;
    return d->ok;
}

void PdfJob::abort() {
    if (!d->started || d->ended) return;
    d->ended = true;
    d->ok = false;
    d->g.reset();
    d->painter.end();
    d->pdf.reset();
    d->out->cancel();
}

} // namespace platform
