#include "printing/pageview.h"

#include "platform/gui/pdfjob.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {

constexpr int kGap = 12; // around and between the pages
constexpr int kShadow = 3;
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1, kMaxZoom = 10;
// The vertical scroll bar counts in int; higher pages are scrolled in steps
// of several rows.
constexpr int kMostBarSteps = 1 << 30;
constexpr int kWheelRows = 20;

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Fitted to the width, a bar that comes and goes would change the width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageView::scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

PageView::~PageView() = default;

void PageView::setPages(const QPageLayout& paper, qint64 count, DrawPage draw) {
    paper_ = paper;
    count_ = std::max<qint64>(count, 0);
    draw_ = std::move(draw);
    const qint64 was = current_;
    current_ = count_ < 1 ? 0 : std::clamp<qint64>(current_, 1, count_);
    relayout();
    viewport()->update();
    if (current_ != was) emit currentPageChanged();
}

void PageView::setCurrentPage(qint64 page) {
    if (count_ < 1) return;
    page = std::clamp<qint64>(page, 1, count_);
    position_ = std::clamp<Wide>(pageTop(page) - kGap, 0, maxPosition());
    syncScrollBar();
    viewport()->update();
    setCurrent(page);
}

double PageView::zoomFactor() const {
    return scale_ / (logicalDpiY() / 72.0);
}

void PageView::zoomIn() {
    setZoom(Zoom::Custom, scale_ * kZoomStep);
}

void PageView::zoomOut() {
    setZoom(Zoom::Custom, scale_ / kZoomStep);
}

void PageView::fitToWidth() {
    setZoom(Zoom::FitWidth, scale_);
}

void PageView::fitInView() {
    setZoom(Zoom::FitPage, scale_);
    setCurrentPage(current_);
}

void PageView::drawSheet(QPainter& painter, const QPageLayout& paper, const DrawPage& draw,
                         qint64 page) {
    painter.save();
    {
        platform::SheetGraphics g(painter, paper, nullptr);
        draw(g, page);
    }
    painter.restore();
}

void PageView::setZoom(Zoom mode, double scale) {
    zoom_ = mode;
    scale_ = scale;
    relayout();
}

// Sizes the pages for the zoom and the view, keeping the current page where
// it stands in the view.
void PageView::relayout() {
    const Wide oldSlot = pageHeight_ + kGap;
    const Wide into = current_ > 0 ? position_ - pageTop(current_) : 0;

    const QSizeF paper = paper_.fullRect(QPageLayout::Point).size();
    const double paperWidth = std::max(paper.width(), 1.0);
    const double paperHeight = std::max(paper.height(), 1.0);
    const double roomWidth = viewport()->width() - 2 * kGap;
    const double roomHeight = viewport()->height() - 2 * kGap;
    if (zoom_ == Zoom::FitWidth)
        scale_ = roomWidth / paperWidth;
    else if (zoom_ == Zoom::FitPage)
        scale_ = std::min(roomWidth / paperWidth, roomHeight / paperHeight);
    const double realSize = logicalDpiY() / 72.0;
    scale_ = std::clamp(scale_, kMinZoom * realSize, kMaxZoom * realSize);
    pageWidth_ = std::max(1, qRound(paperWidth * scale_));
    pageHeight_ = std::max(1, qRound(paperHeight * scale_));

    const Wide slot = pageHeight_ + kGap;
    position_ = current_ > 0 ? pageTop(current_) + into * slot / oldSlot : 0;
    position_ = std::clamp<Wide>(position_, 0, maxPosition());
    QScrollBar* across = horizontalScrollBar();
    across->setRange(0, std::max(0, pageWidth_ + 2 * kGap - viewport()->width()));
    across->setPageStep(viewport()->width());
    across->setSingleStep(kWheelRows);
    syncScrollBar();
    viewport()->update();
}

void PageView::syncScrollBar() {
    const Wide max = maxPosition();
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    syncing_ = true;
    if (max <= std::numeric_limits<int>::max()) {
        rowsPerStep_ = 1;
        bar->setRange(0, int(max));
        bar->setPageStep(height);
        bar->setSingleStep(kWheelRows);
        bar->setValue(int(position_));
    } else {
        rowsPerStep_ = static_cast<long double>(max) / kMostBarSteps;
        bar->setRange(0, kMostBarSteps);
        bar->setPageStep(std::max(1, int(height / rowsPerStep_)));
        bar->setSingleStep(std::max(1, int(kWheelRows / rowsPerStep_)));
        bar->setValue(int(static_cast<long double>(position_) / rowsPerStep_));
    }
    syncing_ = false;
}

void PageView::scrolled(int value) {
    if (syncing_) return;
    position_ = value >= verticalScrollBar()->maximum()
                    ? maxPosition()
                    : Wide(static_cast<long double>(value) * rowsPerStep_);
    viewport()->update();
    setCurrent(mostVisiblePage());
}

PageView::Wide PageView::pageTop(qint64 page) const {
    return kGap + Wide(page - 1) * (pageHeight_ + kGap);
}

PageView::Wide PageView::maxPosition() const {
    return std::max<Wide>(0, pageTop(count_ + 1) - viewport()->height());
}

qint64 PageView::pageAt(Wide y) const {
    if (count_ < 1) return 0;
    return qint64(std::clamp<Wide>((y - kGap) / (pageHeight_ + kGap) + 1, 1, count_));
}

qint64 PageView::mostVisiblePage() const {
    const Wide top = position_, bottom = position_ + viewport()->height();
    qint64 best = pageAt(top);
    Wide bestShown = -1;
    for (qint64 page = best; page >= 1 && page <= count_ && pageTop(page) < bottom; ++page) {
        const Wide shown =
            std::min(bottom, pageTop(page) + pageHeight_) - std::max(top, pageTop(page));
        if (shown > bestShown) {
            best = page;
            bestShown = shown;
        }
    }
    return best;
}

void PageView::setCurrent(qint64 page) {
    if (page == current_) return;
    current_ = page;
    emit currentPageChanged();
}

void PageView::paintEvent(QPaintEvent* event) {
    if (count_ < 1 || !draw_) return;
    QPainter painter(viewport());
    const int width = viewport()->width(), height = viewport()->height();
    const int x = pageWidth_ + 2 * kGap <= width ? (width - pageWidth_) / 2
                                                 : kGap - horizontalScrollBar()->value();
    const QPointF printable = paper_.paintRect(QPageLayout::Point).topLeft();
    for (qint64 page = pageAt(position_); page <= count_; ++page) {
        const Wide top = pageTop(page) - position_;
        if (top >= height) break;
        const QRect sheet(x, int(top), pageWidth_, pageHeight_);
        const QRect shown = sheet & event->rect();
        painter.fillRect(sheet.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
        painter.fillRect(sheet, Qt::white);
        if (shown.isEmpty()) continue;
        painter.save();
        painter.setClipRect(shown);
        painter.translate(sheet.topLeft());
        painter.scale(scale_, scale_);
        painter.translate(printable);
        drawSheet(painter, paper_, draw_, page);
        painter.restore();
    }
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}
