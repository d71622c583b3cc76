#include "platform/gui/pdfjob.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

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
    std::unique_ptr<QFileDevice> file;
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
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        // A device or pipe: renaming a finished file over it would replace it.
        d->file = std::make_unique<QFile>(path);
    } else {
        auto save = std::make_unique<QSaveFile>(path);
        save->setDirectWriteFallback(true);
        d->file = std::move(save);
    }
    if (!d->file->open(QIODevice::WriteOnly)) {
        d->error = d->file->errorString();
        return;
    }
    d->pdf = std::make_unique<QPdfWriter>(d->file.get());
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
    if (auto* save = dynamic_cast<QSaveFile*>(d->file.get())) {
        if (ok) {
            ok = save->commit();
        } else {
            save->cancelWriting();
        }
    } else {
        ok = d->file->flush() && d->file->error() == QFileDevice::NoError && ok;
        d->file->close();
    }
    if (!ok && d->error.isEmpty())
        d->error = failedPage ? QStringLiteral("A page could not be started.")
                   : d->file->error() != QFileDevice::NoError
                       ? d->file->errorString()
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
    if (auto* save = dynamic_cast<QSaveFile*>(d->file.get()))
        save->cancelWriting();
    else
        d->file->close();
}

} // namespace platform
