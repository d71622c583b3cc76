#pragma once
// The pages of a printout on screen, one below the other, as the preview
// shows them. A page is drawn only while it is in sight, so a printout of any
// length opens at once and no page is kept in memory.

#include <QAbstractScrollArea>
#include <QPageLayout>

#include <functional>

class QPainter;

namespace platform {
class Graphics;
}

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Draws one page (counted from 1) of the printout onto a sheet.
    using DrawPage = std::function<void(platform::Graphics& g, qint64 page)>;

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // The paper and the pages on it. The current page stays where it still exists.
    void setPages(const QPageLayout& paper, qint64 count, DrawPage draw);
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

    // Draws a page as a job prints it: the painter's origin at the top left
    // of the printable area of `paper`, one unit a point.
    static void drawSheet(QPainter& painter, const QPageLayout& paper, const DrawPage& draw,
                          qint64 page);

signals:
    // The current page or the number of pages changed.
    void currentPageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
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
    qint64 current_ = 0;
    Zoom zoom_ = Zoom::FitWidth;
    double scale_ = 1; // screen pixels a point
    int pageWidth_ = 1, pageHeight_ = 1;
    Wide position_ = 0; // the content's row at the top of the view
    // Content rows a step of the vertical scroll bar, more than 1 only where
    // the pages are higher than the bar can count.
    long double rowsPerStep_ = 1;
    bool syncing_ = false;
};
