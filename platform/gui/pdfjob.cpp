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

namespace {

// The PDF writer's bytes on their way to the file, gathered into writes of
// a good size. QPdfWriter looks at no write's result: this keeps the first
// one the file refused, with the system's reason, and passes on nothing
// after it, so the job can end at the next page instead of the last.
class PageSink final : public QIODevice {
public:
    explicit PageSink(OutputFile& out) : out_(out) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    bool refused() const { return !reason_.isEmpty(); }
    QString reason() const { return reason_; }
    // Hands on what is gathered; false once a write was refused.
    bool drain() {
        if (refused()) return false;
        if (pending_.isEmpty()) return true;
        QFileDevice& file = out_.device();
        const bool whole = file.write(pending_) == pending_.size();
        pending_.clear();
        if (whole && file.error() == QFileDevice::NoError) return true;
        reason_ = out_.writeFailure();
        return false;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (refused()) return -1;
        pending_.append(data, len);
        if (pending_.size() >= kChunk && !drain()) return -1;
        return len;
    }

private:
    static constexpr qsizetype kChunk = 16 * 1024;
    OutputFile& out_;
    QByteArray pending_;
    QString reason_;
};

// QPdfWriter would leave half a file behind: the job writes through a file
// of its own.
class PdfOutput final : public PageOutput {
public:
    PdfOutput(std::unique_ptr<OutputFile> out, const QPageLayout& layout, const PdfOptions& options)
        : out_(std::move(out)), sink_(std::make_unique<PageSink>(*out_)),
          pdf_(std::make_unique<QPdfWriter>(sink_.get())) {
        pdf_->setPageLayout(layout);
        pdf_->setResolution(options.resolution);
        pdf_->setPdfVersion(options.version);
        pdf_->setTitle(options.title);
        pdf_->setCreator(options.creator);
    }
    QPagedPaintDevice* device() override { return pdf_.get(); }
    int resolution() const { return pdf_->resolution(); }
    bool deliver(bool painted, QString& error) override {
        pdf_.reset();
        if (!sink_->drain() || !painted) {
            if (sink_->refused()) error = sink_->reason();
            out_->cancel();
            return false;
        }
        if (out_->commit()) return true;
        error = out_->errorString();
        return false;
    }
    void drop(QPainter& painter) override {
        painter.end();
        pdf_.reset();
        out_->cancel();
    }
    QString failureText() const override {
        return QStringLiteral("The PDF could not be finished.");
    }
    // The writer hands a page on as the next one begins.
    bool refused() const override { return sink_->refused(); }

private:
    std::unique_ptr<OutputFile> out_;
    std::unique_ptr<PageSink> sink_;
    std::unique_ptr<QPdfWriter> pdf_;
};

} // namespace

PageJob::PageJob() = default;

PageJob::~PageJob() {
    finish();
}

bool PageJob::start(std::unique_ptr<PageOutput> output, const QPageLayout& layout, int resolution,
                    const QString& startError) {
    output_ = std::move(output);
    if (!painter_.begin(output_->device())) {
        error_ = startError;
        return false;
    }
    started_ = true;
    const double scale = resolution / 72.0;
    painter_.scale(scale, scale);
    g_ = std::make_unique<SheetGraphics>(painter_, layout, output_->device());
    return true;
}

bool PageJob::startPdf(const QString& path, const QPageLayout& layout, const PdfOptions& options) {
    if (path.isEmpty()) {
        error_ = QStringLiteral("No file was named.");
        return false;
    }
    auto out = std::make_unique<OutputFile>(path);
    // Unbuffered: the sink gathers the writes, and one the disk cuts short
    // must reach it to be seen at all.
    if (!out->open(QIODevice::Unbuffered)) {
        error_ = out->errorString();
        return false;
    }
    auto output = std::make_unique<PdfOutput>(std::move(out), layout, options);
    const int resolution = output->resolution();
    return start(std::move(output), layout, resolution,
                 QStringLiteral("The PDF writer did not start."));
}

Graphics& PageJob::graphics() {
    return *g_;
}

bool PageJob::pageFailed() const {
    return started_ && !ended_ && (g_->failed || output_->refused());
}

bool PageJob::finish() {
    if (!started_) return false;
    if (ended_) return ok_;
    ended_ = true;
    const bool failedPage = g_->failed || output_->refused();
    g_.reset();
    const bool painted = painter_.end() && !failedPage;
    ok_ = output_->deliver(painted, error_);
    if (!ok_ && error_.isEmpty())
        error_ =
            failedPage ? QStringLiteral("A page could not be started.") : output_->failureText();
    return ok_;
}

void PageJob::abort() {
    if (!started_ || ended_) return;
    ended_ = true;
    ok_ = false;
    g_.reset();
    output_->drop(painter_);
}

PdfJob::PdfJob(const QString& path, const QPageLayout& layout, const PdfOptions& options) {
    startPdf(path, layout, options);
}

} // namespace platform
