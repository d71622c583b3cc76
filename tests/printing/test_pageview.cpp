// The preview's page view: it draws only the pages in sight, wherever the
// printout is scrolled or sent, with counts far past what a scroll bar holds,
// and a page that takes long to draw never holds up the window.
#include "platform/gui/graphics.h"
#include "platform/widgets/printersetup.h"
#include "printing/pageview.h"
#include "printing/printpreview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <thread>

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

namespace {

// A page that takes as long as the test likes: it starts, then waits until it
// is let go or its drawing is stopped, and only then fills its printable area.
// A watchdog lets it go after a while, so a window that waits for it fails
// the test instead of hanging it.
struct SlowPage {
    std::atomic<int> started{0};
    std::atomic<int> stoppedEarly{0};
    std::atomic<bool> letGo{false};
    std::thread watchdog;
    SlowPage()
        : watchdog([this] {
              for (int i = 0; i < 1000 && !letGo; ++i)
                  QThread::msleep(10);
              letGo = true;
          }) {}
    ~SlowPage() {
        letGo = true;
        watchdog.join();
    }
    void draw(platform::Graphics& g) {
        ++started;
        while (!letGo && !g.stopped())
            QThread::msleep(1);
        if (g.stopped()) {
            ++stoppedEarly;
            return;
        }
        g.setForeColor(0xff000000);
        g.fillRect(0, 0, g.width(), g.height());
    }
    // Lets the event loop run until `done` or a few seconds have passed.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) {
            QApplication::processEvents();
            QThread::msleep(1);
        }
        return done();
    }
};

} // namespace

TEST(PageView, APageThatTakesLongShowsLaterAndNeverHoldsUpTheView) {
    SlowPage slow;
    PageView view;
    view.setPatience(20);
    view.resize(600, 800);
    view.setPages(
        letter(), 5,
        [&](platform::Graphics& g, qint64 page) {
            if (page == 2) return slow.draw(g);
            g.setForeColor(0xff000000);
            g.fillRect(0, 0, g.width(), g.height());
        },
        // Page 2 holds many objects, the others few.
        [](qint64 page) { return page == 2 ? PageView::kDrawnApartFrom : 10; });
    view.show();
    view.setCurrentPage(2);
    QElapsedTimer clock;
    clock.start();
    QImage shown = view.viewport()->grab().toImage();
    EXPECT_LT(clock.elapsed(), 3000) << "the paint went on without the page";
    ASSERT_TRUE(SlowPage::waitFor([&] { return slow.started == 1; }));
    EXPECT_TRUE(view.drawing());
    const QPoint middle(view.viewport()->width() / 2, 150);
    EXPECT_EQ(shown.pixel(middle), qRgb(255, 255, 255)) << "blank paper while it is drawn";

    // The view goes on meanwhile: paging on and back.
    view.setCurrentPage(4);
    EXPECT_EQ(view.currentPage(), 4);
    clock.restart();
    (void)view.viewport()->grab();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(slow.stoppedEarly, 1) << "out of sight, the page stopped being drawn";
    EXPECT_FALSE(view.drawing()) << "the pages now in sight were drawn as they were painted";

    view.setCurrentPage(2);
    (void)view.viewport()->grab();
    ASSERT_TRUE(SlowPage::waitFor([&] { return slow.started == 2; }));
    slow.letGo = true;
    ASSERT_TRUE(SlowPage::waitFor([&] { return !view.drawing(); })) << "drawn at last";
    shown = view.viewport()->grab().toImage();
    EXPECT_EQ(shown.pixel(middle), qRgb(0, 0, 0)) << "and shown without a paint of its own";
    EXPECT_EQ(slow.stoppedEarly, 1);
}

// Close in the preview while a page is being drawn: the dialog goes at once
// and the drawing stops; Next page works meanwhile.
TEST(PageView, ThePreviewClosesWhileAPageIsDrawn) {
    struct SlowPrintout : printing::Printout {
        SlowPage& slow;
        explicit SlowPrintout(SlowPage& s) : slow(s) {}
        qint64 pages() const override { return 3; }
        qint64 objectsOn(qint64) const override { return PageView::kDrawnApartFrom; }
        void draw(platform::Graphics& g, const platform::PrintChoice&,
                  const printing::PageDone&) const override {
            slow.draw(g);
        }
    };
    SlowPage slow;
    platform::QtPrinterSetup setup;
    auto preview = std::make_unique<PrintPreview>(
        setup, [&] { return std::make_unique<SlowPrintout>(slow); }, false);
    preview->view()->setPatience(0);
    preview->show();
    QElapsedTimer clock;
    clock.start();
    (void)preview->grab();
    ASSERT_TRUE(SlowPage::waitFor([&] { return slow.started == 1; }));
    preview->b_next()->click();
    EXPECT_EQ(preview->pageLabel()->text(), QStringLiteral("Page 2 of 3"));
    preview->b_close()->click();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(preview->printRequested());
    preview.reset();
    EXPECT_LT(clock.elapsed(), 3000) << "nothing waited for the page";
    EXPECT_GE(slow.stoppedEarly, 1);
    EXPECT_FALSE(slow.letGo) << "the watchdog never had to step in";
}
