// The document window driven through its handlers and through real input
// events, offscreen.

#include "commands/importcommand.h"
#include "ui/docwindow/layoutcanvas.h"
#include "ui/docwindow/statuslabel.h"
#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "ui/entry/w_input.h"
#include "model/globals.h"
#include "platform/widgets/edgelocks.h"
#include "platform/widgets/menus.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Fixture for every window test: SetUp makes a new window per test, and the helpers translate
// between list rows, which count from 0, and positions in the shown set base()->sel, which count
// from 1. So row 2 is position 3, and position 3 names whichever record sel holds there.
class DocWindow : public testsupport::WindowTest {
protected:
    // A QPointer clears itself when the window object is destroyed, so the closing tests can check
    // w.isNull() after deferred deletes are processed.
    QPointer<w_Base> w;

    void SetUp() override { w = newWindow(); }

    // A database of two text fields and n records "rec<i>" / "city<i mod 3>".
    void makeBase(int n) { fillBase(*w, n); }
    void open(int n) { showWith(*w, n); }
    // The list is found by its object name, so renaming "Listbox1" makes this return null and
    // breaks every helper below that uses it.
    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    // Uses the centre of the row's column-0 cell, so a click lands inside the row whatever the
    // column widths are.
    QPoint rowPoint(int row) const {
        return list()->visualRect(list()->model()->index(row, 0)).center();
    }
    // Maps the 1-based position through sel to a record number, then reads that record's own flag.
    // With sel {6, 3, 1}, position 2 reads record 3.
    bool highlighted(qint64 position) const {
        return w->base()->record[w->base()->sel[position]]->sel();
    }
    // Walks positions 1..count in order, so the result is ascending and the expected lists are
    // written sorted. A highlighted record that is not in the shown set never appears here.
    QList<qint64> highlightedPositions() const {
        QList<qint64> out;
        for (qint64 i = 1; i <= w->base()->sel.count(); ++i)
            if (highlighted(i)) out << i;
        return out;
    }
    // Tab index 1 is the Layout page. Index 0 is the list and index 2 is Settings, as the
    // creation-state test checks.
    void toLayoutPage() { w->TabPanel1()->setCurrentIndex(1); }
    // Sends a real press and release at p in target's own coordinates, with the given keyboard
    // modifiers on the event.
    void click(QWidget* target, QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(target, Qt::LeftButton, m, p);
    }
};

// ---- Controls ---------------------------------------------------------------

TEST_F(DocWindow, ControlsStandAtTheirPlacesAndFollowTheirEdgeLocks) {
    // The window is shown and exposed first so that the geometries come from real layout passes
    // rather than from the creation size alone.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Expected rectangles at three content sizes: the design size, 100 wider and 60 taller, and
    // 140 shorter.
    struct Case {
        const char* name;
        QRect at600x440, at700x500, at600x300;
    };
    // Worked example: from 600x440 to 700x500, Listbox1 grows from 592x364 to 692x424. bNewRecord
    // moves from x 570 to 670 and keeps its size. p_layout and e_dbname stay put at every size.
    const Case cases[] = {
        {"TabPanel1", {4, 0, 592, 436}, {4, 0, 692, 496}, {4, 0, 592, 296}},
        {"Listbox1", {4, 60, 592, 364}, {4, 60, 692, 424}, {4, 60, 592, 224}},
        {"mycanvas", {5, 95, 570, 325}, {5, 95, 670, 385}, {5, 95, 570, 185}},
        {"s_x", {4, 420, 569, 16}, {4, 480, 669, 16}, {4, 280, 569, 16}},
        {"s_y", {575, 95, 16, 325}, {675, 95, 16, 385}, {575, 95, 16, 185}},
        {"bNewRecord", {570, 37, 20, 20}, {670, 37, 20, 20}, {570, 37, 20, 20}},
        {"bDeleteRecord", {545, 37, 20, 20}, {645, 37, 20, 20}, {545, 37, 20, 20}},
        {"Fieldlist", {10, 80, 270, 260}, {10, 80, 270, 320}, {10, 80, 270, 120}},
        {"e_fieldname", {140, 350, 140, 20}, {140, 410, 140, 20}, {140, 210, 140, 20}},
        {"c_popup", {140, 410, 20, 20}, {140, 470, 20, 20}, {140, 270, 20, 20}},
        {"p_layout", {60, 65, 150, 20}, {60, 65, 150, 20}, {60, 65, 150, 20}},
        {"e_dbname", {140, 35, 142, 22}, {140, 35, 142, 22}, {140, 35, 142, 22}},
    };
    // which is a pointer to one of the three rect members, so the same loop checks any column of
    // the table. An ASSERT inside the lambda returns only from the lambda, which ends that size's
    // checks.
    auto check = [&](QSize size, QRect Case::*which) {
        // The sizes are the content's, above the status line.
        w->resize(size + QSize(0, w->statusBar()->height()));
        // Processes the resize so that the edge-lock placement has run before any geometry is
        // read.
        QCoreApplication::processEvents();
        for (const Case& c : cases) {
            auto* control = w->findChild<QWidget*>(QString::fromLatin1(c.name));
            ASSERT_NE(control, nullptr) << c.name;
            EXPECT_EQ(control->geometry(), c.*which)
                << c.name << " at " << size.width() << "x" << size.height();
        }
    };
    check({600, 440}, &Case::at600x440);
    check({700, 500}, &Case::at700x500);
    check({600, 300}, &Case::at600x300);
    // The window cannot become smaller than 600 by 300.
    w->resize(400, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(w->centralWidget()->width(), 600);
    EXPECT_GE(w->centralWidget()->height(), 300);
}

// Checks the state straight after construction, before any show or database.
TEST_F(DocWindow, ControlsShowTheirCreationState) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZelvoBase"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->TabPanel1()->count(), 3);
    EXPECT_EQ(w->TabPanel1()->tabText(2), QStringLiteral("Settings"));
    EXPECT_EQ(w->Status()->text(), QStringLiteral("Selected record:"));
    EXPECT_EQ(w->layoutPage().p_layout()->count(), 0);
    EXPECT_FALSE(w->settingsPage().e_fieldname()->isEnabled());
    EXPECT_FALSE(w->settingsPage().b_delete()->isEnabled());
    EXPECT_FALSE(w->settingsPage().b_add()->autoDefault());
    EXPECT_EQ(w->settingsPage().p_fieldtype()->itemText(3), QStringLiteral("Boolean"));
    // Before any database is loaded the list model has one column.
    EXPECT_EQ(list()->model()->columnCount(), 1);
    EXPECT_EQ(w->layoutPage().s_y()->maximum(), 1000);
    EXPECT_EQ(w->layoutPage().s_x()->pageStep(), 100);
    EXPECT_EQ(w->layoutPage().LayoutEdit()->font().pixelSize(), 9);
    EXPECT_EQ(w->layoutPage().LayoutNew()->focusPolicy(), Qt::NoFocus);
    // A maximum length of INT_MAX means the filter text is not limited.
    EXPECT_EQ(w->listPage().e_filter()->maxLength(), std::numeric_limits<int>::max());
    // Only the controls of the current page are shown.
    EXPECT_EQ(w->pageOf(list()), 0);
    EXPECT_EQ(w->pageOf(w->layoutPage().layoutCanvas()), 1);
    EXPECT_TRUE(list()->isVisibleTo(w));
    EXPECT_FALSE(w->layoutPage().layoutCanvas()->isVisibleTo(w));
    EXPECT_FALSE(w->settingsPage().Fieldlist()->isVisibleTo(w));
}

// Row heights are 20 pixels in the record list and 16 in the Settings field list. A Tab pressed in
// the list moves on to the filter field.
TEST_F(DocWindow, RowHeightsAndTabLeavingTheList) {
    EXPECT_EQ(list()->verticalHeader()->defaultSectionSize(), 20);
    // A hidden window already measures its controls at the creation size.
    EXPECT_EQ(w->layoutPage().layoutCanvas()->geometry(), QRect(5, 95, 570, 325));
    makeBase(3);
    w->TabPanel1()->setCurrentIndex(2);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Two fields give two rows in the field list.
    ASSERT_EQ(w->settingsPage().Fieldlist()->count(), 2);
    EXPECT_EQ(w->settingsPage().Fieldlist()->visualItemRect(w->settingsPage().Fieldlist()->item(0)).height(), 16);
    w->TabPanel1()->setCurrentIndex(0);
    // The window must be active for focus to exist at all. Once it is, page 0 gives the list the
    // focus.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(list()->hasFocus());
    QTest::keyClick(list(), Qt::Key_Tab);
    EXPECT_TRUE(w->listPage().e_filter()->hasFocus());
}

// Tab walks each page's controls in their order; the Settings page draws the
// field names in its 12-pixel font.
TEST_F(DocWindow, PagesTabInOrderAndTheSettingsPageDraws) {
    // Fills a three-record base and refreshes with the Settings page current, so the page's
    // controls hold real content when shown.
    makeBase(3);
    w->TabPanel1()->setCurrentIndex(2);
    w->initPage();
    // The field editors are switched on by selecting a field; here directly.
    const QList<QWidget*> editors = {w->settingsPage().e_fieldname(), w->settingsPage().p_fieldtype(), w->settingsPage().b_delete(),
                                     w->settingsPage().c_popup()};
    // Disabled widgets are skipped by Tab focus. Without this the walk below would jump straight
    // past the four editors.
    for (QWidget* c : editors)
        c->setEnabled(true);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->settingsPage().e_dbname()->font().pixelSize(), 12);
    EXPECT_EQ(w->settingsPage().Fieldlist()->font().pixelSize(), 12);

    // Focuses the first widget, then presses Tab on whatever has the focus and expects each next
    // widget in turn. A failure message names the widget that was expected.
    auto walk = [&](const QList<QWidget*>& order) {
        order.first()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i])
                << order[i]->objectName().toStdString();
        }
    };
    walk(QList<QWidget*>{w->settingsPage().e_dbname(), w->settingsPage().Fieldlist(), w->settingsPage().e_fieldname(), w->settingsPage().p_fieldtype(),
                         w->settingsPage().b_delete(), w->settingsPage().b_add(), w->settingsPage().c_popup()});

    // Some dark text in the field list's rows: the names were drawn.
    const QImage img = w->settingsPage().Fieldlist()->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 100; ++x)
            if (img.pixelColor(x, y).lightness() < 100) ++dark;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(w->settingsPage().e_dbname()->text(), QStringLiteral("Untitled.zd"));

    // Focus order on the Layout page: the vertical scroll bar, the horizontal one, then the layout
    // popup.
    toLayoutPage();
    QCoreApplication::processEvents();
    walk(QList<QWidget*>{w->layoutPage().s_y(), w->layoutPage().s_x(), w->layoutPage().p_layout()});
}

// lockedGeometry moves or stretches a rect by the size change from the design size. LockRight at
// 700 wide adds 100 to x: 10 becomes 110. Top and bottom locks at 340 high would make the height
// 20 - 100 = -80, which is clamped to 0.
TEST_F(DocWindow, EdgeLockGeometry) {
    const QSize design(600, 440);
    using namespace platform;
    EXPECT_EQ(lockedGeometry({10, 10, 50, 20}, LockNone, design, {700, 500}),
              QRect(10, 10, 50, 20));
    EXPECT_EQ(lockedGeometry({10, 10, 50, 20}, LockRight, design, {700, 500}),
              QRect(110, 10, 50, 20));
    EXPECT_EQ(lockedGeometry({10, 10, 50, 20}, LockTop | LockBottom, design, {700, 340}),
              QRect(10, 10, 50, 0)); // never negative
}

// ---- Record list --------------------------------------------------------------

TEST_F(DocWindow, ListShowsTheShownSetWithHeadingsAndHighlightedRowsSelected) {
    // Seven records, of which 3, 5 and 6 are highlighted.
    makeBase(7);
    w->base()->record[3]->doselect();
    w->base()->record[5]->doselect();
    w->base()->record[6]->doselect();
    // Positions 1..3 show records 6, 3, 1: one of the highlighted records is hidden.
    w->base()->sel.clear();
    for (qint64 nr : {6, 3, 1})
        w->base()->sel.append(nr);
    // The refresh rebuilds the list rows from sel and copies the record flags into the list's
    // selection.
    w->initPage();
    // After the refresh the window title is the database name.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Untitled.zd"));
    ASSERT_EQ(list()->model()->rowCount(), 3);
    // Header section 1 is the second field, so the list now has one column per field.
    EXPECT_EQ(list()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("City"));
    // Row 1 is position 2, which holds record 3.
    EXPECT_EQ(list()->model()->index(1, 0).data().toString(), QStringLiteral("rec3"));
    auto* sm = list()->selectionModel();
    // Rows 0 and 1 show the highlighted records 6 and 3; row 2 shows record 1, which is not
    // highlighted.
    EXPECT_TRUE(sm->isRowSelected(0, {}));
    EXPECT_TRUE(sm->isRowSelected(1, {}));
    EXPECT_FALSE(sm->isRowSelected(2, {}));
    // In the order selected, shown, total, current, the first count is 3: it includes record 5,
    // which is highlighted but not shown.
    EXPECT_EQ(w->Status()->text(), QStringLiteral("Selected records: 3 of 3 out of 7 Current: 0"));
}

TEST_F(DocWindow, AClickHighlightsThatRowAndMakesItCurrent) {
    open(10);
    // Row 2 is position 3. With the default order of open(10) that is record 3, and it becomes the
    // only highlight.
    click(list()->viewport(), rowPoint(2));
    EXPECT_EQ(highlightedPositions(), QList<qint64>({3}));
    EXPECT_EQ(w->base()->CrGet(), 3);
    EXPECT_EQ(w->Status()->text(),
              QStringLiteral("Selected records: 1 of 10 out of 10 Current: 3"));

    // Ctrl-clicks add rows; the current record is the one clicked last.
    click(list()->viewport(), rowPoint(7));
    click(list()->viewport(), rowPoint(5), Qt::ControlModifier);
    click(list()->viewport(), rowPoint(2), Qt::ControlModifier);
    EXPECT_EQ(highlightedPositions(), QList<qint64>({3, 6, 8}));
    EXPECT_EQ(w->base()->CrGet(), 3);

    // Deselecting every row clears the highlight and the current row.
    for (int r : {2, 5, 7})
        click(list()->viewport(), rowPoint(r), Qt::ControlModifier);
    EXPECT_TRUE(highlightedPositions().isEmpty());
    EXPECT_EQ(w->base()->CrGet(), 0);
    EXPECT_TRUE(w->Status()->text().endsWith(QStringLiteral("Current: 0")));
}

TEST_F(DocWindow, ADragOrShiftClickReachesTheHighlightWhole) {
    open(10);
    QWidget* vp = list()->viewport();
    // A drag is built by hand: a press on row 1, moves over rows 2 to 4 with the left button held,
    // and a release on row 4.
    QTest::mousePress(vp, Qt::LeftButton, {}, rowPoint(1));
    for (int r = 2; r <= 4; ++r) {
        // The buttons argument must hold LeftButton so that the view treats the move as a drag.
        // sendEvent delivers it at once.
        QMouseEvent move(QEvent::MouseMove, rowPoint(r), vp->mapToGlobal(rowPoint(r)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, rowPoint(4));
    EXPECT_EQ(highlightedPositions(), QList<qint64>({2, 3, 4, 5}));
    // The current record is the one the drag or click reached last.
    EXPECT_EQ(w->base()->CrGet(), 5);
    // Once the release has been handled, no mouse selection is still marked pending.
    EXPECT_FALSE(w->listPage().mouseSelected());

    // Row 6 is position 7. Shift-click on row 8 spans positions 7 to 9, and the Shift-clicked end
    // is current.
    click(vp, rowPoint(6));
    click(vp, rowPoint(8), Qt::ShiftModifier);
    EXPECT_EQ(highlightedPositions(), QList<qint64>({7, 8, 9}));
    EXPECT_EQ(w->base()->CrGet(), 9);

    // The keyboard moves the selection as the user's action too.
    click(vp, rowPoint(0));
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(highlightedPositions(), QList<qint64>({2}));
    EXPECT_EQ(w->base()->CrGet(), 2);
}

// A Shift range of positions 2 to 5 must survive a switch to the Layout page and back, both in the
// record flags and in the current record.
TEST_F(DocWindow, TurningThePageKeepsTheHighlightOfAShiftSelection) {
    open(10);
    QWidget* vp = list()->viewport();
    click(vp, rowPoint(1));
    click(vp, rowPoint(4), Qt::ShiftModifier);
    ASSERT_EQ(highlightedPositions(), QList<qint64>({2, 3, 4, 5}));
    QTabBar* bar = w->TabPanel1()->tabBar();
    // The tab is clicked at its centre on the tab bar, so the switch goes through real input.
    click(bar, bar->tabRect(1).center());
    ASSERT_EQ(w->TabPanel1()->currentIndex(), 1);
    EXPECT_EQ(highlightedPositions(), QList<qint64>({2, 3, 4, 5}));
    EXPECT_EQ(w->base()->CrGet(), 5);
    click(bar, bar->tabRect(0).center());
    EXPECT_EQ(highlightedPositions(), QList<qint64>({2, 3, 4, 5}));
    EXPECT_EQ(w->base()->CrGet(), 5);
}

TEST_F(DocWindow, TheProgramsOwnSelectionIsNeverCopiedBack) {
    open(10);
    // A press that changed nothing is still pending when the program reselects.
    w->listPage().recordList_MouseDown(0, 0);
    w->base()->record[4]->doselect();
    w->base()->record[9]->doselect();
    w->base()->CrSet(7);
    // The refresh must not read the list's stale selection back into the records. Records 4 and 9
    // stay highlighted, and record 7 stays current though not highlighted.
    w->initPage();
    EXPECT_EQ(highlightedPositions(), QList<qint64>({4, 9}));
    EXPECT_EQ(w->base()->CrGet(), 7);
    // Row 3 is position 4 = record 4: the refresh pushed the program's highlight into the list.
    EXPECT_TRUE(list()->selectionModel()->isRowSelected(3, {}));
}

TEST_F(DocWindow, AfterTheEntryWindowTheCurrentRowIsAPositionAgain) {
    open(5);
    // Shown in another order than stored: positions 1..3 are records 5, 2, 4.
    w->base()->sel.clear();
    for (qint64 nr : {5, 2, 4})
        w->base()->sel.append(nr);
    w->initPage();
    click(list()->viewport(), rowPoint(0));
    // Row 0 shows record 5, but CrGet reports position 1, not the record number.
    ASSERT_EQ(w->base()->CrGet(), 1);

    // The entry window moves on to record 4 (> twice) and is cancelled.
    bool entryShown = false;
    // The script is queued for the next modal dialog the window shows and is run with that dialog,
    // here the entry window.
    ui.modalScripts.push_back([&](QWidget* d) {
        entryShown = true;
        auto* in = qobject_cast<w_Input*>(d);
        ASSERT_NE(in, nullptr);
        // Two Next steps from position 1 reach position 3, which holds record 4.
        QTest::mouseClick(in->bNext(), Qt::LeftButton);
        QTest::mouseClick(in->bNext(), Qt::LeftButton);
        QTest::mouseClick(in->bCancel(), Qt::LeftButton);
    });
    // A double-click on row 0 opens the entry window, which runs the script above.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(0));
    EXPECT_TRUE(entryShown);
    // After the entry window closes, the highlight and current record are stored as position 3,
    // not as record number 4.
    EXPECT_EQ(highlightedPositions(), QList<qint64>({3}));
    EXPECT_EQ(w->base()->CrGet(), 3);
    EXPECT_FALSE(w->listPage().mouseSelected());
}

TEST_F(DocWindow, FilterShowsMatchingRecordsAndWritesTheStatus) {
    open(10);
    w->base()->record[2]->doselect();
    // Typed text matches the City field without regard to case. Of ten records, i mod 3 = 1 holds
    // for i = 1, 4, 7 and 10, so four rows remain and row 1 is rec4.
    QTest::keyClicks(w->listPage().e_filter(), QStringLiteral("CITY1"));
    // city1 holds for records 1, 4, 7 and 10; the highlight is cleared, and
    // with it the current record.
    EXPECT_EQ(list()->model()->rowCount(), 4);
    EXPECT_EQ(list()->model()->index(1, 0).data().toString(), QStringLiteral("rec4"));
    // Record 2 was highlighted before filtering. The count of 0 shows the filter cleared that
    // highlight.
    EXPECT_EQ(w->Status()->text(), QStringLiteral("Selected records: 0 of 4 out of 10 Current: 0"));
    // The filter text is now "CITY1x", which no record matches, so the shown count drops to 0
    // while the total stays 10.
    QTest::keyClicks(w->listPage().e_filter(), QStringLiteral("x"));
    EXPECT_EQ(list()->model()->rowCount(), 0);
    EXPECT_EQ(w->Status()->text(), QStringLiteral("Selected records: 0 of 0 out of 10 Current: 0"));
}

TEST_F(DocWindow, AHeadingClickNeverReordersTheRowsItself) {
    open(4);
    // The heading click opens a dialog; hiding it at once cancels it.
    ui.modalScripts.push_back([](QWidget* d) { d->hide(); }); // a sort dialog, cancelled
    QHeaderView* header = list()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    // The view shows no sort indicator and row 0 is still rec1, so the header click did not sort
    // the model itself. recordList_SortColumn then returns true for column 0.
    EXPECT_FALSE(header->isSortIndicatorShown());
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), QStringLiteral("rec1"));
    EXPECT_TRUE(w->listPage().recordList_SortColumn(0));
}

TEST_F(DocWindow, ColumnWidthsAreAppliedOnceFromTheDocument) {
    makeBase(3);
    // Widths are stored as text of comma-separated numbers, and spaces after the comma are
    // accepted.
    w->document().setColumnWidths(QStringLiteral("120, 80"));
    w->initPage();
    EXPECT_EQ(list()->columnWidth(0), 120);
    EXPECT_EQ(list()->columnWidth(1), 80);
    // The document's width text is emptied once applied. Later refreshes therefore keep whatever
    // widths the user set, as the 150 below shows.
    EXPECT_TRUE(w->document().columnWidths().isEmpty());
    list()->setColumnWidth(0, 150);
    w->initPage();
    EXPECT_EQ(list()->columnWidth(0), 150);
    // Read back, the widths are joined with commas and no spaces.
    EXPECT_EQ(w->listPage().columnWidthsText(), QStringLiteral("150,80"));
    // Damaged text changes nothing it cannot read.
    w->listPage().setColumnWidthsText(QStringLiteral("*,abc,70"));
    EXPECT_EQ(list()->columnWidth(0), 150);
    EXPECT_EQ(list()->columnWidth(1), 80);
}

// ---- Standard layout ----------------------------------------------------------

QList<qint64> headWidths(const Layout& l) {
    QList<qint64> out;
    for (const LayoutObjectRef& o : l.lo)
        if (o->area == 1 && asTextObject(o)) out << o->w;
    return out;
}

// The Standard layout is built when the Layout page is entered, with heading widths taken from the
// list's columns.
TEST_F(DocWindow, TheStandardLayoutFollowsTheListsColumnWidths) {
    makeBase(2);
    w->base()->addfield(0, QStringLiteral("Third"), 0, false);
    w->initPage();
    list()->setColumnWidth(0, 120);
    list()->setColumnWidth(1, 80);
    // A column of width 0, and the two fields added after the list was filled, all get 100 in the
    // heading widths below.
    list()->setColumnWidth(2, 0);
    // Two fields added since the list was last filled.
    w->base()->addfield(0, QStringLiteral("Four"), 0, false);
    w->base()->addfield(0, QStringLiteral("Five"), 0, false);
    EXPECT_EQ(w->document().layouts().count(), 0);
    toLayoutPage();
    // Layouts are indexed from 1. Creating the Standard layout automatically does not mark the
    // document as changed.
    ASSERT_EQ(w->document().layouts().count(), 1);
    EXPECT_EQ(w->document().currentLayoutIndex(), 1);
    EXPECT_EQ(w->document().layouts()[1]->name, QStringLiteral("Standard"));
    EXPECT_EQ(headWidths(*w->document().layouts()[1]), QList<qint64>({120, 80, 100, 100, 100}));
    EXPECT_EQ(w->layoutPage().p_layout()->count(), 1);
    EXPECT_FALSE(w->document().isModified());
}

// Three layouts, two of them named Standard when case is ignored. Only the later one, "sTANDARD"
// at index 3, is rebuilt and renamed "Standard", with a head height of 25. The first keeps the 0
// it got from initEmpty.
TEST_F(DocWindow, OnlyTheLastLayoutNamedStandardIsRebuilt) {
    makeBase(2);
    w->initPage();
    auto first = std::make_shared<Layout>();
    first->initEmpty(w->base());
    first->name = QStringLiteral("Standard");
    auto other = std::make_shared<Layout>();
    other->initEmpty(w->base());
    other->name = QStringLiteral("Mine");
    auto second = std::make_shared<Layout>();
    second->initEmpty(w->base());
    second->name = QStringLiteral("sTANDARD");
    w->document().layouts().append(first);
    w->document().layouts().append(other);
    w->document().layouts().append(second);
    // "Mine" is made current and must stay current after the rebuild.
    w->document().setCurrentLayoutIndex(2);
    toLayoutPage();
    EXPECT_EQ(w->document().layouts().count(), 3);
    EXPECT_EQ(w->document().currentLayoutIndex(), 2);
    EXPECT_EQ(w->document().layouts()[3]->name, QStringLiteral("Standard"));
    EXPECT_EQ(w->document().layouts()[3]->headheight, 25);
    EXPECT_EQ(w->document().layouts()[1]->headheight, 0); // untouched
    // The popup counts from 0, so its index 1 is layout 2. Its item 2 is layout 3.
    EXPECT_EQ(w->layoutPage().p_layout()->currentIndex(), 1);
    EXPECT_EQ(w->layoutPage().p_layout()->itemText(2), QStringLiteral("Standard"));
}

// ---- Layout view --------------------------------------------------------------

TEST_F(DocWindow, LayoutViewScrollRangeAndScrollingIntoView) {
    open(20);
    toLayoutPage();
    // Head 25, detail 25, foot 0 on a canvas 325 high: 12 rows.
    EXPECT_EQ(w->layoutPage().layoutCanvas()->height(), 325);
    // With a head of 25 on a canvas 325 high, (325 - 25) / 25 = 12 detail rows fit. Twenty records
    // minus 12 visible rows leaves a scroll range of 8.
    EXPECT_EQ(w->layoutPage().rowsPerPage(), 12);
    EXPECT_EQ(w->layoutPage().s_y()->maximum(), 8);

    // Making record 20 current scrolls so that it is the last visible row: 20 - 12 = 8.
    w->layoutPage().SetCr(20);
    EXPECT_EQ(w->layoutPage().currYScroll(), 8);
    EXPECT_EQ(w->layoutPage().s_y()->value(), 8);
    w->layoutPage().SetCr(15); // already in view
    EXPECT_EQ(w->layoutPage().currYScroll(), 8);
    // Record 3 is above the view, so it scrolls to 2, with record 3 as the first visible row.
    w->layoutPage().SetCr(3);
    EXPECT_EQ(w->layoutPage().currYScroll(), 2);
    EXPECT_TRUE(ui.messages.isEmpty());

    // Three notches toward the user scroll three lines each, within the range.
    QApplication::setWheelScrollLines(1);
    QWheelEvent wheel(QPointF(50, 50), w->layoutPage().layoutCanvas()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->layoutPage().layoutCanvas(), &wheel);
    EXPECT_EQ(w->layoutPage().currYScroll(), 5);
    // Asking for 30 more lines from 5 stops at the range end, 8.
    w->layoutPage().layoutCanvas_MouseWheel(0, 0, 0, 30);
    EXPECT_EQ(w->layoutPage().currYScroll(), 8);
    // The global wheel setting is restored to 3 so that later tests see it unchanged.
    QApplication::setWheelScrollLines(3);

    // The horizontal value is read back directly as the view's x offset.
    w->layoutPage().s_x()->setValue(100);
    EXPECT_EQ(w->layoutPage().currXScroll(), 100);
}

// The view scrolls from the keyboard once it has the focus (a click gives it),
// sideways with Shift and the wheel or a sideways wheel, and as far right as
// the layout reaches.
TEST_F(DocWindow, LayoutViewKeysSidewaysWheelAndRightEdge) {
    open(40);
    toLayoutPage();
    auto* canvas = w->layoutPage().layoutCanvas();
    // The two-field Standard layout is narrower than the canvas, and the horizontal maximum is
    // 1000.
    EXPECT_EQ(w->layoutPage().s_x()->maximum(), 1000); // the Standard layout of two fields is narrow
    // The click time the window sees is read from ui.tick. Starting it far ahead keeps this click
    // from pairing with any earlier one.
    ui.tick = 10000;
    // Focus starts elsewhere, so the click below must move it onto the canvas.
    w->listPage().e_filter()->setFocus();
    click(canvas, {50, 10}); // the head band: no record, but the focus
    EXPECT_EQ(w->focusWidget(), canvas);

    // Worked trace with 12 rows per page and a range of 40 - 12 = 28: Down gives 1, PageDown 13,
    // End 28. PageDown stays at 28, PageUp gives 16, Up 15, Home 0. Right and Left move x by 10.
    struct Step {
        Qt::Key key;
        int y;
        int x;
    } steps[] = {
        {Qt::Key_Down, 1, 0},      {Qt::Key_PageDown, 13, 0}, {Qt::Key_End, 28, 0},
        {Qt::Key_PageDown, 28, 0}, {Qt::Key_PageUp, 16, 0},   {Qt::Key_Up, 15, 0},
        {Qt::Key_Home, 0, 0},      {Qt::Key_Right, 0, 10},    {Qt::Key_Left, 0, 0},
    };
    for (const Step& s : steps) {
        QTest::keyClick(canvas, s.key);
        EXPECT_EQ(w->layoutPage().currYScroll(), s.y) << s.key;
        EXPECT_EQ(w->layoutPage().currXScroll(), s.x) << s.key;
    }

    // At one line per notch, each horizontal notch moves x by 20: -240 is two notches, taking x
    // from 0 to 40.
    QApplication::setWheelScrollLines(1);
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers m) {
        QWheelEvent e(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), QPoint(), angle,
                      Qt::NoButton, m, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
    };
    wheel(QPoint(-240, 0), Qt::NoModifier); // a sideways wheel, two notches right
    EXPECT_EQ(w->layoutPage().currXScroll(), 40);
    // With Shift, a vertical notch moves x by 20 and leaves y alone, from 40 to 60; the opposite
    // notch goes back to 40.
    wheel(QPoint(0, -120), Qt::ShiftModifier); // Shift turns the wheel sideways
    EXPECT_EQ(w->layoutPage().currXScroll(), 60);
    EXPECT_EQ(w->layoutPage().currYScroll(), 0);
    wheel(QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_EQ(w->layoutPage().currXScroll(), 40);
    QApplication::setWheelScrollLines(3);

    // Forty fields of 100 pixels: the last one can be scrolled into view.
    for (int f = 3; f <= 40; ++f)
        w->base()->addfield(0, QStringLiteral("F%1").arg(f), 0, false);
    // Leaving the Layout page and entering it again rebuilds the Standard layout with the 38 new
    // fields.
    w->TabPanel1()->setCurrentIndex(0);
    toLayoutPage();
    const qint64 right = w->layoutPage().layoutRightEdge();
    EXPECT_GT(right, 3900);
    // The horizontal range ends where the layout's right edge meets the canvas's right edge.
    EXPECT_EQ(w->layoutPage().s_x()->maximum(), right - canvas->width());
    w->layoutPage().s_x()->setValue(w->layoutPage().s_x()->maximum());
    // Dark pixels in the last 100 columns of the heading rows, y 2 to 21, show that the last
    // heading is drawn at full scroll.
    const QImage img = canvas->grab().toImage();
    int dark = 0; // the last heading is drawn
    for (int y = 2; y < 22; ++y)
        for (int x = canvas->width() - 100; x < canvas->width(); ++x)
            if (img.pixelColor(x, y).lightness() < 100) ++dark;
    EXPECT_GT(dark, 5);
}

// Counts of up to ten million show whole at the default width, on a line of
// their own across the window (beside the filter 100,001 was already cut).
TEST_F(DocWindow, StatusLineShowsTenMillionsWholeAtTheDefaultWidth) {
    open(3);
    // The central widget has the design size of 600x440 here.
    EXPECT_EQ(w->centralWidget()->size(), QSize(600, 440));
    auto* status = static_cast<StatusLabel*>(w->Status());
    EXPECT_EQ(status->text(), statusLine(0, 3, 3, 0));
    // The status label lies at or below the central widget's bottom edge, on its own line.
    EXPECT_GE(status->mapTo(w, QPoint(0, 0)).y(), w->centralWidget()->geometry().bottom());
    // For both counts, the shown text equals the full text and its drawn width fits inside the
    // label.
    for (qint64 n : {100001LL, 10000000LL}) {
        status->setText(statusLine(n, n, n, n));
        EXPECT_EQ(status->shownText(), status->text()) << n;
        EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()),
                  status->contentsRect().width())
            << n;
    }
    // statusLine takes selected, shown, total and current, in that order.
    EXPECT_EQ(statusLine(2, 10, 25, 4),
              QStringLiteral("Selected records: 2 of 10 out of 25 Current: 4"));
}

// The status line shows on every page, so it follows the records on the
// Settings page too: the menus' record commands and Undo work there.
TEST_F(DocWindow, StatusLineFollowsChangesMadeOnTheSettingsPage) {
    open(5);
    w->base()->record[2]->doselect();
    w->base()->record[4]->doselect();
    w->initPage();
    // Queues a yes for the deletion's confirmation question.
    answerQuestion(true);
    // Deleting highlighted records 2 and 4 out of 5 leaves 3 records, none highlighted.
    w->actions().DatabaseDeleteSelection_Action();
    ASSERT_EQ(w->Status()->text(), statusLine(0, 3, 3, 0));
    w->TabPanel1()->setCurrentIndex(w_Base::SettingsPage);
    ASSERT_TRUE(w->Status()->isVisibleTo(w));
    struct Step {
        const char* name;
        std::function<void()> run;
        QString status;
    };
    // Trace: undo brings back 5 records with 2 highlighted, and hiding them shows 3 of 5. Show all
    // shows 5, and redo deletes the two again, leaving 3 of 3. The import adds one record, giving
    // 4, and undoing the import returns to 3.
    const Step steps[] = {
        {"undo", [&] { w->EditUndo_Action(); }, statusLine(2, 5, 5, 0)},
        {"hide selection", [&] { w->actions().DatabaseHideSelection_Action(); }, statusLine(0, 3, 5, 0)},
        {"show all", [&] { w->actions().DatabaseShowAll_Action(); }, statusLine(0, 5, 5, 0)},
        {"redo", [&] { w->EditRedo_Action(); }, statusLine(0, 3, 3, 0)},
        {"import",
         [&] {
             // The import callback adds one record whose text is "new", split with a tab, and
             // returns true.
             importcommand::importInto(w->document(), [](Zelvobase& db) {
                 db.makeRecord(QStringLiteral("new"), QStringLiteral("\t"));
                 return true;
             });
         },
         statusLine(0, 4, 4, 0)},
        {"undo import", [&] { w->EditUndo_Action(); }, statusLine(0, 3, 3, 0)},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(w->Status()->text(), s.status) << s.name;
    }
    // No step switched the page, so every status check above was made from the Settings page.
    EXPECT_EQ(w->TabPanel1()->currentIndex(), w_Base::SettingsPage);
}

// Numbers too long for the status label are shortened in the middle, never cut off.
TEST_F(DocWindow, StatusLineIsElidedInTheMiddleWhenNarrow) {
    open(3);
    auto* status = static_cast<StatusLabel*>(w->Status());
    EXPECT_EQ(status->shownText(), status->text());
    // The text is too long for 200 pixels. The label keeps it whole in text() and shows a
    // shortened copy.
    status->setText(QStringLiteral("Selected records: 100001 of 100001 out of 100001 Current: "
                                   "100001 and then some more words"));
    status->resize(200, status->height());
    const QString shown = status->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Selected")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("words")));
    // The shortened copy keeps both ends and puts U+2026, an ellipsis, in the middle.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
    EXPECT_TRUE(status->text().contains(QStringLiteral("Current: 100001")));
}

TEST_F(DocWindow, LayoutViewClicksHitBandsAndRecords) {
    open(20);
    toLayoutPage();
    auto* canvas = w->layoutPage().layoutCanvas();
    // Values past the range are clamped, so 10 becomes 8.
    w->layoutPage().s_y()->setValue(10);
    ASSERT_EQ(w->layoutPage().currYScroll(), 8); // the range ends at 8
    w->layoutPage().s_y()->setValue(5);

    // y 60 lies in detail row 1: position 5 + 1 + 1.
    ui.tick = 10000;
    // y 60 is 35 below the 25-pixel head. 35 / 25 gives detail row 1 (counted from 0), and with 5
    // rows scrolled that is position 7.
    click(canvas, {50, 60});
    EXPECT_EQ(highlightedPositions(), QList<qint64>({7}));
    EXPECT_EQ(w->base()->CrGet(), 7);
    EXPECT_EQ(w->Status()->text(),
              QStringLiteral("Selected records: 1 of 20 out of 20 Current: 7"));

    // y 25 is the first detail row; Ctrl keeps the other highlights.
    ui.tick += 5000;
    // Ctrl is taken from ui.mods here, not from the event: click() passes no modifier.
    ui.mods.control = true;
    // y 25 is detail row 0, position 6, added to 7 because Ctrl is held.
    click(canvas, {50, 25});
    EXPECT_EQ(highlightedPositions(), QList<qint64>({6, 7}));
    ui.mods.control = false;

    // The head band clears every shown highlight and the current row.
    click(canvas, {50, 10});
    EXPECT_TRUE(highlightedPositions().isEmpty());
    EXPECT_EQ(w->base()->CrGet(), 0);
}

TEST_F(DocWindow, LayoutViewFootBandAndClicksBelowTheRecords) {
    open(3);
    toLayoutPage();
    // Gives the current layout a 25-pixel foot band at the canvas bottom.
    w->document().layouts()[w->document().currentLayoutIndex()]->footheight = 25;
    const int h = w->layoutPage().layoutCanvas()->height();
    ui.tick = 10000;
    // y 30 is detail row 0, position 1.
    click(w->layoutPage().layoutCanvas(), {50, 30});
    EXPECT_EQ(w->base()->CrGet(), 1);
    // Below the last record, even with Ctrl held: every highlight goes, and
    // with it the current record.
    ui.tick += 5000;
    ui.mods.control = true;
    // Three records fill y 25 to 99, so y 200 lies below the last one.
    click(w->layoutPage().layoutCanvas(), {50, 200});
    EXPECT_TRUE(highlightedPositions().isEmpty());
    EXPECT_EQ(w->base()->CrGet(), 0);
    ui.mods.control = false;

    // With records down to the foot: the line h - foot is still a detail
    // row, one lower is the foot band.
    open(40);
    toLayoutPage();
    const LayoutRef l = w->document().layouts()[w->document().currentLayoutIndex()];
    l->footheight = 25;
    // With h = 325, head 25, detail 25 and foot 25: (325 - 25 - 25) / 25 + 1 = 12. That is the
    // last row above the foot band.
    const qint64 last = (h - 25 - l->headheight) / l->detailheight + 1;
    ui.tick += 5000;
    // y h - 25 = 300 gives (300 - 25) / 25 = row 11, position 12. One pixel lower, h - 24 is in
    // the foot band.
    click(w->layoutPage().layoutCanvas(), {50, h - 25});
    EXPECT_EQ(highlightedPositions(), QList<qint64>({last}));
    EXPECT_EQ(w->base()->CrGet(), last);
    ui.tick += 5000;
    click(w->layoutPage().layoutCanvas(), {50, h - 24});
    EXPECT_TRUE(highlightedPositions().isEmpty());
    EXPECT_EQ(w->base()->CrGet(), 0);
}

// A second click on the same record within the double-click interval opens
// it; two quick clicks on two records are two clicks, also where the view
// scrolled between them so that the same place shows another record, and a
// click between them off the records (head, foot, below the last) parts them.
TEST_F(DocWindow, ASecondClickOnTheSameRecordWithinTheDoubleClickIntervalOpensIt) {
    // Each case uses a new window. Clicks are separated by the set times, and every entry window
    // that opens is recorded by its title.
    const int interval = QApplication::doubleClickInterval();
    struct Click {
        // Detail rows are 25 high below a head of 25; below 0: that far above
        // the view's bottom edge.
        int y;
        int after; // milliseconds after the click before
        bool ctrl = false;
        int scrollTo = 0; // the view's first row at the click
    };
    // Fields after current are the record count and the foot height. The "below the last record"
    // case uses 6 records and no foot.
    const struct Case {
        const char* name;
        std::vector<Click> clicks;
        QStringList opened; // the entry windows' titles
        QList<qint64> highlighted;
        qint64 current;
        int records = 40;
        int foot = 0; // the foot band's height
    } cases[] = {
        {"two clicks on rec1 within the interval",
         {{30, 0}, {40, interval - 1}},
         {"Record 1 from 40"},
         {1},
         1},
        {"two clicks on rec1 further apart than the interval",
         {{30, 0}, {30, interval + 1}},
         {},
         {1},
         1},
        {"a click on rec1, then on rec3 within the interval", {{30, 0}, {80, 150}}, {}, {3}, 3},
        {"a click on rec1, on rec3, on rec3 again",
         {{30, 0}, {80, 150}, {80, 150}},
         {"Record 3 from 40"},
         {3},
         3},
        {"a Ctrl+click on rec2, then a click on rec2",
         {{55, 0, true}, {55, 100}},
         {"Record 2 from 40"},
         {2},
         2},
        {"a click on rec1, then at the same place once the view scrolled a row",
         {{30, 0}, {30, 100, false, 1}},
         {},
         {2},
         2},
        {"a click on rec1, on the head band, on rec1", {{30, 0}, {10, 50}, {30, 50}}, {}, {1}, 1},
        {"a click on rec1, on the foot band, on rec1",
         {{30, 0}, {-5, 50}, {30, 50}},
         {},
         {1},
         1,
         40,
         25},
        {"a click on rec6, below the last record, on rec6",
         {{160, 0}, {200, 50}, {160, 50}},
         {},
         {6},
         6,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides and replaces the window so that no highlight, scroll or click time carries over
        // between cases.
        if (w) w->hide();
        w = newWindow();
        open(c.records);
        toLayoutPage();
        const LayoutRef l = w->currentLayout();
        ASSERT_TRUE(l && l->headheight == 25 && l->detailheight == 25);
        if (c.foot) l->footheight = c.foot;
        const int bottom = w->layoutPage().layoutCanvas()->height();
        QStringList opened;
        // One recording script per click is enough for any number of entry windows. Clearing them
        // afterwards stops leftovers from answering the next case's dialogs.
        for (size_t k = 0; k < c.clicks.size(); ++k)
            ui.modalScripts.push_back([&opened](QWidget* d) { opened << d->windowTitle(); });
        // A base time far above 0 puts the first click of each case well apart from any earlier
        // one.
        ui.tick = 100000;
        for (const Click& k : c.clicks) {
            ui.tick += k.after;
            // The scroll is set before every click, to 0 unless the click says otherwise.
            w->layoutPage().s_y()->setValue(k.scrollTo);
            ui.mods.control = k.ctrl;
            // A negative y is counted up from the canvas bottom, so -5 lands 5 pixels above it,
            // inside a 25-pixel foot.
            click(w->layoutPage().layoutCanvas(), {50, k.y < 0 ? bottom + k.y : k.y});
            ui.mods.control = false;
        }
        ui.modalScripts.clear();
        EXPECT_EQ(opened.join(u'|').toStdString(), c.opened.join(u'|').toStdString());
        EXPECT_EQ(highlightedPositions(), c.highlighted);
        EXPECT_EQ(w->base()->CrGet(), c.current);
    }
}

TEST_F(DocWindow, AnInvalidLayoutOrDetailHeightNeverFaultsNorAsksFromPainting) {
    open(5);
    toLayoutPage();
    // Index 7 names no layout, since only the Standard one exists.
    w->document().setCurrentLayoutIndex(7);
    QImage img = w->layoutPage().layoutCanvas()->grab().toImage();
    w->layoutPage().layoutCanvas()->repaint();
    // Painting with no valid layout neither asks nor reports anything; it only draws text, which
    // the dark-pixel scan finds.
    EXPECT_TRUE(ui.messages.isEmpty());
    // Some dark warning text was drawn at the top left.
    bool dark = false;
    for (int y = 0; y < 30 && !dark; ++y)
        for (int x = 0; x < 200 && !dark; ++x)
            dark = img.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(dark);
    // A click with no valid layout highlights nothing.
    click(w->layoutPage().layoutCanvas(), {50, 60});
    EXPECT_TRUE(highlightedPositions().isEmpty());
    // Edit and Delete each report one message, so there are two in all.
    w->layoutPage().LayoutEdit_Action();
    w->layoutPage().LayoutDelete_Action();
    EXPECT_EQ(ui.messages.size(), 2);

    auto flat = std::make_shared<Layout>();
    flat->initEmpty(w->base());
    // A detail height of 0 is the other invalid case. It is appended as layout 2 and made current.
    flat->detailheight = 0;
    w->document().layouts().append(flat);
    w->document().setCurrentLayoutIndex(2);
    w->initPage();
    // No row fits, so the vertical range is 0. The grab, the click and SetCr(5) below add no
    // message and leave the scroll at 0.
    EXPECT_EQ(w->layoutPage().s_y()->maximum(), 0);
    w->layoutPage().layoutCanvas()->grab();
    click(w->layoutPage().layoutCanvas(), {50, 60});
    w->layoutPage().SetCr(5);
    EXPECT_EQ(w->layoutPage().currYScroll(), 0);
    EXPECT_EQ(ui.messages.size(), 2);
}

TEST_F(DocWindow, LayoutViewDrawsBandsAndHighlightedRecords) {
    open(5);
    w->base()->record[2]->doselect();
    toLayoutPage();
    w->layoutPage().s_x()->setValue(0);
    // At x 500 no layout object is drawn, so each band's fill shows alone.
    const QImage img = w->layoutPage().layoutCanvas()->grab().toImage();
    // Far right of every object: the band fills alone.
    EXPECT_EQ(img.pixelColor(500, 10), QColor(255, 255, 255));  // head
    EXPECT_EQ(img.pixelColor(500, 30), QColor(255, 255, 255));  // position 1
    // y 55 is detail row 1, position 2, which holds record 2, the highlighted one.
    EXPECT_EQ(img.pixelColor(500, 55), QColor(50, 50, 200));    // position 2, highlighted
    // Five records end at y 150, so y 200 shows no record.
    EXPECT_EQ(img.pixelColor(500, 200), QColor(255, 255, 255)); // no record
}

TEST_F(DocWindow, ListRendersHighlightedRows) {
    open(5);
    w->base()->record[2]->doselect();
    w->initPage();
    const QImage img = list()->viewport()->grab().toImage();
    const QPoint p0 = rowPoint(0), p1 = rowPoint(1);
    // Samples 5 pixels inside the right end of column 0 in rows 0 and 1.
    const int x = list()->columnWidth(0) - 5;
    EXPECT_NE(img.pixelColor(x, p1.y()), img.pixelColor(x, p0.y()));
    const QPalette pal = list()->palette();
    const QColor c = img.pixelColor(x, p1.y());
    // Either palette group is accepted, since the window may or may not be active offscreen.
    EXPECT_TRUE(c == pal.color(QPalette::Active, QPalette::Highlight) ||
                c == pal.color(QPalette::Inactive, QPalette::Highlight))
        << c.name().toStdString();
}

TEST_F(DocWindow, LayoutButtons) {
    open(2);
    toLayoutPage();
    w->layoutPage().LayoutEdit_Action();
    ASSERT_EQ(ui.messages.size(), 1);
    // The message text has a carriage return in the middle.
    EXPECT_EQ(ui.messages[0], QStringLiteral("The Standard-layout is created automatically and\r"
                                             "can't be edited."));
    w->layoutPage().LayoutDelete_Action();
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Can't delete the last layout."));

    // Adds layouts "Two" and "Three" after the Standard one, so they are 2 and 3, and "Two" is
    // made current.
    for (const char* name : {"Two", "Three"}) {
        auto l = std::make_shared<Layout>();
        l->initEmpty(w->base());
        l->name = QString::fromLatin1(name);
        w->document().layouts().append(l);
    }
    w->document().setCurrentLayoutIndex(2);
    w->initPage();
    // "cancel" keeps the layout; "Do it!" deletes it and makes the first current.
    ui.modalScripts.push_back([](QWidget* d) { static_cast<YesNo*>(d)->b_cancel()->click(); });
    w->layoutPage().LayoutDelete_Action();
    EXPECT_EQ(w->document().layouts().count(), 3);
    // A cancelled question leaves both the layouts and the modified flag as they were.
    EXPECT_FALSE(w->document().isModified());
    ui.modalScripts.push_back([](QWidget* d) {
        auto* q = static_cast<YesNo*>(d);
        EXPECT_EQ(q->st_question()->text(),
                  QStringLiteral("Are you sure you want to delete the layout 'Two'?"));
        q->b_OK()->click();
    });
    w->layoutPage().LayoutDelete_Action();
    EXPECT_EQ(w->document().layouts().count(), 2);
    // After "Two" is deleted, "Three" moves up to index 2. The first layout becomes current and
    // the document counts as changed.
    EXPECT_EQ(w->document().layouts()[2]->name, QStringLiteral("Three"));
    EXPECT_EQ(w->document().currentLayoutIndex(), 1);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->layoutPage().p_layout()->count(), 2);

    // Choosing a layout in the popup makes it current.
    w->layoutPage().p_layout()->setCurrentIndex(1);
    EXPECT_EQ(w->document().currentLayoutIndex(), 2);
}

TEST_F(DocWindow, DeselectAllAndSetCr) {
    open(4);
    // Record 1 is highlighted but left out of the shown set {2, 3, 4}. Record 3, at position 2, is
    // highlighted and shown.
    w->base()->record[1]->doselect();
    w->base()->sel.clear();
    for (qint64 nr : {2, 3, 4})
        w->base()->sel.append(nr);
    w->base()->record[3]->doselect();
    w->base()->CrSet(2);
    // Clears only shown records: record 3 loses its flag, while hidden record 1 and the current
    // position 2 stay.
    w->layoutPage().DeselectAll();
    EXPECT_FALSE(w->base()->record[3]->sel());
    EXPECT_TRUE(w->base()->record[1]->sel()); // not shown, kept
    EXPECT_EQ(w->base()->CrGet(), 2);
    // Positions out of range, 0, negative or past the 3 shown, give current 0 and no highlight.
    for (qint64 n : {0LL, -3LL, 4LL}) {
        w->layoutPage().SetCr(n);
        EXPECT_EQ(w->base()->CrGet(), 0);
        EXPECT_TRUE(highlightedPositions().isEmpty());
    }
    // SetCr toggles: the first call highlights position 2, which is record 3, and makes it
    // current. The second call below clears both.
    w->layoutPage().SetCr(2);
    EXPECT_TRUE(highlighted(2));
    EXPECT_EQ(w->base()->CrGet(), 2);
    // The second toggle takes the highlight away, and with it the current record.
    w->layoutPage().SetCr(2);
    EXPECT_FALSE(highlighted(2));
    EXPECT_EQ(w->base()->CrGet(), 0);
    EXPECT_FALSE(w->document().isModified());
    // Off the layout page nothing is checked or scrolled.
    w->layoutPage().DrawSelRecord(99);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(DocWindow, PageRefreshEdgeCases) {
    makeBase(0);
    // With no field names left, the refresh keeps the list's single column instead of rebuilding
    // it with none.
    w->base()->fieldName.clear(); // a database without fields keeps the list's columns
    w->initPage();
    EXPECT_EQ(list()->model()->columnCount(), 1);
    EXPECT_EQ(w->Status()->text(), QStringLiteral("Selected records: 0 of 0 out of 0 Current: 0"));

    // The Settings page: the name and one row per field; the status stays.
    makeBase(1);
    w->TabPanel1()->setCurrentIndex(2);
    EXPECT_EQ(w->settingsPage().e_dbname()->text(), QStringLiteral("Untitled.zd"));
    EXPECT_EQ(w->settingsPage().Fieldlist()->count(), 2);
    EXPECT_EQ(w->settingsPage().Fieldlist()->item(1)->text(), QStringLiteral("City"));
    // The filter goes with the list and layout pages; the status line is the
    // window's own.
    w->TabPanel1()->setCurrentIndex(1);
    EXPECT_EQ(w->pageOf(w->Status()), -1);
    EXPECT_EQ(w->pageOf(w->listPage().e_filter()), 1);

    // A refresh asked for while one runs only asks for a repaint: here the
    // refresh itself makes the Standard layout anew, and that change asks.
    w->document().layouts().clear();
    w->document().setCurrentLayoutIndex(0, false);
    bool nested = false;
    // The handler changes the name and asks for a refresh while the first one is still running.
    const auto c = QObject::connect(&w->document(), &Document::changed, w, [&] {
        nested = true;
        w->base()->dbname = QStringLiteral("Other.zd");
        w->initPage();
    });
    w->initPage();
    QObject::disconnect(c);
    EXPECT_TRUE(nested);
    // The nested refresh did not set the title; only the following full refresh shows "Other.zd".
    EXPECT_NE(w->windowTitle(), QStringLiteral("Other.zd"));
    w->initPage();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Other.zd"));
}

// ---- Menus ------------------------------------------------------------------

class DocWindowMenus : public DocWindow {
protected:
    QStringList calls;
    // Builds File and Database menus in the registry. Both the window and the application get a
    // FilePrint handler that only records its call.
    void SetUp() override {
        DocWindow::SetUp();
        platform::MenuItem* file =
            registry.addMenu(QStringLiteral("FileMenu"), QStringLiteral("File"));
        for (const char* n : {"FileImport", "FileClose", "FileSave", "FileSaveas", "FileExport",
                              "FilePageSetup", "FilePrintLabel"})
            file->addItem(QString::fromLatin1(n), QString::fromLatin1(n));
        file->addItem(QStringLiteral("FilePrint"), QStringLiteral("Print"),
                      QStringLiteral("Cmd+P"));
        file->addItem(QStringLiteral("FileNew"), QStringLiteral("New"));
        platform::MenuItem* db =
            registry.addMenu(QStringLiteral("DatabaseMenu"), QStringLiteral("Database"));
        for (const char* n : {"DatabaseNewrecord", "DatabaseDuplicateRecord", "DatabaseSort",
                              "DatabaseShowall", "DatabaseInvertSelection", "DatabaseShowselection",
                              "DatabaseHideselection", "DatabaseDeleteSelection",
                              "DatabaseSetvalue", "DatabaseSerialNumber", "DatabaseResetWindows"})
            db->addItem(QString::fromLatin1(n), QString::fromLatin1(n));
        // Only DatabaseFind is added with this fourth argument true; it stays enabled with no
        // target, as the first menu test shows.
        db->addItem(QStringLiteral("DatabaseFind"), QStringLiteral("Find"), QStringLiteral("Cmd+F"),
                    true);
        // Printing itself is not under test: the window's handler only reports.
        registry.handlers(w).add(QStringLiteral("FilePrint"), [this] {
            calls << QStringLiteral("window FilePrint");
            return false;
        });
        registry.application().add(QStringLiteral("FilePrint"), [this] {
            calls << QStringLiteral("app FilePrint");
            return false;
        });
    }
    // Reads an item's enabled state as set by the last enable pass.
    bool on(const char* name) { return registry.item(QString::fromLatin1(name))->enabled(); }
};

TEST_F(DocWindowMenus, TheWindowSwitchesOnItsItemsAndPrintingOnlyWithShownRecords) {
    // With no records, printing, page setup and label printing stay off. The window's other items
    // are on.
    makeBase(0);
    registry.setTarget(w);
    registry.enablePass();
    EXPECT_FALSE(on("FilePrint"));
    EXPECT_FALSE(on("FilePageSetup"));
    EXPECT_FALSE(on("FilePrintLabel"));
    EXPECT_FALSE(on("FileNew")); // the application's, not the window's
    for (const char* n :
         {"FileImport", "FileClose", "FileSave", "FileSaveas", "FileExport", "DatabaseNewrecord",
          "DatabaseSetvalue", "DatabaseResetWindows", "DatabaseFind"})
        EXPECT_TRUE(on(n)) << n;

    // One record, split by a tab, is enough to switch FilePrint on at the next pass.
    w->base()->makeRecord(QStringLiteral("a\tb"), QStringLiteral("\t"));
    registry.enablePass();
    EXPECT_TRUE(on("FilePrint"));

    // Without an active document window only auto-enabled items are on.
    registry.setTarget(nullptr);
    registry.enablePass();
    EXPECT_FALSE(on("FileSave"));
    EXPECT_TRUE(on("DatabaseFind"));
}

TEST_F(DocWindowMenus, CommandsReachTheWindowRegardlessOfLetterCase) {
    makeBase(1);
    registry.setTarget(w);
    w->setGeometry(400, 300, 800, 600);
    // Registered as "DatabaseResetWindows"; the window's handler reports "not handled".
    EXPECT_FALSE(registry.dispatch(QStringLiteral("databaseRESETwindows")));
    // The reset keeps the window's size and moves it to 10,50. The stored window numbers follow,
    // and the document stays unchanged.
    EXPECT_EQ(w->geometry(), QRect(10, 50, 800, 600));
    EXPECT_EQ(w->document().windowNumbers().input.top, 50);
    EXPECT_EQ(w->document().windowNumbers().layouter.left, 10);
    EXPECT_FALSE(w->document().isModified());
    for (const char* n : {"FileSaveas", "DatabaseNewrecord", "DatabaseHideselection",
                          "DatabaseShowall", "DatabaseShowselection", "DatabaseSetvalue"})
        EXPECT_TRUE(registry.findHandlers(w)->has(QString::fromLatin1(n))) << n;

    // Not handled by the window: the application's handler runs next.
    registry.dispatch(QStringLiteral("FilePrint"));
    EXPECT_EQ(calls,
              QStringList({QStringLiteral("window FilePrint"), QStringLiteral("app FilePrint")}));
}

TEST_F(DocWindowMenus, ADisabledItemsShortcutDoesNothing) {
    makeBase(0);
    // Builds the window's menu bar from the registry, giving the File and Database menus counted
    // at the end.
    registry.buildMenuBar(w);
    w->initPage();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(registry.target(), w.data());
    // With no records FilePrint is disabled, so its shortcut reaches neither handler.
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(calls.isEmpty());
    w->base()->makeRecord(QStringLiteral("a\tb"), QStringLiteral("\t"));
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    // Once a record exists, the shortcut runs both handlers: the window's returns false, so the
    // application's runs too.
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(w->menuBar()->actions().size(), 2);
}

// ---- Closing ----------------------------------------------------------------

TEST_F(DocWindow, AnUnchangedWindowClosesWithoutAQuestion) {
    open(1);
    // The document is marked unchanged before closing.
    w->document().setModifiedApart(false);
    // Resetting the window positions does not mark a change, so the close below asks nothing.
    w->actions().DatabaseResetWindows_Action();
    EXPECT_FALSE(w->actions().FileClose_Action());
    // The window is deleted through a deferred delete. Processing it clears the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(ui.modalShown.isEmpty());
}

TEST_F(DocWindow, TheSavePromptsAnswers) {
    open(1);
    w->document().setModifiedApart(true);
    // The name with an apostrophe must appear whole in the question.
    w->base()->dbname = QStringLiteral("Bob's.zd");

    ui.modalScripts.push_back([](QWidget* d) {
        auto* s = static_cast<SaveChanges*>(d);
        EXPECT_EQ(s->s_text()->text(),
                  QStringLiteral("Save changes in 'Bob's.zd' before closing?"));
        EXPECT_TRUE(s->b_OK()->isDefault());
        EXPECT_FALSE(s->b_cancel()->autoDefault());
        s->b_cancel()->click();
    });
    // Cancel makes close() return false; the window stays open and still modified.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->document().isModified());

    // Save, but the chooser is cancelled: nothing written, the window stays.
    ui.saveAnswers.push_back(QString());
    ui.modalScripts.push_back([](QWidget* d) { static_cast<SaveChanges*>(d)->b_OK()->click(); });
    EXPECT_TRUE(w->Event_CancelClose(true));
    EXPECT_TRUE(w->document().isModified());

    // Save into a folder: written, the window may close.
    QTemporaryDir dir;
    ui.saveAnswers.clear();
    // A path in a temporary folder is chosen. The file is written, and the close may go on.
    ui.saveAnswers.push_back(dir.filePath(QStringLiteral("Bob's.zd")));
    ui.modalScripts.push_back([](QWidget* d) { static_cast<SaveChanges*>(d)->b_OK()->click(); });
    EXPECT_FALSE(w->Event_CancelClose(false));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Bob's.zd"))));

    // Don't Save closes.
    w->document().setModifiedApart(true);
    ui.modalScripts.push_back([](QWidget* d) { static_cast<SaveChanges*>(d)->b_dont()->click(); });
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// ---- The dialogs ------------------------------------------------------------

TEST(YesNoDialog, ButtonsAndKeys) {
    testsupport::FakeUi ui;
    {
        YesNo d;
        // A new dialog has the title "Attention" and a size of 300x150, and "Do it!" is neither
        // default nor auto-default.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Attention"));
        EXPECT_EQ(d.size(), QSize(300, 150));
        EXPECT_FALSE(d.b_OK()->isDefault());
        EXPECT_FALSE(d.b_OK()->autoDefault());
        d.show();
        // No button has the focus and none is the default: Return alone does nothing.
        d.setFocus();
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.wasAccepted());
        // Ctrl is set in ui.mods as well as on the key events below.
        ui.mods.control = true;
        // Keypad Enter with Ctrl leaves the dialog open; Ctrl+Return confirms it.
        QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.wasAccepted());
        ui.mods.control = false;
    }
    {
        // Return on a focused "Do it!" presses it.
        YesNo d;
        d.show();
        d.b_OK()->setFocus();
        QTest::keyClick(d.b_OK(), Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.wasAccepted());
    }
    {
        YesNo d;
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.wasAccepted());
    }
    {
        // Ctrl+period cancels like Escape, even after a confirming key was tried.
        YesNo d;
        d.show();
        d.b_OK()->setFocus();
        // Ctrl+period closes the dialog without accepting, even with "Do it!" focused.
        QTest::keyClick(&d, Qt::Key_Period, Qt::ControlModifier);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.wasAccepted());
    }
    // Questions use a new dialog each; the text replaces "Sure?", also when empty.
    ui.modalScripts.push_back([](QWidget* d) {
        auto* q = static_cast<YesNo*>(d);
        EXPECT_TRUE(q->st_question()->text().isEmpty());
        q->b_OK()->click();
    });
    ui.modalScripts.push_back([](QWidget* d) {
        // The second dialog starts unaccepted although the first was accepted; cancelling it gives
        // false.
        EXPECT_FALSE(static_cast<YesNo*>(d)->wasAccepted());
        static_cast<YesNo*>(d)->b_cancel()->click();
    });
    EXPECT_TRUE(Globals::Question(QString()));
    EXPECT_FALSE(Globals::Question(QStringLiteral("Really?")));
}

TEST(SaveChangesDialog, ReturnSavesEscapeCancels) {
    testsupport::FakeUi ui;
    {
        // No button has the focus: Return presses the default, Save.
        SaveChanges d;
        // The title is "Save changes?". With no button focused, Return presses the default, Save.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Save changes?"));
        d.show();
        d.setFocus();
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.save);
        EXPECT_TRUE(d.wasAccepted());
    }
    {
        SaveChanges d;
        d.show();
        d.setFocus();
        // Keypad Enter also presses Save and closes the dialog.
        QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(d.save);
        EXPECT_FALSE(d.isVisible());
    }
    {
        // Return on a focused button presses that button.
        SaveChanges d;
        d.show();
        d.b_dont()->setFocus();
        // With Don't Save focused, Return presses it. The dialog is accepted with save false.
        QTest::keyClick(d.b_dont(), Qt::Key_Return);
        EXPECT_FALSE(d.save);
        EXPECT_TRUE(d.wasAccepted());
        EXPECT_FALSE(d.isVisible());
    }
    // Escape and Ctrl+period both close the dialog unaccepted, with save false.
    for (const auto& [key, mods] :
         {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Period, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        SaveChanges d;
        d.show();
        QTest::keyClick(&d, key, mods);
        EXPECT_FALSE(d.wasAccepted());
        EXPECT_FALSE(d.save);
        EXPECT_FALSE(d.isVisible());
    }
}

} // namespace
