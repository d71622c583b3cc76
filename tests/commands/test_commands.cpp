// The Database menu's commands on a shown document window.

#include "commandsfixture.h"

#include "app/menu.h"
#include "model/shownset.h"
#include "ui/entry/w_input.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QToolButton>
#include <functional>

using namespace commandstest;

namespace {

// Fixture for the Database menu commands. It builds a two-field document, sets which records are
// shown (`sel`) and which are highlighted, and reads back the list view and the status text.
class Commands : public WindowTest {
public:
    // n records "r<i>" with a number i % 3 in field 2, all shown.
    void open(int n, int page = 0) {
        // Record i is "r<i>" with N = i % 3. For n = 5 the N column reads 1, 2, 0, 1, 2.
        QList<QStringList> rows;
        for (int i = 1; i <= n; ++i)
            rows << QStringList{QStringLiteral("r%1").arg(i), QString::number(i % 3)};
        makeBase({"Name", "N"}, rows);
        show(page);
    }
    void showOnly(std::initializer_list<qint64> numbers) {
        // `sel` is cleared and refilled in the order given, so the list shows records in that
        // order. An empty list leaves nothing shown.
        w->base()->sel.clear();
        for (qint64 n : numbers)
            w->base()->sel.append(n);
    }
    // Takes record numbers, not positions. A record can be highlighted without being in `sel`, as
    // the delete test does with record 5.
    void highlight(std::initializer_list<qint64> numbers) {
        for (qint64 n : numbers)
            w->base()->record[n]->doselect();
    }
    // Looks the table up by object name, so it is null if no child of that name exists.
    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    // The tests below check only the "Current: n" ending of this text.
    QString status() const { return w->Status()->text(); }
};

// 6.104's cases through the window: what is shown, what is highlighted, the
// current row, the refreshed list and the unchanged document.
TEST_F(Commands, ShownSetCommands) {
    // `shown` and `lit` hold record numbers, while `cr`, `expectLit` and `expectCr` hold positions
    // in the shown list. Example: shown {5, 3, 1} with lit {5, 1, 2} and cr 1 makes record 5
    // current. Show selection then lists r1, r2, r5 in storage order, all lit, with r5 current at
    // position 3.
    struct Case {
        const char* name;
        std::initializer_list<qint64> shown;
        std::initializer_list<qint64> lit;
        qint64 cr;
        std::function<bool(w_Base&)> command;
        QStringList expectShown;
        QList<qint64> expectLit; // positions
        qint64 expectCr;
    };
    const QStringList all{"r1", "r2", "r3", "r4", "r5"};
    const Case cases[] = {
        {"show all after a subset",
         {4, 2},
         {2},
         1,
         [](w_Base& b) { return b.actions().DatabaseShowAll_Action(); },
         all,
         {2},
         2},
        {"show selection in storage order",
         {5, 3, 1},
         {5, 1, 2},
         1,
         [](w_Base& b) { return b.actions().DatabaseShowSelection_Action(); },
         {"r1", "r2", "r5"},
         {1, 2, 3},
         3},
        {"show selection with nothing highlighted",
         {1, 2},
         {},
         1,
         [](w_Base& b) { return b.actions().DatabaseShowSelection_Action(); },
         {},
         {},
         0},
        {"hide positions 2 and 3",
         {1, 2, 3, 4, 5},
         {2, 3},
         2,
         [](w_Base& b) { return b.actions().DatabaseHideSelection_Action(); },
         {"r1", "r4", "r5"},
         {},
         0},
        {"hide with nothing highlighted",
         {1, 2, 3},
         {},
         2,
         [](w_Base& b) { return b.actions().DatabaseHideSelection_Action(); },
         {"r1", "r2", "r3"},
         {},
         0},
        {"invert: the current record loses its highlight, two others are lit",
         {1, 2, 3},
         {2},
         3,
         [](w_Base& b) { return b.actions().DatabaseInvertSelection_Action(); },
         {"r1", "r2", "r3"},
         {1, 3},
         0},
        {"invert: the one record lit is current",
         {1, 2, 3},
         {1, 2},
         1,
         [](w_Base& b) { return b.actions().DatabaseInvertSelection_Action(); },
         {"r1", "r2", "r3"},
         {3},
         3},
        {"invert with nothing shown",
         {},
         {2},
         0,
         [](w_Base& b) { return b.actions().DatabaseInvertSelection_Action(); },
         {},
         {},
         0},
    };
    // Each case restarts and reopens five records, so no shown set, highlight or current row
    // carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        open(5);
        showOnly(c.shown);
        highlight(c.lit);
        // The record at c.cr was clicked last; it is current if highlighted.
        shownset::chooseCurrent(*w->base(), c.cr);
        // `sel` and the highlights were changed directly, so the page is rebuilt from the base
        // before the command runs.
        w->initPage();
        // Every command in this table is expected to return false.
        EXPECT_FALSE(c.command(*w));
        EXPECT_EQ(shownColumn(1), c.expectShown);
        EXPECT_EQ(highlightedPositions(), c.expectLit);
        EXPECT_EQ(w->base()->CrGet(), c.expectCr);
        // The view's row count must follow the new shown set, which proves the list was refreshed
        // and not just the base.
        EXPECT_EQ(list()->model()->rowCount(), c.expectShown.size());
        EXPECT_TRUE(status().endsWith(QStringLiteral("Current: %1").arg(c.expectCr)))
            << status().toStdString();
        // Changing what is shown or highlighted must not mark the document modified or show any
        // message.
        EXPECT_FALSE(w->document().isModified());
        EXPECT_TRUE(ui.messages.isEmpty());
    }
}

// With six records only "r1" contains "r1", since there is no "r10". Two backspaces empty the
// filter, which brings back all six with no current row.
TEST_F(Commands, EmptyingTheFilterShowsAll) {
    open(6);
    QTest::keyClicks(w->listPage().e_filter(), QStringLiteral("r1"));
    EXPECT_EQ(shownColumn(1), QStringList{"r1"});
    QTest::keyClick(w->listPage().e_filter(), Qt::Key_Backspace);
    QTest::keyClick(w->listPage().e_filter(), Qt::Key_Backspace);
    EXPECT_EQ(w->base()->sel.count(), 6);
    EXPECT_EQ(list()->model()->rowCount(), 6);
    EXPECT_EQ(w->base()->CrGet(), 0);
}

// The menu item and the list's minus button run the same scenario and must behave alike.
TEST_F(Commands, DeleteAsksAndMinusEqualsTheMenu) {
    struct Case {
        const char* name;
        std::function<void(Commands&)> press;
    };
    const Case cases[] = {
        {"menu", [](Commands& t) { t.w->actions().DatabaseDeleteSelection_Action(); }},
        {"minus button",
         [](Commands& t) { QTest::mouseClick(t.w->listPage().bDeleteRecord(), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing highlighted among the shown records: the message only.
        restart();
        open(5);
        showOnly({1, 2, 3});
        highlight({5});
        w->initPage();
        c.press(*this);
        EXPECT_EQ(ui.messages, QStringList{"There are no selected records."});
        EXPECT_EQ(w->base()->record.count(), 5);
        EXPECT_FALSE(w->document().isModified());

        // A declined question changes nothing.
        highlight({2});
        w->base()->CrSet(2);
        QString asked;
        // The script records the question and cancels the YesNo dialog, so the record count and
        // current row 2 stay.
        ui.modalScripts.push_back([&](QWidget* d) {
            auto* q = qobject_cast<YesNo*>(d);
            asked = q->st_question()->text();
            q->b_cancel()->click();
        });
        c.press(*this);
        EXPECT_EQ(asked, "Are you sure you want to delete all selected records?");
        EXPECT_EQ(w->base()->record.count(), 5);
        EXPECT_EQ(w->base()->CrGet(), 2);
        EXPECT_FALSE(w->document().isModified());

        // Now records 2 (shown) and 5 (hidden) are highlighted. Only record 2 is deleted, leaving
        // r1, r3, r4, r5 in storage and r1, r3 shown.
        answerQuestion(true);
        c.press(*this);
        EXPECT_EQ(column(1), (QStringList{"r1", "r3", "r4", "r5"}));
        EXPECT_EQ(shownColumn(1), (QStringList{"r1", "r3"}));
        EXPECT_TRUE(w->document().isModified());
    }
}

// Shown {2, 5, 7} with current position 2 means record 5 is duplicated. The copy becomes record 11
// and is appended as shown position 4. It alone is highlighted among the shown records and becomes
// current, which is table row 3 counting from 0. Hidden record 9 keeps its highlight.
TEST_F(Commands, DuplicateInAFoundSubset) {
    open(10);
    showOnly({2, 5, 7});
    highlight({5, 9});
    w->base()->CrSet(2);
    w->initPage();
    EXPECT_FALSE(w->actions().DatabaseDuplicateRecord_Action());
    ASSERT_EQ(w->base()->record.count(), 11);
    EXPECT_EQ(shownColumn(1), (QStringList{"r2", "r5", "r7", "r5"}));
    EXPECT_EQ(highlightedPositions(), QList<qint64>{4});
    EXPECT_TRUE(w->base()->record[9]->sel()) << "not shown: keeps its highlight";
    EXPECT_EQ(w->base()->CrGet(), 4);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(list()->model()->rowCount(), 4);
    EXPECT_TRUE(list()->selectionModel()->isRowSelected(3, {}));
}

// 0, a position past the three shown (4), and a record number (9) all fail with the same message
// and add no record.
TEST_F(Commands, DuplicateNeedsAPositionOfTheShownSet) {
    for (qint64 cr : {0, 4, 9}) {
        SCOPED_TRACE(cr);
        restart();
        open(10);
        showOnly({2, 5, 7});
        w->base()->CrSet(cr); // after the entry window cr may hold a record number
        w->actions().DatabaseDuplicateRecord_Action();
        EXPECT_EQ(ui.messages, QStringList{"Can't duplicate: No record selected."});
        EXPECT_EQ(w->base()->record.count(), 10);
        EXPECT_FALSE(w->document().isModified());
    }
}

// Every Database shortcut on the shown window reaches its command.
TEST_F(Commands, ShortcutsReachTheirCommands) {
    // The registry builds the menu bar for `w`. The window must be active and be the registry's
    // target before any shortcut can reach its command.
    Menu_();
    registry.buildMenuBar(w);
    open(4);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(registry.target(), w);

    highlight({2});
    w->initPage();
    // The steps share state: invert lights 1, 3 and 4, so the following hide leaves only r2 shown.
    QTest::keyClick(w, Qt::Key_4, Qt::ControlModifier); // invert
    EXPECT_EQ(highlightedPositions(), (QList<qint64>{1, 3, 4}));
    QTest::keyClick(w, Qt::Key_3, Qt::ControlModifier); // hide
    EXPECT_EQ(shownColumn(1), QStringList{"r2"});
    QTest::keyClick(w, Qt::Key_1, Qt::ControlModifier); // show all
    EXPECT_EQ(w->base()->sel.count(), 4);
    highlight({3});
    QTest::keyClick(w, Qt::Key_2, Qt::ControlModifier); // show selection
    EXPECT_EQ(shownColumn(1), QStringList{"r3"});

    // The declined question only proves that Ctrl+D opened the YesNo dialog.
    answerQuestion(false);
    QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier); // delete asks
    EXPECT_EQ(ui.modalShown.last(), "YesNo");

    // With r3 the only shown record, position 1 is record 3, so duplicating makes record 5.
    w->base()->CrSet(1);
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier); // duplicate
    EXPECT_EQ(w->base()->record.count(), 5);

    // Find and Sort open their dialogs; scripts cancel them.
    ui.modalScripts.push_back([](QWidget* d) { d->close(); });
    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ui.modalShown.last(), "w_Search");
    ui.modalScripts.push_back([](QWidget* d) { d->close(); });
    QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(ui.modalShown.last(), "Sortwindow");

    // New record opens the entry window for a new record; its script
    // cancels, and the copy, highlighted alone, stays current.
    ui.modalScripts.push_back([](QWidget* d) {
        auto* in = qobject_cast<w_Input*>(d);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->recordNo(), 0);
        d->close();
    });
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ui.modalShown.last(), "w_Input");
    EXPECT_EQ(w->base()->record.count(), 5);
    EXPECT_EQ(w->base()->CrGet(), 2);
    // An empty queue shows that every queued script was used, so each shortcut opened its dialog.
    EXPECT_TRUE(ui.modalScripts.empty());
}

} // namespace
