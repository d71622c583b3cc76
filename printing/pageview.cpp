/*
 * Lays the pages out in one tall column measured in 128-bit pixel rows, maps that position onto an
 * int scroll bar, and paints only the pages that cross the viewport. Light pages are drawn
 * straight onto the viewport. Pages whose weight reaches kDrawnApartFrom are rendered into an
 * image on a worker thread, at most one at a time, and are cached in drawn_ until the scale or
 * printout changes or the page leaves sight. A paint that starts such a job waits up to patience_
 * milliseconds; a job that finishes later is collected by a queued call on the view's thread,
 * which then repaints.
 */
#include "printing/pageview.h"

#include "platform/gui/pdfjob.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace {

constexpr int kGap = 12; // around and between the pages
constexpr int kShadow = 3;
// zoomIn and zoomOut multiply or divide the scale by this; the limits are multiples of the
// true-size scale.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1, kMaxZoom = 10;
// The vertical scroll bar counts in int; higher pages are scrolled in steps
// of several rows.
constexpr int kMostBarSteps = 1 << 30;
// Rows per arrow or wheel step, on both bars.
constexpr int kWheelRows = 20;

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Fitted to the width, a bar that comes and goes would change the width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // Vertical scrolling goes through scrolled(), which turns bar steps into rows; horizontal
    // scrolling only repaints, since paintEvent reads that bar directly.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageView::scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

// One page drawn on a thread of its own into an image.
struct PageView::Job {
    qint64 page = 0;
    QRect rect;
    double scale = 0;
    quint64 printout = 0;
    // Set by the view to ask the drawer to end early.
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false; // under mutex, with image
    QImage image;
    // Joined by stopJob() or takeJob(), both on the view's thread.
    std::thread thread;
};

PageView::~PageView() {
    // The worker's callback holds this pointer, so its thread is ended before the view goes.
    stopJob();
}

void PageView::setPages(const QPageLayout& paper, qint64 count, DrawPage draw,
                        PageWeight weight) {
    stopJob();
    // Also makes anything drawn for the old pages fail the printout check in takeJob.
    ++printout_;
    drawn_.clear();
    paper_ = paper;
    count_ = std::max<qint64>(count, 0);
    draw_ = std::move(draw);
    weight_ = std::move(weight);
    const qint64 was = current_;
    // With 10 pages and current page 14 it becomes 10; with no pages it is 0; going from no pages
    // to 5 it becomes 1.
    current_ = count_ < 1 ? 0 : std::clamp<qint64>(current_, 1, count_);
    relayout();
    viewport()->update();
    if (current_ != was) emit currentPageChanged();
}

void PageView::setCurrentPage(qint64 page) {
    if (count_ < 1) return;
    page = std::clamp<qint64>(page, 1, count_);
    // The page's top sits a gap below the view's top, held within the scroll range, so the last
    // pages may sit lower.
    position_ = std::clamp<Wide>(pageTop(page) - kGap, 0, maxPosition());
    syncScrollBar();
    viewport()->update();
    setCurrent(page);
}

double PageView::zoomFactor() const {
    // A scale of logical DPI/72 shows a point at its true size, so at 96 DPI a scale of 2.0 reads
    // as 1.5.
    return scale_ / (logicalDpiY() / 72.0);
}

void PageView::zoomIn() {
    setZoom(Zoom::Custom, scale_ * kZoomStep);
}

void PageView::zoomOut() {
    setZoom(Zoom::Custom, scale_ / kZoomStep);
}

void PageView::fitToWidth() {
    // The scale passed is replaced by relayout from the view's size.
    setZoom(Zoom::FitWidth, scale_);
}

void PageView::fitInView() {
    setZoom(Zoom::FitPage, scale_);
    // Brings the current page back to the top, so the fitted page shows whole.
    setCurrentPage(current_);
}

void PageView::drawSheet(QPainter& painter, const QPageLayout& paper, const DrawPage& draw,
                         qint64 page, const std::atomic<bool>* stop) {
    // The painter's state comes back afterwards, so the caller can go on painting.
    painter.save();
    {
        platform::SheetGraphics g(painter, paper, nullptr, stop);
        draw(g, page);
    }
    painter.restore();
}

void PageView::startJob(const InSight& s) {
    auto job = std::make_shared<Job>();
    job->page = s.page;
    job->rect = s.wanted;
    // The job remembers the scale and printout it was made for, so a stale result can be
    // recognised later.
    job->scale = scale_;
    job->printout = printout_;
    job_ = job;
    // The image is sized in device pixels to stay sharp on high-density screens; rect is in
    // logical pixels.
    const qreal ratio = viewport()->devicePixelRatioF();
    const QPointF printable = paper_.paintRect(QPageLayout::Point).topLeft();
    // The thread has copies of all it needs but what the drawer reads.
    job->thread = std::thread([this, job, ratio, printable, paper = paper_, draw = draw_] {
        QImage image(job->rect.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // Moves the wanted part of the page to the image's origin, scales points to pixels,
            // then moves to the printable area's corner, as drawSheet expects.
            painter.translate(-job->rect.topLeft());
            painter.scale(job->scale, job->scale);
            painter.translate(printable);
            drawSheet(painter, paper, draw, job->page, &job->stop);
        }
        {
            // done and image are written together under the lock that drawMissing waits on.
            const std::lock_guard lock(job->mutex);
            job->image = std::move(image);
            job->done = true;
        }
        job->finished.notify_all();
        // The view waits for this thread before it goes, so it is still there.
        QMetaObject::invokeMethod(
            this,
            [this, job] {
                // A job stopped or replaced meanwhile was already joined by stopJob or takeJob, so
                // it is just dropped.
                if (job != job_) return;
                takeJob(job);
                viewport()->update();
            },
            Qt::QueuedConnection);
    });
}

void PageView::stopJob() {
    if (!job_) return;
    job_->stop = true;
    // Blocks until the drawer notices the flag and the thread ends.
    job_->thread.join();
    job_.reset();
}

void PageView::takeJob(const std::shared_ptr<Job>& job) {
    job->thread.join();
    job_.reset();
    // A job made at an older scale or for an older printout is joined and thrown away.
    if (job->scale == scale_ && job->printout == printout_)
        drawn_.insert(job->page, {job->rect, std::move(job->image)});
}

void PageView::drawMissing(const QList<InSight>& inSight) {
    QElapsedTimer clock;
    clock.start();
    if (job_) {
        // A page that left the view, or changed, makes way at once.
        const bool wanted = std::any_of(inSight.begin(), inSight.end(), [&](const InSight& s) {
            // Still wanted only for the same page, scale and printout, with a drawn part that
            // covers what is shown now.
            return s.page == job_->page && job_->scale == scale_ &&
                   job_->printout == printout_ && job_->rect.contains(s.shown);
        });
        if (!wanted) stopJob();
    }
    for (const InSight& s : inSight) {
        // Light pages are painted directly, and a page with nothing in the view needs no image.
        if (!s.apart || s.shown.isEmpty()) continue;
        const auto it = drawn_.constFind(s.page);
        // A cached part covering the visible part is enough; one that misses some of it is drawn
        // again.
        if (it != drawn_.cend() && it->rect.contains(s.shown)) continue;
        // One page at a time; only a page this paint starts is waited for.
        if (job_) return;
        startJob(s);
        const std::shared_ptr<Job> job = job_;
        std::unique_lock lock(job->mutex);
        const auto done = [&] { return job->done; };
        // Negative patience blocks the paint until the page is done.
        if (patience_ < 0) {
            job->finished.wait(lock, done);
        } else {
            // Patience is shared by the whole paint: with 150 ms and 40 already spent, this waits
            // at most 110.
            const qint64 left = std::max<qint64>(patience_ - clock.elapsed(), 0);
            // On timeout the job keeps running; its queued callback collects it and repaints
            // later.
            if (!job->finished.wait_for(lock, std::chrono::milliseconds(left), done)) return;
        }
        lock.unlock();
        // Taken now, the image shows in this same paint; the queued callback then finds job_ reset
        // and does nothing.
        takeJob(job);
    }
}

void PageView::setZoom(Zoom mode, double scale) {
    zoom_ = mode;
    // relayout replaces this scale in the fit modes and clamps it in every mode.
    scale_ = scale;
    relayout();
}

// Sizes the pages for the zoom and the view, keeping the current page where
// it stands in the view.
void PageView::relayout() {
    // The old slot height and the offset into the current page are taken before resizing, so the
    // same share of the page stays at the top.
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
    // Clamped to 0.1–10 times true size: at 96 DPI, about 0.13 to 13.3 pixels a point.
    scale_ = std::clamp(scale_, kMinZoom * realSize, kMaxZoom * realSize);
    // At least one pixel, so a slot, used as a divisor, is never below kGap+1.
    pageWidth_ = std::max(1, qRound(paperWidth * scale_));
    pageHeight_ = std::max(1, qRound(paperHeight * scale_));
    // Pages drawn at another scale are of no use.
    if (scale_ != drawnScale_) {
        drawn_.clear();
        drawnScale_ = scale_;
    }

    const Wide slot = pageHeight_ + kGap;
    // Example: 50 rows into a 1012-row slot, after a change to a 512-row slot, gives 50*512/1012 =
    // 25 rows into the page.
    position_ = current_ > 0 ? pageTop(current_) + into * slot / oldSlot : 0;
    position_ = std::clamp<Wide>(position_, 0, maxPosition());
    QScrollBar* across = horizontalScrollBar();
    // The range is however far the page and its side gaps exceed the viewport, 0 when they fit.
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
    // Setting the range and value emits valueChanged; syncing_ stops scrolled() from reading the
    // rounded bar value back into position_.
    syncing_ = true;
    if (max <= std::numeric_limits<int>::max()) {
        rowsPerStep_ = 1;
        bar->setRange(0, int(max));
        bar->setPageStep(height);
        bar->setSingleStep(kWheelRows);
        bar->setValue(int(position_));
    } else {
        // Example: 3·10^9 rows gives 3e9/2^30, about 2.79 rows a step.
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
    // At the bar's end the position goes exactly to maxPosition, which the rounded product could
    // fall short of.
    position_ = value >= verticalScrollBar()->maximum()
                    ? maxPosition()
                    : Wide(static_cast<long double>(value) * rowsPerStep_);
    viewport()->update();
    setCurrent(mostVisiblePage());
}

PageView::Wide PageView::pageTop(qint64 page) const {
    // Page p's top is one gap, then p−1 slots of page height plus gap; pageTop(count_+1) is thus
    // the row below the last gap.
    return kGap + Wide(page - 1) * (pageHeight_ + kGap);
}

PageView::Wide PageView::maxPosition() const {
    // Zero when all the pages fit in the view.
    return std::max<Wide>(0, pageTop(count_ + 1) - viewport()->height());
}

qint64 PageView::pageAt(Wide y) const {
    if (count_ < 1) return 0;
    // The gap below a page counts as that page; rows past the end give the last page.
    return qint64(std::clamp<Wide>((y - kGap) / (pageHeight_ + kGap) + 1, 1, count_));
}

qint64 PageView::mostVisiblePage() const {
    const Wide top = position_, bottom = position_ + viewport()->height();
    qint64 best = pageAt(top);
    Wide bestShown = -1;
    // Walks from the page at the top through every page that starts above the bottom, keeping the
    // one with most rows shown; on a tie the upper page stays.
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
    // Without pages or a drawer only the viewport's background shows.
    if (count_ < 1 || !draw_) return;
    const QRect view = viewport()->rect();
    const int width = view.width(), height = view.height();
    // Centred when the page and its side gaps fit; otherwise the horizontal bar decides, starting
    // a gap from the left edge.
    const int x = pageWidth_ + 2 * kGap <= width ? (width - pageWidth_) / 2
                                                 : kGap - horizontalScrollBar()->value();
    // Half a view more on every side is drawn with a page, for scrolling.
    const QRect around = view.adjusted(-width / 2, -height / 2, width / 2, height / 2);
    QList<InSight> inSight;
    for (qint64 page = pageAt(position_); page <= count_; ++page) {
        const Wide top = pageTop(page) - position_;
        if (top >= height) break;
        const QRect sheet(x, int(top), pageWidth_, pageHeight_);
        // shown and wanted are relative to the page's corner, as Drawn::rect and Job::rect are;
        // without a weight function no page is drawn apart.
        inSight.append({page, sheet, (sheet & view).translated(-sheet.topLeft()),
                        (sheet & around).translated(-sheet.topLeft()),
                        weight_ && weight_(page) >= kDrawnApartFrom});
    }
    // Only the pages in sight are kept.
    for (auto it = drawn_.begin(); it != drawn_.end();) {
        const bool seen = std::any_of(inSight.begin(), inSight.end(),
                                      [&](const InSight& s) { return s.page == it.key(); });
        it = seen ? std::next(it) : drawn_.erase(it);
    }
    // Comes before painting, so a job done within patience is already in drawn_ for this paint.
    drawMissing(inSight);

    QPainter painter(viewport());
    const QPointF printable = paper_.paintRect(QPageLayout::Point).topLeft();
    for (const InSight& s : inSight) {
        // Shadow first, then the white sheet over it, for every page in sight, even one whose
        // image is still missing.
        painter.fillRect(s.sheet.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
        painter.fillRect(s.sheet, Qt::white);
        // Direct drawing is clipped to the part of the sheet this paint covers.
        const QRect shown = s.sheet & event->rect();
        if (!s.apart) {
            if (shown.isEmpty()) continue;
            painter.save();
            painter.setClipRect(shown);
            painter.translate(s.sheet.topLeft());
            painter.scale(scale_, scale_);
            painter.translate(printable);
            drawSheet(painter, paper_, draw_, s.page);
            painter.restore();
            continue;
        }
        const auto it = drawn_.constFind(s.page);
        if (it != drawn_.cend()) {
            // The image goes at its part's offset in the sheet; an older part that covers less
            // than is shown stays up until its replacement arrives.
            painter.drawImage(s.sheet.topLeft() + it->rect.topLeft(), it->image);
        } else if (!s.shown.isEmpty()) {
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            painter.drawText(s.sheet & view, Qt::AlignCenter,
                             QStringLiteral("Drawing page %1…").arg(QLocale().toString(s.page)));
        }
    }
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The fit modes take the scale from the new size, and the scroll ranges follow the viewport.
    relayout();
}
