#pragma once
// The pages of a printout on screen, one below the other, as the preview
// shows them. A page is drawn only while it is in sight, so a printout of any
// length opens at once and only the pages in sight are kept in memory.
//
// A page of many objects is drawn apart from the window, one such page at a
// time: it shows "Drawing page N…" until it is done, while the view scrolls,
// zooms and closes as usual; a page that leaves the view or whose printout
// changes stops being drawn at once. Other pages are drawn as they are
// painted, as quick as that.

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPageLayout>

#include <atomic>
#include <functional>
#include <memory>

class QPainter;

namespace platform {
class Graphics;
}

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Draws one page (counted from 1) of the printout onto a sheet. It runs
    // on a thread of its own, so what it reads must not change while the
    // view shows it (the preview is modal).
    using DrawPage = std::function<void(platform::Graphics& g, qint64 page)>;
    // About how many objects drawing a page draws.
    using PageWeight = std::function<qint64(qint64 page)>;
    // Pages of this many objects and more are drawn apart from the window.
    static constexpr qint64 kDrawnApartFrom = 2000;

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // The paper and the pages on it. The current page stays where it still
    // exists. Without a weight every page is drawn as it is painted.
    void setPages(const QPageLayout& paper, qint64 count, DrawPage draw, PageWeight weight = {});
    qint64 pageCount() const { return count_; }
    // The page that fills most of the view, or the one last gone to; 0 without pages.
    qint64 currentPage() const { return current_; }
    // Scrolls the page to the top of the view.
    void setCurrentPage(qint64 page);

    // 1 shows the paper at its size on the screen.
    double zoomFactor() const;
    void zoomIn();
    void zoomOut();
    // The zoom follows the view's size from then on: the page's width fills
    // the view, or the whole page shows in it.
    void fitToWidth();
    void fitInView();

    // How long a paint waits for a page it starts to draw apart before it
    // shows the sheet without it and goes on (the page follows when it is
    // done), in milliseconds; negative: until it is drawn.
    void setPatience(int milliseconds) { patience_ = milliseconds; }
    // Whether a page is being drawn apart now.
    bool drawing() const { return bool(job_); }

    // Draws a page as a job prints it: the painter's origin at the top left
    // of the printable area of `paper`, one unit a point. The drawing ends
    // early once `stop` (when given) is set.
    static void drawSheet(QPainter& painter, const QPageLayout& paper, const DrawPage& draw,
                          qint64 page, const std::atomic<bool>* stop = nullptr);

signals:
    // The current page or the number of pages changed.
    void currentPageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A part of a page drawn at the present scale: where on the page, in the
    // view's pixels from the page's top left corner.
    struct Drawn {
        QRect rect;
        QImage image;
    };
    struct Job;
    // A page in sight: the part of it the view shows, and the part to draw
    // when it needs drawing (more than is shown, so scrolling a little needs
    // no new drawing).
    struct InSight {
        qint64 page;
        QRect sheet; // the whole page on the viewport
        QRect shown, wanted;
        bool apart; // drawn apart from the window
    };
    void startJob(const InSight& s);
    // Stops the page being drawn and waits for it to end (at once, near enough).
    void stopJob();
    void takeJob(const std::shared_ptr<Job>& job);
    // Draws the pages in sight that need it, waiting for them as patience allows.
    void drawMissing(const QList<InSight>& inSight);

    enum class Zoom { FitWidth, FitPage, Custom };
    // Pixel positions down the pages, which a long printout at a high zoom
    // carries past 64 bits.
    __extension__ typedef __int128 Wide;

    void setZoom(Zoom mode, double scale);
    void relayout();
    void syncScrollBar();
    void scrolled(int value);
    Wide pageTop(qint64 page) const;
    Wide maxPosition() const;
    qint64 pageAt(Wide y) const;
    qint64 mostVisiblePage() const;
    void setCurrent(qint64 page);

    QPageLayout paper_;
    qint64 count_ = 0;
    DrawPage draw_;
    PageWeight weight_;
    qint64 current_ = 0;
    Zoom zoom_ = Zoom::FitWidth;
    double scale_ = 1; // screen pixels a point
    int pageWidth_ = 1, pageHeight_ = 1;
    Wide position_ = 0; // the content's row at the top of the view
    // Content rows a step of the vertical scroll bar, more than 1 only where
    // the pages are higher than the bar can count.
    long double rowsPerStep_ = 1;
    bool syncing_ = false;

    // Changes whenever the pages do: a page drawn before is of no use then.
    quint64 printout_ = 0;
    // Pages drawn for the pages in sight, at drawnScale_, of the printout.
    QHash<qint64, Drawn> drawn_;
    double drawnScale_ = 0;
    std::shared_ptr<Job> job_;
    int patience_ = 150;
};
