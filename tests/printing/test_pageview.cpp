// The preview's page view: it draws only the pages in sight, wherever the
// printout is scrolled or sent, with counts far past what a scroll bar holds.
#include "platform/gui/graphics.h"
#include "printing/pageview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>

namespace {

QPageLayout letter() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}

// A view of `pages` pages that writes down which pages it draws; each page's
// printable area is filled black.
struct View {
    PageView view;
    QSet<qint64> drawn;
    explicit View(qint64 pages, QSize size = {600, 800}) {
        view.resize(size);
        view.setPages(letter(), pages, [this](platform::Graphics& g, qint64 page) {
            drawn.insert(page);
            g.setForeColor(0xff000000);
            g.fillRect(0, 0, g.width(), g.height());
        });
        view.show();
    }
    // Paints the view as the screen would and tells which pages it drew.
    QSet<qint64> paint() {
        drawn.clear();
        image = view.viewport()->grab().toImage();
        return drawn;
    }
    QScrollBar& bar() { return *view.verticalScrollBar(); }
    QImage image;
};

} // namespace

TEST(PageView, DrawsOnlyThePagesInSight) {
    View v(1000000);
    EXPECT_EQ(v.view.pageCount(), 1000000);
    EXPECT_EQ(v.view.currentPage(), 1);
    const QSet<qint64> first = v.paint();
    EXPECT_TRUE(first.contains(1));
    EXPECT_TRUE(first.size() <= 2) << "fitted to the width, a page and a part of the next show";

    QSignalSpy changed(&v.view, &PageView::currentPageChanged);
    v.view.setCurrentPage(500000);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(v.view.currentPage(), 500000);
    const QSet<qint64> middle = v.paint();
    EXPECT_TRUE(middle.contains(500000));
    EXPECT_TRUE(middle.size() <= 2);
    EXPECT_FALSE(middle.contains(499999)) << "the page before lies above the view";

    v.view.setCurrentPage(2000000);
    EXPECT_EQ(v.view.currentPage(), 1000000) << "past the end: the last page";
    EXPECT_TRUE(v.paint().contains(1000000));
}

TEST(PageView, PagesStandOnPaperWithTheirMargins) {
    View v(3);
    const QImage& img = (v.paint(), v.image);
    const double scale = double(v.view.viewport()->width() - 24) / 612; // fitted, 12 around
    const int middle = 12 + int(396 * scale);
    EXPECT_EQ(img.pixel(v.view.viewport()->width() / 2, middle), qRgb(0, 0, 0))
        << "the printable area";
    EXPECT_EQ(img.pixel(12 + int(18 * scale), middle), qRgb(255, 255, 255)) << "the margin";
    EXPECT_EQ(img.pixel(12 + int(18 * scale), 12 + int(18 * scale)), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(12 + int(40 * scale), 12 + int(40 * scale)), qRgb(0, 0, 0));
    const QRgb gap = img.pixel(4, middle);
    EXPECT_NE(gap, qRgb(255, 255, 255)) << "beside the paper";
    EXPECT_NE(gap, qRgb(0, 0, 0));
}

TEST(PageView, ScrollingMakesTheMostVisiblePageCurrent) {
    View v(10);
    QSignalSpy changed(&v.view, &PageView::currentPageChanged);
    v.bar().setValue(v.bar().maximum());
    EXPECT_EQ(v.view.currentPage(), 10);
    EXPECT_TRUE(v.paint().contains(10));
    // A quarter of page 5 still at the top: page 6 fills more of the view.
    const int slot = (v.bar().maximum() + v.view.viewport()->height() - 12) / 10;
    v.bar().setValue(4 * slot + slot * 3 / 4);
    EXPECT_EQ(v.view.currentPage(), 6);
    v.bar().setValue(0);
    EXPECT_EQ(v.view.currentPage(), 1);
    EXPECT_EQ(changed.count(), 3);
}

TEST(PageView, CountsPastWhatTheScrollBarHolds) {
    const qint64 pages = 1000000000000000; // 10^15 sheets: labels, copies of one record
    View v(pages);
    v.view.setCurrentPage(pages);
    EXPECT_EQ(v.view.currentPage(), pages);
    EXPECT_EQ(v.bar().value(), v.bar().maximum());
    EXPECT_TRUE(v.paint().contains(pages));
    v.bar().setValue(v.bar().maximum() / 2);
    EXPECT_NEAR(double(v.view.currentPage()), double(pages / 2), double(pages / 100));
    EXPECT_TRUE(v.paint().contains(v.view.currentPage()));
    v.bar().setValue(0);
    EXPECT_EQ(v.view.currentPage(), 1);
}

TEST(PageView, ZoomKeepsTheCurrentPage) {
    View v(50, {900, 600});
    v.view.setCurrentPage(20);
    const double fitted = v.view.zoomFactor();
    v.view.zoomIn();
    EXPECT_GT(v.view.zoomFactor(), fitted);
    EXPECT_EQ(v.view.currentPage(), 20);
    EXPECT_TRUE(v.paint().contains(20));

    v.view.fitInView();
    const double whole = v.view.zoomFactor();
    EXPECT_LT(whole, fitted) << "a wide view: the whole page is narrower than the view";
    EXPECT_LE(792 * whole * v.view.logicalDpiY() / 72, v.view.viewport()->height());
    EXPECT_EQ(v.view.currentPage(), 20);

    for (int i = 0; i < 40; ++i)
        v.view.zoomOut();
    EXPECT_GT(v.view.zoomFactor(), 0);
    EXPECT_TRUE(v.paint().contains(20));
    v.view.fitToWidth();
    EXPECT_DOUBLE_EQ(v.view.zoomFactor(), fitted);
}

TEST(PageView, FewerPagesKeepTheCurrentOneWhereItStillExists) {
    View v(50);
    v.view.setCurrentPage(30);
    QSignalSpy changed(&v.view, &PageView::currentPageChanged);
    v.view.setPages(letter(), 40, [](platform::Graphics&, qint64) {});
    EXPECT_EQ(v.view.currentPage(), 30);
    EXPECT_EQ(changed.count(), 0);
    v.view.setPages(letter(), 10, [](platform::Graphics&, qint64) {});
    EXPECT_EQ(v.view.currentPage(), 10);
    EXPECT_EQ(changed.count(), 1);
    v.view.setPages(letter(), 0, [](platform::Graphics&, qint64) {});
    EXPECT_EQ(v.view.currentPage(), 0);
    EXPECT_EQ(v.view.pageCount(), 0);
    v.view.setCurrentPage(1);
    EXPECT_EQ(v.view.currentPage(), 0);
    EXPECT_TRUE(v.paint().isEmpty());
}
