// Progress reports: the desktop's dialog and the scripted stand-in tests use.

#include "platform/core/longwork.h"
#include "platform/widgets/qtui.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// Reports steps first..last, one label per step, and stops when cancelled.
// Returns the last step done.
qint64 work(platform::Ui& ui, qint64 first, qint64 last) {
    auto p = ui.progress(QStringLiteral("Printing"), QStringLiteral("Cancel"));
    p->setRange(first, last);
    // Starting one below `first` means a report cancelled before any step returns first - 1; for
    // example, work(ui, 1, 10) cancelled at once returns 0.
    qint64 done = first - 1;
    for (qint64 i = first; i <= last; ++i) {
        // Cancellation is checked before each step, so a report cancelled after three values stops
        // with done at 3 and shows no fourth label or value.
        if (p->wasCanceled()) break;
        p->setLabel(QStringLiteral("Page %1").arg(i));
        p->setValue(i);
        done = i;
    }
    return done;
}

// Finds the first top-level QProgressDialog, or nullptr when none is open, so the tests can check
// that a report opens one window and closes it when it ends.
QProgressDialog* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w)) return d;
    return nullptr;
}

} // namespace

TEST(Progress, TheDesktopShowsAProgressDialogThatCanBeCancelled) {
    platform::QtUi ui;
    {
        auto p = ui.progress(QStringLiteral("Printing"), QStringLiteral("Stop"));
        QProgressDialog* d = progressWindow();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Printing");
        ASSERT_NE(d->findChild<QPushButton*>(), nullptr);
        EXPECT_EQ(d->findChild<QPushButton*>()->text(), "&Stop"); // Alt+S stops
        p->setRange(1, 20);
        // The carriage return is expected to reach the dialog as a newline.
        p->setLabel(QStringLiteral("Page 3\rof 20"));
        p->setValue(3);
        // The dialog is expected to count from zero: the range 1..20 spans 20 - 1 = 19, and value
        // 3 shows as 3 - 1 = 2.
        EXPECT_EQ(d->maximum() - d->minimum(), 19);
        EXPECT_EQ(d->value(), 2);
        EXPECT_EQ(d->labelText(), "Page 3\nof 20");
        EXPECT_FALSE(p->wasCanceled());
        d->cancel();
        EXPECT_TRUE(p->wasCanceled());
    }
    // Leaving the block destroys the report, and its dialog must go with it.
    EXPECT_EQ(progressWindow(), nullptr);

    // A range beyond int still reaches its end.
    auto p = ui.progress(QStringLiteral("Converting"), QString());
    QProgressDialog* d = progressWindow();
    ASSERT_NE(d, nullptr);
    // An empty cancel caption gives a dialog with no button.
    EXPECT_EQ(d->findChild<QPushButton*>(), nullptr);
    // 2^40 does not fit in the dialog's int range, yet the last value must still fill the bar.
    p->setRange(0, qint64(1) << 40);
    p->setValue(qint64(1) << 40);
    EXPECT_EQ(d->value(), d->maximum());
}

TEST(Progress, TheFakeRecordsWhatWasShownAndCancelsWhereScripted) {
    testsupport::FakeUi ui;
    // The first report cancels after three values and the second before any; the third has no
    // entry.
    ui.progressCancelAfter = {3, 0};
    EXPECT_EQ(work(ui, 1, 10), 3);
    EXPECT_EQ(work(ui, 1, 10), 0);
    EXPECT_EQ(work(ui, 5, 7), 7); // nothing scripted: never cancelled
    ASSERT_EQ(ui.progresses.size(), 3u);
    const testsupport::ProgressShown& first = ui.progresses[0];
    EXPECT_EQ(first.title, "Printing");
    EXPECT_EQ(first.cancelCaption, "Cancel");
    EXPECT_EQ(first.minimum, 1);
    EXPECT_EQ(first.maximum, 10);
    EXPECT_EQ(first.values, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(first.labels, (QStringList{"Page 1", "Page 2", "Page 3"}));
    EXPECT_TRUE(first.canceled);
    EXPECT_TRUE(first.finished);
    EXPECT_TRUE(ui.progresses[1].values.isEmpty());
    EXPECT_FALSE(ui.progresses[2].canceled);
    EXPECT_EQ(ui.progresses[2].values, (QList<qint64>{5, 6, 7}));
}

TEST(Progress, WithoutADesktopWorkRunsToItsEnd) {
    // setUi returns the ui it replaces, which is put back afterwards so later tests keep it; with
    // none set, platform::ui() must still give a report that is never cancelled.
    platform::Ui* previous = platform::setUi(nullptr);
    EXPECT_EQ(work(platform::ui(), 1, 4), 4);
    platform::setUi(previous);
}

TEST(Progress, AReportShownAtOnceAppearsWithItsFirstValue) {
    platform::QtUi ui;
    auto p = ui.progress(QStringLiteral("Saving"), QStringLiteral("Cancel"));
    QProgressDialog* d = progressWindow();
    ASSERT_NE(d, nullptr);
    // Asked for before the range is set; the first value alone must then make the dialog visible.
    p->showAtOnce();
    p->setRange(0, 100);
    p->setValue(5);
    EXPECT_TRUE(d->isVisible());
}

// Steps 1..steps of long work; returns the last one the work went on after.
qint64 longWork(qint64 steps) {
    platform::LongWork work(QStringLiteral("Saving"), QStringLiteral("big.zd"));
    for (qint64 i = 1; i <= steps; ++i)
        if (!work.step(i, steps)) return i - 1;
    return steps;
}

TEST(Progress, LongWorkIsShownOnlyAfterHalfASecondByTheUisClock) {
    // LongWork is given no ui; the test expects its reports to reach this FakeUi.
    testsupport::FakeUi ui;
    // The clock stands still: the work never runs long enough to be shown.
    EXPECT_EQ(longWork(1000), 1000);
    EXPECT_TRUE(ui.progresses.empty());

    // 100 ms per look at the clock: steps 1 to 4 come before half a second.
    ui.tickStep = 100;
    EXPECT_EQ(longWork(10), 10);
    ASSERT_EQ(ui.progresses.size(), 1u);
    const testsupport::ProgressShown& p = ui.progresses[0];
    EXPECT_EQ(p.title, "Saving");
    EXPECT_EQ(p.labels, QStringList({"big.zd"}));
    EXPECT_EQ(p.cancelCaption, "Cancel");
    EXPECT_EQ(p.maximum, 10);
    // From step 5 on, the report is shown, and the steps before it are not recorded.
    EXPECT_EQ(p.values, (QList<qint64>{5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(p.finished);
}

TEST(Progress, LongWorkStopsForGoodWhenCancelled) {
    testsupport::FakeUi ui;
    // At 1000 ms per look at the clock, the report is shown from the first step, and it cancels
    // after its third value.
    ui.tickStep = 1000;
    ui.progressCancelAfter = {3};
    platform::LongWork work(QStringLiteral("Exporting"), QStringLiteral("a.html"));
    EXPECT_TRUE(work.step(1, 9));
    EXPECT_TRUE(work.step(2, 9));
    EXPECT_FALSE(work.canceled());
    EXPECT_FALSE(work.step(3, 9));
    EXPECT_TRUE(work.canceled());
    // Once cancelled, each later step fails at once, and no value after 3 is recorded.
    EXPECT_FALSE(work.step(4, 9));
    EXPECT_EQ(ui.progresses[0].values, (QList<qint64>{1, 2, 3}));
}
