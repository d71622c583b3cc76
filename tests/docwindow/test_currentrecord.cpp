// The current record is a record, one of the highlighted ones, or none:
// after every step the status line's "Current", Duplicate record and the
// next double-click act on the record the user sees highlighted. Real clicks
// and keys on a shown window.

#include "ui/commands/sortwindow.h"
#include "ui/commands/w_search.h"
#include "ui/commands/w_setvalue.h"
#include "ui/docwindow/layoutcanvas.h"
#include "ui/docwindow/w_base.h"
#include "ui/entry/w_input.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUndoCommand>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const QString noRecord = QStringLiteral("Can't duplicate: No record selected.");
const QString several =
    QStringLiteral("Can't duplicate: Several records are selected. Select the one to duplicate.");

enum class Move { First, Prev, Next, Last };
enum class End { Ok, Cancel, Escape, Return };

class CurrentRecord : public testsupport::WindowTest {
public:
    w_Base* w = nullptr;

    // Name / Kind: Ann fruit, Bob veg, Cyd fruit, Dan nut, Eve veg, Fay fruit,
    // then "N7" ... up to `records`; the window 600 x 440 with the menu bar.
    void start(int records = 6) {
        // One window at a time: the closed ones would slow every look at the
        // application's windows.
        delete w;
        w = newWindow();
        showFruit(*w, records);
    }

    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    QPoint rowPoint(int row) const {
        list()->scrollTo(list()->model()->index(row, 0));
        return list()->visualRect(list()->model()->index(row, 0)).center();
    }
    void toList() {
        if (w->TabPanel1()->currentIndex() != w_Base::ListPage)
            w->TabPanel1()->setCurrentIndex(w_Base::ListPage);
    }
    void clickRow(int row, Qt::KeyboardModifiers m = {}) {
        toList();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, m, rowPoint(row));
    }
    // A key of the menu bar, pressed in the list.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        toList();
        list()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(list(), k, m);
    }
    // A click in the layout view's detail band at row `row` from the top
    // (scrolled to the first record), or in its head band for -1.
    void clickInLayoutView(int row, bool extend = false) {
        w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
        w->layoutPage().s_y()->setValue(0);
        const LayoutRef l = w->currentLayout();
        ASSERT_TRUE(l && l->detailheight > 0);
        const int y = row < 0 ? int(l->headheight / 2)
                              : int(l->headheight + l->detailheight * row + l->detailheight / 2);
        // Far from any click before: no double click.
        ui.tick += 10000;
        ui.mods.control = extend;
        QTest::mouseClick(w->layoutPage().layoutCanvas(), Qt::LeftButton, {}, QPoint(50, y));
        ui.mods.control = false;
        ui.tick += 10000;
    }

    const Zelvobase& db() const { return *w->base(); }
    QString name(qint64 position) const { return db().record[db().sel[position]]->valueString(1); }
    // Rows (from 0) of the highlighted shown records.
    QList<int> highlightedRows() const {
        QList<int> rows;
        for (qint64 i = 1; i <= db().sel.count(); ++i)
            if (db().record[db().sel[i]]->sel()) rows << int(i - 1);
        return rows;
    }
    QString statusCurrent() const {
        return w->Status()->text().section(QStringLiteral("Current: "), 1);
    }

    void sort(bool descending) {
        ui.modalScripts.push_back([descending](QWidget* d) {
            auto* s = qobject_cast<Sortwindow*>(d);
            ASSERT_NE(s, nullptr);
            s->p_field(0)->setCurrentIndex(0);
            (descending ? s->descending() : s->ascending())->setChecked(true);
            s->b_ok()->click();
        });
        key(Qt::Key_R);
    }
    // Find with one condition on field `field` (0: Name, 1: Kind).
    void find(int field, const QString& comparator, const QString& text) {
        ui.modalScripts.push_back([=](QWidget* d) {
            auto* s = qobject_cast<w_Search*>(d);
            ASSERT_NE(s, nullptr);
            s->p_Field1()->setCurrentIndex(field);
            s->p_Comparator1()->setCurrentIndex(s->p_Comparator1()->findText(comparator));
            ASSERT_EQ(s->p_Comparator1()->currentText(), comparator);
            s->EditField1()->setText(text);
            s->bSearch()->click();
        });
        key(Qt::Key_F);
    }
    // Set value: Kind of the shown records becomes `text`. A step too large
    // for the history is confirmed.
    void setKind(const QString& text) {
        ui.dialogAnswers.push_back(platform::DialogButton::Action);
        setValueOfShown(2, text);
        ui.dialogAnswers.clear();
    }
    void typeFilter(const QString& text) {
        toList();
        QLineEdit* box = w->listPage().e_filter();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    void clearFilter() {
        toList();
        QLineEdit* box = w->listPage().e_filter();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        while (!box->text().isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
    }
    // Delete…, answered "Do it!" when it asks.
    void deleteHighlighted() {
        const bool asks = !highlightedRows().isEmpty();
        if (asks) answerQuestion(true);
        key(Qt::Key_D);
        if (!asks) {
            EXPECT_EQ(ui.messages, QStringList{"There are no selected records."});
            ui.messages.clear();
        }
    }
    // A double click on the list's row, then the entry window's moves and
    // its end; typed: a new Kind typed before OK.
    void openInEntry(int row, const std::vector<Move>& moves, End end, const QString& typed = {}) {
        ui.modalScripts.push_back([=](QWidget* d) {
            auto* in = qobject_cast<w_Input*>(d);
            ASSERT_NE(in, nullptr);
            in->show();
            in->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(in));
            for (Move m : moves)
                QTest::mouseClick(m == Move::First  ? in->bFirst()
                                  : m == Move::Prev ? in->bPrev()
                                  : m == Move::Next ? in->bNext()
                                                    : in->bLast(),
                                  Qt::LeftButton);
            if (!typed.isEmpty()) {
                QTest::mouseClick(in->Field(1), Qt::LeftButton);
                in->Field(1)->selectAll();
                QTest::keyClicks(in->Field(1), typed);
            }
            if (end == End::Ok)
                QTest::mouseClick(in->bOK(), Qt::LeftButton);
            else if (end == End::Cancel)
                QTest::mouseClick(in->bCancel(), Qt::LeftButton);
            else
                QTest::keyClick(in->focusWidget() ? in->focusWidget() : in,
                                end == End::Return ? Qt::Key_Return : Qt::Key_Escape);
        });
        toList();
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(row));
        EXPECT_TRUE(ui.modalScripts.empty()) << "the entry window did not open";
        ui.modalScripts.clear();
    }
    // The dialog that `open` brings up, closed by Escape.
    void cancelDialog(const std::function<void()>& open) {
        ui.modalScripts.push_back([](QWidget* d) {
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
        });
        open();
        EXPECT_TRUE(ui.modalScripts.empty()) << "the dialog did not open";
        ui.modalScripts.clear();
    }
    // A click on the tab of the window's page `page`.
    void clickTab(int page) {
        QTabBar* bar = w->TabPanel1()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        ASSERT_EQ(w->TabPanel1()->currentIndex(), page);
    }
    // New record: a record named `typed` (OK), then the next window of the
    // series Escaped; with nothing typed the first window is Escaped.
    void newRecord(const QString& typed = {}) {
        ui.modalScripts.push_back([typed](QWidget* d) {
            auto* in = qobject_cast<w_Input*>(d);
            ASSERT_NE(in, nullptr);
            in->show();
            in->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(in));
            if (typed.isEmpty()) {
                QTest::keyClick(in->focusWidget() ? in->focusWidget() : in, Qt::Key_Escape);
                return;
            }
            QTest::mouseClick(in->Field(0), Qt::LeftButton);
            QTest::keyClicks(in->Field(0), typed);
            QTest::mouseClick(in->bOK(), Qt::LeftButton);
        });
        if (!typed.isEmpty())
            ui.modalScripts.push_back([](QWidget* d) {
                QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
            });
        key(Qt::Key_N);
        EXPECT_TRUE(ui.modalScripts.empty()) << "the entry window did not open";
        ui.modalScripts.clear();
    }
    // Database > Duplicate record…: the name of the copy, or the message.
    QString duplicate() {
        ui.messages.clear();
        const qint64 before = db().record.count();
        key(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        if (db().record.count() == before + 1) {
            EXPECT_TRUE(ui.messages.isEmpty());
            return db().record[before + 1]->valueString(1);
        }
        EXPECT_EQ(db().record.count(), before);
        const QString said = ui.messages.join(u'|');
        ui.messages.clear();
        return said;
    }
    // Database > Serialnumber…: Kind of the shown records numbered from 1.
    void serialNumbers() {
        ui.modalScripts.push_back([](QWidget* d) {
            auto* s = qobject_cast<w_serial*>(d);
            ASSERT_NE(s, nullptr);
            s->p_field()->setCurrentIndex(1);
            s->e_start()->setText(QStringLiteral("1"));
            s->b_OK()->click();
        });
        openSerialNumbers();
        EXPECT_TRUE(ui.modalScripts.empty()) << "Serial numbers did not ask";
    }
    // Database > Serialnumber…, which has no key.
    void openSerialNumbers() {
        registry.item(QStringLiteral("DatabaseSerialNumber"))->action()->trigger();
    }
    // The names of the shown records, row by row.
    QStringList shownNames() const {
        QStringList names;
        for (qint64 p = 1; p <= db().sel.count(); ++p)
            names << name(p);
        return names;
    }
    // The names of the rows first..last (either way round).
    QStringList namesOfRows(int first, int last) const {
        QStringList names;
        for (int r = std::min(first, last); r <= std::max(first, last); ++r)
            names << name(r + 1);
        return names;
    }
    QStringList highlightedNames() const {
        QStringList names;
        for (int row : highlightedRows())
            names << name(row + 1);
        return names;
    }
};

// After a click on Bob (and some Ctrl+clicks), each step leaves the current
// record one of the highlighted ones: the status line names it and Duplicate
// copies it, or says why it copies none.
TEST_F(CurrentRecord, DuplicateCopiesTheHighlightedRecordAfterEveryStep) {
    using Step = std::function<void(CurrentRecord&)>;
    const struct Case {
        const char* name;
        std::vector<int> ctrlClicks; // rows Ctrl+clicked after the click on Bob
        Step step;
        QList<int> highlighted; // rows
        int current;            // the status line's position; 0 for none
        QString duplicates;     // the copy's name, or the message
    } cases[] = {
        {"New record ended by Escape", {}, [](CurrentRecord& t) { t.newRecord(); }, {1}, 2, "Bob"},
        {"a new record made", {}, [](CurrentRecord& t) { t.newRecord("Gus"); }, {1}, 2, "Bob"},
        {"sort of every record, descending",
         {},
         [](CurrentRecord& t) { t.sort(true); },
         {4},
         5,
         "Bob"},
        {"Show all", {}, [](CurrentRecord& t) { t.key(Qt::Key_1); }, {1}, 2, "Bob"},
        {"Show selection", {}, [](CurrentRecord& t) { t.key(Qt::Key_2); }, {0}, 1, "Bob"},
        {"Hide selection", {}, [](CurrentRecord& t) { t.key(Qt::Key_3); }, {}, 0, noRecord},
        {"Invert selection",
         {},
         [](CurrentRecord& t) { t.key(Qt::Key_4); },
         {0, 2, 3, 4, 5},
         0,
         several},
        {"Invert selection twice",
         {},
         [](CurrentRecord& t) {
             t.key(Qt::Key_4);
             t.key(Qt::Key_4);
         },
         {1},
         2,
         "Bob"},
        {"Find Name # Ann",
         {},
         [](CurrentRecord& t) { t.find(0, QStringLiteral("#"), QStringLiteral("Ann")); },
         {},
         0,
         noRecord},
        {"the filter", {}, [](CurrentRecord& t) { t.typeFilter("fruit"); }, {}, 0, noRecord},
        {"Delete, then Undo",
         {},
         [](CurrentRecord& t) {
             t.deleteHighlighted();
             t.key(Qt::Key_Z);
         },
         {1},
         2,
         "Bob"},
        {"Duplicate, then Undo",
         {},
         [](CurrentRecord& t) {
             EXPECT_EQ(t.duplicate(), "Bob");
             t.key(Qt::Key_Z);
         },
         {1},
         2,
         "Bob"},
        {"Layoutview and back",
         {},
         [](CurrentRecord& t) {
             t.w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
             t.toList();
         },
         {1},
         2,
         "Bob"},
        {"Set value", {}, [](CurrentRecord& t) { t.setKind("root"); }, {1}, 2, "Bob"},
        {"the entry window on Dan ended by Escape",
         {},
         [](CurrentRecord& t) { t.openInEntry(3, {}, End::Escape); },
         {3},
         4,
         "Dan"},
        {"the entry window on Dan, >, OK",
         {},
         [](CurrentRecord& t) { t.openInEntry(3, {Move::Next}, End::Ok); },
         {4},
         5,
         "Eve"},
        {"a click in the layout view on Cyd",
         {},
         [](CurrentRecord& t) { t.clickInLayoutView(2); },
         {2},
         3,
         "Cyd"},
        {"a click in the layout view's head band",
         {},
         [](CurrentRecord& t) { t.clickInLayoutView(-1); },
         {},
         0,
         noRecord},
        // Two highlighted: the one clicked last is current.
        {"Ctrl+click on Dan", {3}, [](CurrentRecord&) {}, {1, 3}, 4, "Dan"},
        {"Ctrl+click on Dan and Dan again", {3, 3}, [](CurrentRecord&) {}, {1}, 2, "Bob"},
        {"Ctrl+click on Dan, Bob again", {3, 1}, [](CurrentRecord&) {}, {3}, 4, "Dan"},
        {"Ctrl+click on Dan, sort descending",
         {3},
         [](CurrentRecord& t) { t.sort(true); },
         {2, 4},
         3,
         "Dan"},
        {"Ctrl+click on Dan, Show selection",
         {3},
         [](CurrentRecord& t) { t.key(Qt::Key_2); },
         {0, 1},
         2,
         "Dan"},
        {"Ctrl+click on Dan, Invert selection",
         {3},
         [](CurrentRecord& t) { t.key(Qt::Key_4); },
         {0, 2, 4, 5},
         0,
         several},
        {"Ctrl+click on Dan, Ctrl+click in the layout view on Eve",
         {3},
         [](CurrentRecord& t) { t.clickInLayoutView(4, true); },
         {1, 3, 4},
         5,
         "Eve"},
        {"Ctrl+click on Dan, Delete, Undo",
         {3},
         [](CurrentRecord& t) {
             t.deleteHighlighted();
             t.key(Qt::Key_Z);
         },
         {1, 3},
         4,
         "Dan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        ASSERT_FALSE(HasFatalFailure());
        clickRow(1);
        ASSERT_EQ(highlightedRows(), QList<int>{1});
        ASSERT_EQ(statusCurrent(), "2");
        for (int row : c.ctrlClicks)
            clickRow(row, Qt::ControlModifier);
        c.step(*this);
        toList();
        EXPECT_EQ(highlightedRows(), c.highlighted);
        EXPECT_EQ(w->base()->CrGet(), c.current);
        EXPECT_EQ(statusCurrent(), QString::number(c.current));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        ui.messages.clear();

        const qint64 records = db().record.count();
        EXPECT_EQ(duplicate(), c.duplicates);
        if (db().record.count() > records) {
            // The copy alone is highlighted and current, at the end of the list.
            EXPECT_EQ(highlightedRows(), QList<int>{int(db().sel.count() - 1)});
            EXPECT_EQ(statusCurrent(), QString::number(db().sel.count()));
        }
        EXPECT_TRUE(ui.modalScripts.empty());
        ui.modalScripts.clear();
        w->hide();
    }
}

// After every step the keys and Shift+click go on from the record the user
// sees current; with none current from the first highlighted record, and
// with none highlighted from before the first row. Each step (after a click
// on Bob) is followed by Down, Up, Shift+click, Shift+Down or Ctrl+A, and
// Duplicate then copies the record they leave current.
TEST_F(CurrentRecord, TheKeysAndShiftClickGoOnFromTheCurrentRecordAfterEveryStep) {
    using Step = std::function<void(CurrentRecord&)>;
    const auto undo = [](CurrentRecord& t) { t.key(Qt::Key_Z); };
    const auto redo = [](CurrentRecord& t) {
        t.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    };
    const struct Case {
        const char* name;
        Step step;
        QString current; // the current record's name; empty for none
        int focus;       // the row the keys go on from; -1 for none
    } cases[] = {
        {"the click alone", [](CurrentRecord&) {}, "Bob", 1},
        {"sort descending", [](CurrentRecord& t) { t.sort(true); }, "Bob", 4},
        {"sort descending, Ctrl+A",
         [](CurrentRecord& t) {
             t.sort(true);
             t.key(Qt::Key_A);
         },
         "Bob", 4},
        // Ctrl+A is a step of its own: the keys go on from the current
        // record, not from the row Ctrl+Down reached.
        {"Ctrl+Down, Ctrl+A",
         [](CurrentRecord& t) {
             t.key(Qt::Key_Down);
             t.key(Qt::Key_A);
         },
         "Bob", 1},
        {"sort descending, Undo",
         [&](CurrentRecord& t) {
             t.sort(true);
             undo(t);
         },
         "Bob", 1},
        {"sort descending, Undo, Redo",
         [&](CurrentRecord& t) {
             t.sort(true);
             undo(t);
             redo(t);
         },
         "Bob", 4},
        {"Show all", [](CurrentRecord& t) { t.key(Qt::Key_1); }, "Bob", 1},
        {"Show selection", [](CurrentRecord& t) { t.key(Qt::Key_2); }, "Bob", 0},
        {"Show selection, Show all",
         [](CurrentRecord& t) {
             t.key(Qt::Key_2);
             t.key(Qt::Key_1);
         },
         "Bob", 1},
        {"Hide selection", [](CurrentRecord& t) { t.key(Qt::Key_3); }, "", -1},
        {"Invert selection", [](CurrentRecord& t) { t.key(Qt::Key_4); }, "", 0},
        // Ctrl+A keeps none current: Bob, chosen before Invert, does not come
        // back, neither now nor by a later step.
        {"Invert selection, Ctrl+A",
         [](CurrentRecord& t) {
             t.key(Qt::Key_4);
             t.key(Qt::Key_A);
         },
         "", 0},
        {"Invert selection, Ctrl+A, sort descending",
         [](CurrentRecord& t) {
             t.key(Qt::Key_4);
             t.key(Qt::Key_A);
             t.sort(true);
         },
         "", 0},
        {"Invert selection twice",
         [](CurrentRecord& t) {
             t.key(Qt::Key_4);
             t.key(Qt::Key_4);
         },
         "Bob", 1},
        {"Find Name # Ann",
         [](CurrentRecord& t) { t.find(0, QStringLiteral("#"), QStringLiteral("Ann")); }, "", -1},
        {"Find Name # Ann, Ctrl+A",
         [](CurrentRecord& t) {
             t.find(0, QStringLiteral("#"), QStringLiteral("Ann"));
             t.key(Qt::Key_A);
         },
         "", 0},
        {"the filter", [](CurrentRecord& t) { t.typeFilter("fruit"); }, "", -1},
        {"Delete", [](CurrentRecord& t) { t.deleteHighlighted(); }, "", -1},
        {"Delete, Undo",
         [&](CurrentRecord& t) {
             t.deleteHighlighted();
             undo(t);
         },
         "Bob", 1},
        {"Delete, Undo, Redo",
         [&](CurrentRecord& t) {
             t.deleteHighlighted();
             undo(t);
             redo(t);
         },
         "", -1},
        {"Duplicate", [](CurrentRecord& t) { EXPECT_EQ(t.duplicate(), "Bob"); }, "Bob", 6},
        {"Duplicate, Undo",
         [&](CurrentRecord& t) {
             EXPECT_EQ(t.duplicate(), "Bob");
             undo(t);
         },
         "Bob", 1},
        {"Duplicate, Undo, Redo",
         [&](CurrentRecord& t) {
             EXPECT_EQ(t.duplicate(), "Bob");
             undo(t);
             redo(t);
         },
         "Bob", 6},
        {"New record made", [](CurrentRecord& t) { t.newRecord("Gus"); }, "Bob", 1},
        {"New record made, Undo, Redo",
         [&](CurrentRecord& t) {
             t.newRecord("Gus");
             undo(t);
             redo(t);
         },
         "Bob", 1},
        {"New record ended by Escape", [](CurrentRecord& t) { t.newRecord(); }, "Bob", 1},
        {"Set value", [](CurrentRecord& t) { t.setKind("root"); }, "Bob", 1},
        {"Set value, Undo",
         [&](CurrentRecord& t) {
             t.setKind("root");
             undo(t);
         },
         "Bob", 1},
        {"Set value, Undo, Redo",
         [&](CurrentRecord& t) {
             t.setKind("root");
             undo(t);
             redo(t);
         },
         "Bob", 1},
        {"Serial numbers", [](CurrentRecord& t) { t.serialNumbers(); }, "Bob", 1},
        {"Serial numbers, Undo, Redo",
         [&](CurrentRecord& t) {
             t.serialNumbers();
             undo(t);
             redo(t);
         },
         "Bob", 1},
        {"the entry window on Dan ended by Escape",
         [](CurrentRecord& t) { t.openInEntry(3, {}, End::Escape); }, "Dan", 3},
        {"the entry window on Dan, >, OK",
         [](CurrentRecord& t) { t.openInEntry(3, {Move::Next}, End::Ok); }, "Eve", 4},
        {"the entry window on Dan, <, Cancel",
         [](CurrentRecord& t) { t.openInEntry(3, {Move::Prev}, End::Cancel); }, "Cyd", 2},
        {"the entry window on Dan, >|, Return",
         [](CurrentRecord& t) { t.openInEntry(3, {Move::Last}, End::Return); }, "Fay", 5},
        {"the entry window on Dan, |<, Escape",
         [](CurrentRecord& t) { t.openInEntry(3, {Move::First}, End::Escape); }, "Ann", 0},
        {"the entry window on Dan, >, typing, OK, Undo",
         [&](CurrentRecord& t) {
             t.openInEntry(3, {Move::Next}, End::Ok, QStringLiteral("root"));
             undo(t);
         },
         "Eve", 4},
        {"the entry window on Dan, >, typing, OK, Undo, Redo",
         [&](CurrentRecord& t) {
             t.openInEntry(3, {Move::Next}, End::Ok, QStringLiteral("root"));
             undo(t);
             redo(t);
         },
         "Eve", 4},
        {"a click in the layout view on Eve", [](CurrentRecord& t) { t.clickInLayoutView(4); },
         "Eve", 4},
        {"a click in the layout view's head band",
         [](CurrentRecord& t) { t.clickInLayoutView(-1); }, "", -1},
        {"the layout view and back",
         [](CurrentRecord& t) { t.w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage); }, "Bob", 1},
        {"the layout view and back by clicks on the tabs",
         [](CurrentRecord& t) {
             t.clickTab(w_Base::LayoutPage);
             t.clickTab(w_Base::ListPage);
         },
         "Bob", 1},
        {"a Ctrl+click in the layout view on Eve",
         [](CurrentRecord& t) { t.clickInLayoutView(4, true); }, "Eve", 4},
        {"Ctrl+click on Dan, Show selection",
         [](CurrentRecord& t) {
             t.clickRow(3, Qt::ControlModifier);
             t.key(Qt::Key_2);
         },
         "Dan", 1},
        // None current, the first highlighted record below the first row.
        {"Ctrl+click on Ann, Invert selection",
         [](CurrentRecord& t) {
             t.clickRow(0, Qt::ControlModifier);
             t.key(Qt::Key_4);
         },
         "", 2},
        {"Sort ended by Escape",
         [](CurrentRecord& t) { t.cancelDialog([&] { t.key(Qt::Key_R); }); }, "Bob", 1},
        {"Serial numbers ended by Escape",
         [](CurrentRecord& t) {
             t.cancelDialog([&] { t.openSerialNumbers(); });
         },
         "Bob", 1},
        {"Ctrl+click on Dan, sort descending",
         [](CurrentRecord& t) {
             t.clickRow(3, Qt::ControlModifier);
             t.sort(true);
         },
         "Dan", 2},
        {"Ctrl+click on Dan, Invert selection",
         [](CurrentRecord& t) {
             t.clickRow(3, Qt::ControlModifier);
             t.key(Qt::Key_4);
         },
         "", 0},
        {"Ctrl+click on Dan, Invert selection, Ctrl+A",
         [](CurrentRecord& t) {
             t.clickRow(3, Qt::ControlModifier);
             t.key(Qt::Key_4);
             t.key(Qt::Key_A);
         },
         "", 0},
        {"Ctrl+click on Dan, Delete, Undo",
         [&](CurrentRecord& t) {
             t.clickRow(3, Qt::ControlModifier);
             t.deleteHighlighted();
             undo(t);
         },
         "Dan", 3},
    };
    enum class Then { Down, Up, ShiftClick, ShiftDown, CtrlA };
    const std::pair<Then, const char*> thens[] = {{Then::Down, "Down"},
                                                  {Then::Up, "Up"},
                                                  {Then::ShiftClick, "Shift+click"},
                                                  {Then::ShiftDown, "Shift+Down"},
                                                  {Then::CtrlA, "Ctrl+A"}};
    for (const Case& c : cases) {
        for (const auto& [then, thenName] : thens) {
            SCOPED_TRACE(testing::Message() << c.name << ", then " << thenName);
            start();
            ASSERT_FALSE(HasFatalFailure());
            clickRow(1);
            c.step(*this);
            toList();
            const QStringList rows = shownNames();
            const int n = int(rows.size());
            ASSERT_LT(c.focus, n);
            ASSERT_EQ((db().CrGet() > 0 ? name(db().CrGet()) : QString()).toStdString(),
                      c.current.toStdString());
            // What the list shows a person: the rows the next key starts from.
            QStringList highlighted = highlightedNames();
            QString current = c.current;
            const int a = c.focus;
            const auto moveTo = [&](int row, int from) {
                // A key at the end of the rows moves nothing.
                if (row == from) return;
                highlighted = QStringList{rows[row]};
                current = rows[row];
            };
            switch (then) {
            case Then::Down:
                key(Qt::Key_Down, Qt::NoModifier);
                moveTo(a < 0 ? 0 : std::min(a + 1, n - 1), a);
                break;
            case Then::Up:
                key(Qt::Key_Up, Qt::NoModifier);
                moveTo(a < 0 ? 0 : std::max(a - 1, 0), a);
                break;
            case Then::ShiftClick: {
                const int to = a == n - 1 ? 0 : n - 1;
                clickRow(to, Qt::ShiftModifier);
                highlighted = namesOfRows(std::max(a, 0), to);
                current = rows[to];
                break;
            }
            case Then::ShiftDown: {
                key(Qt::Key_Down, Qt::ShiftModifier);
                const int from = std::max(a, 0);
                const int to = std::min(from + 1, n - 1);
                if (a < 0 || to != a) {
                    highlighted = namesOfRows(from, to);
                    current = rows[to];
                }
                break;
            }
            case Then::CtrlA:
                key(Qt::Key_A);
                highlighted = rows;
                // None current stays none, unless one row is all there is.
                if (current.isEmpty() && n == 1) current = rows[0];
                break;
            }
            EXPECT_EQ(highlightedNames().join(u' ').toStdString(),
                      highlighted.join(u' ').toStdString());
            EXPECT_EQ((w->base()->CrGet() > 0 ? name(w->base()->CrGet()) : QString()).toStdString(),
                      current.toStdString());
            EXPECT_EQ(duplicate().toStdString(), (!current.isEmpty()      ? current
                                                  : highlighted.isEmpty() ? noRecord
                                                                          : several)
                                                     .toStdString());
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
            ui.messages.clear();
            EXPECT_TRUE(ui.modalScripts.empty());
            ui.modalScripts.clear();
            w->hide();
        }
    }
}

// The paths as they were reported, on the six-record document and on one of
// 200: the highlight a key or Shift+click makes after a command, and what
// Delete and Duplicate then act on.
TEST_F(CurrentRecord, AfterACommandShiftClickAndTheKeysStartAtTheCurrentRecord) {
    const struct Case {
        const char* name;
        int records;
        std::function<void(CurrentRecord&)> steps;
        QStringList highlighted;
        QString current;
        // What Delete, answered "Do it!", leaves (the first three names);
        // empty: Duplicate, which copies the current record.
        QStringList left = {};
    } cases[] = {
        {"click Dan, Show all, Shift+click Fay, Delete",
         6,
         [](CurrentRecord& t) {
             t.clickRow(3);
             t.key(Qt::Key_1);
             t.clickRow(5, Qt::ShiftModifier);
         },
         {"Dan", "Eve", "Fay"},
         "Fay",
         {"Ann", "Bob", "Cyd"}},
        {"200 records: double-click N125, >, OK, Shift+click N130, Delete",
         200,
         [](CurrentRecord& t) {
             t.openInEntry(124, {Move::Next}, End::Ok);
             EXPECT_EQ(t.statusCurrent(), "126");
             t.clickRow(129, Qt::ShiftModifier);
         },
         {"N126", "N127", "N128", "N129", "N130"},
         "N130",
         {"Ann", "Bob", "Cyd"}},
        {"click Bob, sort descending, Down",
         6,
         [](CurrentRecord& t) {
             t.clickRow(1);
             t.sort(true);
             t.key(Qt::Key_Down, Qt::NoModifier);
         },
         {"Ann"},
         "Ann"},
        {"click Bob, Duplicate, Up",
         6,
         [](CurrentRecord& t) {
             t.clickRow(1);
             EXPECT_EQ(t.duplicate(), "Bob");
             t.key(Qt::Key_Up, Qt::NoModifier);
         },
         {"Fay"},
         "Fay"},
        {"click Bob, sort descending, Ctrl+A",
         6,
         [](CurrentRecord& t) {
             t.clickRow(1);
             t.sort(true);
             t.key(Qt::Key_A);
         },
         {"Fay", "Eve", "Dan", "Cyd", "Bob", "Ann"},
         "Bob"},
        {"double-click Bob, >, >, OK, Ctrl+A",
         6,
         [](CurrentRecord& t) {
             t.openInEntry(1, {Move::Next, Move::Next}, End::Ok);
             t.key(Qt::Key_A);
         },
         {"Ann", "Bob", "Cyd", "Dan", "Eve", "Fay"},
         "Dan"},
        {"click Bob, Ctrl+click Dan, Ctrl+Down",
         6,
         [](CurrentRecord& t) {
             t.clickRow(1);
             t.clickRow(3, Qt::ControlModifier);
             t.key(Qt::Key_Down);
         },
         {"Bob", "Dan"},
         "Dan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.records);
        ASSERT_FALSE(HasFatalFailure());
        c.steps(*this);
        EXPECT_EQ(highlightedNames(), c.highlighted);
        EXPECT_EQ(statusCurrent(), QString::number(shownNames().indexOf(c.current) + 1));
        if (c.left.isEmpty()) {
            EXPECT_EQ(duplicate(), c.current);
        } else {
            deleteHighlighted();
            EXPECT_EQ(db().record.count(), c.records - c.highlighted.size());
            EXPECT_EQ(shownNames().mid(0, 3), c.left);
            EXPECT_TRUE(highlightedNames().isEmpty());
        }
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        ui.messages.clear();
    }
}

// Ctrl with a moving key moves the list's focus without highlighting: the
// highlight and the current record stay, and Space or Ctrl+Space then adds
// the row reached. After a Ctrl+click too the keys go on from the row Ctrl
// reached, while the current record is the one the highlight leaves. Ctrl+A
// highlights every row and keeps the current record.
TEST_F(CurrentRecord, CtrlMovesTheFocusAloneAndCtrlAKeepsTheCurrentRecord) {
    const struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QStringList highlighted;
        QString current;
        int ctrlClick = -1; // a row Ctrl+clicked before the keys
    } cases[] = {
        {"Ctrl+Down", {{Qt::Key_Down, Qt::ControlModifier}}, {"Bob", "Dan"}, "Dan"},
        {"Ctrl+Up", {{Qt::Key_Up, Qt::ControlModifier}}, {"Bob", "Dan"}, "Dan"},
        {"Ctrl+Home", {{Qt::Key_Home, Qt::ControlModifier}}, {"Bob", "Dan"}, "Dan"},
        {"Ctrl+End", {{Qt::Key_End, Qt::ControlModifier}}, {"Bob", "Dan"}, "Dan"},
        {"Ctrl+Page Down", {{Qt::Key_PageDown, Qt::ControlModifier}}, {"Bob", "Dan"}, "Dan"},
        {"Ctrl+Shift+Down",
         {{Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier}},
         {"Bob", "Dan"},
         "Dan"},
        {"Ctrl+A",
         {{Qt::Key_A, Qt::ControlModifier}},
         {"Ann", "Bob", "Cyd", "Dan", "Eve", "Fay"},
         "Dan"},
        {"Ctrl+Down, Ctrl+Space",
         {{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Space, Qt::ControlModifier}},
         {"Bob", "Dan", "Eve"},
         "Eve"},
        {"Ctrl+End, Space",
         {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Space, Qt::NoModifier}},
         {"Bob", "Dan", "Fay"},
         "Fay"},
        {"Ctrl+Home, Down",
         {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Down, Qt::NoModifier}},
         {"Bob"},
         "Bob"},
        {"Ctrl+click Bob, taking him out", {}, {"Dan"}, "Dan", 1},
        {"Ctrl+click Bob, Down", {{Qt::Key_Down, Qt::NoModifier}}, {"Cyd"}, "Cyd", 1},
        {"Ctrl+click Bob, Shift+Down",
         {{Qt::Key_Down, Qt::ShiftModifier}},
         {"Bob", "Cyd", "Dan"},
         "Cyd",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        ASSERT_FALSE(HasFatalFailure());
        clickRow(1);
        clickRow(3, Qt::ControlModifier);
        if (c.ctrlClick >= 0) clickRow(c.ctrlClick, Qt::ControlModifier);
        for (const auto& [k, m] : c.keys)
            key(k, m);
        EXPECT_EQ(highlightedNames(), c.highlighted);
        EXPECT_EQ(statusCurrent(), QString::number(shownNames().indexOf(c.current) + 1));
        EXPECT_EQ(duplicate(), c.current);
    }
}

// After a command the keys go on in the column the user clicked: Down does
// not scroll a list scrolled sideways back to its first column.
TEST_F(CurrentRecord, TheKeysAfterACommandKeepTheListsSidewaysPlace) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (int f = 3; f <= 30; ++f)
        w->base()->addfield(f - 1, QStringLiteral("F%1").arg(f), 0, false);
    w->initPage();
    const QPoint bob(list()->viewport()->width() / 2, rowPoint(1).y());
    QScrollBar* sideways = list()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    const int at = sideways->value();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, bob);
    ASSERT_EQ(highlightedNames(), QStringList{"Bob"});
    ASSERT_EQ(sideways->value(), at);
    sort(true);
    key(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(highlightedNames(), QStringList{"Ann"});
    EXPECT_EQ(sideways->value(), at);
}

// A double-click opens the record under the pointer whatever the modifier,
// and what is typed there lands in that record.
TEST_F(CurrentRecord, ADoubleClickOpensTheRecordUnderThePointerWithAnyModifier) {
    const std::pair<Qt::KeyboardModifiers, const char*> modifiers[] = {
        {Qt::NoModifier, "none"},     {Qt::ControlModifier, "Ctrl"},
        {Qt::ShiftModifier, "Shift"}, {Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift"},
        {Qt::AltModifier, "Alt"},
    };
    for (const auto& [m, modifierName] : modifiers) {
        SCOPED_TRACE(modifierName);
        start();
        ASSERT_FALSE(HasFatalFailure());
        clickRow(1);
        QString title, shown;
        ui.modalScripts.push_back([&](QWidget* d) {
            auto* in = qobject_cast<w_Input*>(d);
            ASSERT_NE(in, nullptr);
            in->show();
            in->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(in));
            title = in->windowTitle();
            shown = in->Field(0)->text();
            QTest::mouseClick(in->Field(1), Qt::LeftButton);
            in->Field(1)->selectAll();
            QTest::keyClicks(in->Field(1), QStringLiteral("root"));
            QTest::mouseClick(in->bOK(), Qt::LeftButton);
        });
        // What the desktop sends for a double-click: a click, then the second
        // press as a double-click, and its release.
        QWidget* viewport = list()->viewport();
        const QPoint dan = rowPoint(3);
        QTest::mouseClick(viewport, Qt::LeftButton, m, dan);
        QTest::mouseDClick(viewport, Qt::LeftButton, m, dan);
        QTest::mouseRelease(viewport, Qt::LeftButton, m, dan);
        EXPECT_TRUE(ui.modalScripts.empty()) << "the entry window did not open";
        ui.modalScripts.clear();
        EXPECT_EQ(title, "Record 4 from 6");
        EXPECT_EQ(shown, "Dan");
        EXPECT_EQ(db().record[4]->valueString(2), "root");
        EXPECT_EQ(db().record[2]->valueString(2), "veg");
        EXPECT_EQ(highlightedNames(), QStringList{"Dan"});
        EXPECT_EQ(statusCurrent(), "4");
    }
}

// The history dropping its oldest step between a sort and the sort's undo
// leaves the record that was current current. Cyd holds a long value, so that
// its copy's step is the one the history drops: Duplicate Cyd, click Eve,
// sort every record descending, Set value of Eve's Kind twice (the Duplicate
// step goes), Undo both, Undo Sort.
TEST_F(CurrentRecord, TheSameRecordStaysCurrentWhenTheHistoryDropsItsOldest) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    w->base()->record[3]->setValue(2, QString(300000, QLatin1Char('c')));
    w->initPage();
    clickRow(2);
    ASSERT_EQ(duplicate(), "Cyd");
    clickRow(4);
    ASSERT_EQ(name(5), "Eve");
    sort(true);
    ASSERT_EQ(name(2), "Eve");
    EXPECT_EQ(statusCurrent(), "2");
    key(Qt::Key_2); // Show selection: Eve alone
    const UndoStack& history = w->document().undoStack();
    setKind(QString(100000, QLatin1Char('x')));
    setKind(QString(100001, QLatin1Char('y')));
    key(Qt::Key_1);
    ASSERT_EQ(history.count(), 3) << "the history should have dropped the Duplicate step alone";
    ASSERT_EQ(history.text(0), "Sort");
    key(Qt::Key_Z);
    key(Qt::Key_Z);
    ASSERT_EQ(history.undoText(), "Sort");
    key(Qt::Key_Z);
    ASSERT_EQ(name(5), "Eve");
    EXPECT_EQ(highlightedRows(), QList<int>{4});
    ASSERT_GT(w->base()->CrGet(), 0);
    EXPECT_EQ(name(w->base()->CrGet()), "Eve");
    EXPECT_EQ(statusCurrent(), "5");
    EXPECT_EQ(duplicate(), "Eve");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

// Random steps against a model of which record is current. The model keeps
// its own numbers for the records in storage order, follows the steps that
// add, remove and reorder records (and their Undo and Redo), and the record
// the user chose: clicked, reached with the keys, opened in the entry window,
// or a copy Duplicate made. It also follows the list's focus row, which the
// keys and Shift+click go on from, and the row a Shift extends from: after a
// step that shows the list afresh, and after Ctrl+A, both are the current
// record (else the first highlighted, else none). Ctrl+A keeps the current
// record, and none when none was. After every step: the current record is
// highlighted or none; where exactly one shown record is highlighted it is
// current; and it is the record the model expects. After Shift+click and
// Shift+Down, the rows from the model's start row to the row reached are
// highlighted, and no other row that was not.
class CurrentRecordWalk : public CurrentRecord {
protected:
    struct Step {
        std::vector<int> before, after; // the model's records in storage order
        int copy = 0;                   // a Duplicate's copy
        int chosenBefore = 0;
    };
    std::vector<int> order_; // the model's numbers, in storage order
    std::vector<QString> names_;
    int chosen_ = 0; // 0: none
    // The list's focus row and the row a Shift extends from, as records (0: none).
    int focus_ = 0;
    int anchor_ = 0;
    // The step showed the list afresh: the focus goes to the current record.
    bool follows_ = true;
    // The step before was Ctrl+A: mostly a key or Duplicate follows it.
    bool afterCtrlA_ = false;
    // A Ctrl+click or a Ctrl move since the list was shown afresh: a Shift
    // then extends the run Ctrl started and keeps what was highlighted before.
    bool ctrlSince_ = false;
    std::map<const QUndoCommand*, Step> steps_;
    std::mt19937 rng_;
    QStringList log_;
    int made_ = 0;

    size_t pick(size_t n) { return size_t(rng_() % n); }
    int idAt(qint64 position) const { return order_[size_t(db().sel[position] - 1)]; }
    int newId(const QString& name) {
        names_.push_back(name);
        return int(names_.size()) - 1;
    }
    bool shownHighlighted(qint64 position) const { return db().record[db().sel[position]]->sel(); }
    // The list row of the model's record (-1 when it is not shown).
    int rowOf(int id) const {
        for (qint64 p = 1; id && p <= db().sel.count(); ++p)
            if (idAt(p) == id) return int(p - 1);
        return -1;
    }
    // A key or Shift+click that extends: with no focus row it starts at the first row.
    void extendFromFirstRowWithoutFocus() {
        if (!focus_) focus_ = anchor_ = idAt(1);
    }
    // After a Shift+click or Shift+Down to row `to`: the rows from the start
    // row to it are highlighted, and no row that was not besides.
    void checkExtended(int to, const QList<int>& before) {
        const int from = rowOf(anchor_);
        ASSERT_GE(from, 0) << "the model's start row is not shown";
        const QList<int> now = highlightedRows();
        for (int r = 0; r < int(db().sel.count()); ++r) {
            const bool inRange = r >= std::min(from, to) && r <= std::max(from, to);
            if (inRange) {
                EXPECT_TRUE(now.contains(r))
                    << "row " << r << " of the range " << from << ".." << to;
            } else if (now.contains(r)) {
                // Outside the run only what Ctrl highlighted before stays.
                EXPECT_TRUE(ctrlSince_ && before.contains(r))
                    << "row " << r << " outside the range " << from << ".." << to;
            }
        }
    }

    std::vector<const QUndoCommand*> history() const {
        std::vector<const QUndoCommand*> out;
        const UndoStack& s = w->document().undoStack();
        for (int i = 0; i < s.count(); ++i)
            out.push_back(s.command(i));
        return out;
    }
    // The steps the history holds now: those it dropped go, the one it took
    // (the newest done) is the step from `before`.
    void followHistory(const std::vector<int>& before, const Step& made) {
        const std::vector<const QUndoCommand*> now = history();
        for (auto it = steps_.begin(); it != steps_.end();)
            it = std::find(now.begin(), now.end(), it->first) == now.end() ? steps_.erase(it)
                                                                           : std::next(it);
        const int index = w->document().undoStack().index();
        if (index > 0 && !steps_.count(now[size_t(index - 1)])) {
            Step s = made;
            s.before = before;
            s.after = order_;
            steps_[now[size_t(index - 1)]] = s;
        }
    }

    void walkStep() {
        enum Action {
            Click,
            CtrlClick,
            LayoutClick,
            Filter,
            ClearFilter,
            Find,
            SortAll,
            ShowAll,
            ShowSelection,
            Hide,
            Invert,
            Delete,
            Duplicate,
            New,
            Entry,
            SetBig,
            SetSmall,
            Undo,
            Redo,
            Pages,
            UpDown,
            ShiftClick,
            ShiftDown,
            CtrlA,
            CtrlMove
        };
        static const Action actions[] = {
            Click,         Click,     Click,       CtrlClick,  CtrlClick, CtrlClick, LayoutClick,
            Filter,        Filter,    ClearFilter, Find,       SortAll,   SortAll,   ShowAll,
            ShowSelection, Hide,      Invert,      Invert,     Delete,    Delete,    Duplicate,
            Duplicate,     Duplicate, New,         Entry,      Entry,     SetBig,    SetBig,
            SetSmall,      Undo,      Undo,        Undo,       Redo,      Redo,      Pages,
            UpDown,        UpDown,    ShiftClick,  ShiftClick, ShiftDown, CtrlA,     CtrlMove};
        const std::vector<int> before = order_;
        Step made;
        const qint64 shown = db().sel.count();
        const int n = int(shown);
        const QList<int> litBefore = highlightedRows();
        const int focusRow = rowOf(focus_);
        static const Action afterCtrlA[] = {UpDown, ShiftClick, ShiftDown, Duplicate};
        const Action action = afterCtrlA_ && pick(4) != 0 ? afterCtrlA[pick(std::size(afterCtrlA))]
                                                          : actions[pick(std::size(actions))];
        afterCtrlA_ = false;
        follows_ = true;
        switch (action) {
        case Click:
        case CtrlClick: {
            follows_ = false;
            if (shown == 0) break;
            const qint64 p = qint64(pick(size_t(shown))) + 1;
            const bool ctrl = pick(2) == 0;
            log_ << QStringLiteral("%1click %2").arg(ctrl ? "ctrl+" : "").arg(names_[idAt(p)]);
            chosen_ = focus_ = anchor_ = idAt(p);
            ctrlSince_ = ctrl;
            clickRow(int(p - 1), ctrl ? Qt::ControlModifier : Qt::NoModifier);
            break;
        }
        case UpDown: {
            follows_ = false;
            const bool down = pick(2) == 0;
            log_ << QString::fromLatin1(down ? "Down" : "Up");
            key(down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
            if (n == 0) break;
            const int to = focusRow < 0 ? 0 : std::clamp(focusRow + (down ? 1 : -1), 0, n - 1);
            if (to == focusRow) {
                EXPECT_EQ(highlightedRows(), litBefore) << "a key at the end moves nothing";
                break;
            }
            EXPECT_EQ(highlightedRows(), QList<int>{to});
            ctrlSince_ = false;
            chosen_ = focus_ = anchor_ = idAt(to + 1);
            break;
        }
        case ShiftClick: {
            follows_ = false;
            if (n == 0) break;
            const int to = int(pick(size_t(n)));
            log_ << QStringLiteral("shift+click %1").arg(names_[idAt(to + 1)]);
            clickRow(to, Qt::ShiftModifier);
            extendFromFirstRowWithoutFocus();
            checkExtended(to, litBefore);
            chosen_ = focus_ = idAt(to + 1);
            break;
        }
        case ShiftDown: {
            follows_ = false;
            log_ << QStringLiteral("shift+Down");
            key(Qt::Key_Down, Qt::ShiftModifier);
            if (n == 0) break;
            extendFromFirstRowWithoutFocus();
            const int from = rowOf(focus_);
            const int to = std::min(from + 1, n - 1);
            if (to == from) {
                EXPECT_EQ(highlightedRows(), litBefore) << "a key at the end moves nothing";
                break;
            }
            checkExtended(to, litBefore);
            chosen_ = focus_ = idAt(to + 1);
            break;
        }
        case CtrlA: {
            log_ << QStringLiteral("ctrl+A");
            // It keeps the current record, and none when none was: the record
            // chosen before, not current now, is chosen no more.
            if (const int at = rowOf(chosen_); at < 0 || !litBefore.contains(at)) chosen_ = 0;
            key(Qt::Key_A);
            QList<int> all;
            for (int r = 0; r < n; ++r)
                all << r;
            EXPECT_EQ(highlightedRows(), all);
            // The keys go on from the current record (follows_).
            afterCtrlA_ = true;
            break;
        }
        case CtrlMove: {
            follows_ = false;
            static const std::pair<Qt::Key, const char*> moves[] = {{Qt::Key_Down, "Down"},
                                                                    {Qt::Key_Up, "Up"},
                                                                    {Qt::Key_Home, "Home"},
                                                                    {Qt::Key_End, "End"}};
            const auto& [k, keyName] = moves[pick(std::size(moves))];
            log_ << QStringLiteral("ctrl+%1").arg(keyName);
            key(k);
            EXPECT_EQ(highlightedRows(), litBefore) << "Ctrl moves the focus alone";
            if (n == 0) break;
            const int to = k == Qt::Key_Home  ? 0
                           : k == Qt::Key_End ? n - 1
                           : focusRow < 0
                               ? 0
                               : std::clamp(focusRow + (k == Qt::Key_Down ? 1 : -1), 0, n - 1);
            focus_ = anchor_ = idAt(to + 1);
            ctrlSince_ = true;
            break;
        }
        case LayoutClick: {
            const bool head = shown == 0 || pick(4) == 0;
            const qint64 rows = std::min<qint64>(shown, w->layoutPage().rowsPerPage());
            const qint64 p = head || rows < 1 ? 0 : qint64(pick(size_t(rows))) + 1;
            const bool ctrl = pick(2) == 0;
            log_ << QStringLiteral("layout %1click %2")
                        .arg(ctrl ? "ctrl+" : "")
                        .arg(head ? QStringLiteral("head") : names_[idAt(p)]);
            chosen_ = head ? 0 : idAt(p);
            clickInLayoutView(int(p - 1), ctrl);
            toList();
            break;
        }
        case Filter: {
            static const char* const texts[] = {"fruit", "veg", "nut", "a", "e", "N", "Y"};
            const QString text = QString::fromLatin1(texts[pick(std::size(texts))]);
            log_ << QStringLiteral("filter %1").arg(text);
            typeFilter(text);
            break;
        }
        case ClearFilter:
            log_ << QStringLiteral("clear the filter");
            follows_ = !w->listPage().e_filter()->text().isEmpty();
            clearFilter();
            break;
        case Find:
            log_ << QStringLiteral("find Kind contains u");
            find(1, QStringLiteral("contains"), QStringLiteral("u"));
            break;
        case SortAll: {
            const bool descending = pick(2) == 0;
            log_ << QStringLiteral("sort %1").arg(descending ? "descending" : "ascending");
            // Every record shown once: the records take the sorted order.
            std::vector<qint64> sel(db().sel.begin(), db().sel.end());
            std::vector<qint64> sorted = sel;
            std::sort(sorted.begin(), sorted.end());
            const bool every = qint64(sel.size()) == db().record.count() &&
                               std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
            std::vector<int> shownIds;
            for (qint64 s : sel)
                shownIds.push_back(order_[size_t(s - 1)]);
            sort(descending);
            if (every) {
                std::stable_sort(shownIds.begin(), shownIds.end(), [&](int a, int b) {
                    const int c = names_[a].compare(names_[b], Qt::CaseInsensitive);
                    return descending ? c > 0 : c < 0;
                });
                order_ = shownIds;
            }
            break;
        }
        case ShowAll:
            log_ << QStringLiteral("show all");
            key(Qt::Key_1);
            break;
        case ShowSelection:
            log_ << QStringLiteral("show selection");
            key(Qt::Key_2);
            break;
        case Hide:
            log_ << QStringLiteral("hide selection");
            key(Qt::Key_3);
            break;
        case Invert:
            log_ << QStringLiteral("invert");
            key(Qt::Key_4);
            break;
        case Delete: {
            log_ << QStringLiteral("delete");
            std::vector<int> gone;
            for (qint64 p = 1; p <= shown; ++p)
                if (shownHighlighted(p)) gone.push_back(idAt(p));
            // Its message changes nothing on the list.
            follows_ = !gone.empty();
            deleteHighlighted();
            std::erase_if(order_, [&](int id) {
                return std::find(gone.begin(), gone.end(), id) != gone.end();
            });
            break;
        }
        case Duplicate: {
            const qint64 current = w->base()->CrGet();
            log_ << QStringLiteral("duplicate");
            const QString copied = duplicate();
            if (current > 0) {
                EXPECT_EQ(copied, names_[idAt(current)]) << "Duplicate copies the current record";
                made.copy = newId(copied);
                made.chosenBefore = chosen_;
                order_.push_back(made.copy);
                chosen_ = made.copy;
            } else {
                EXPECT_TRUE(copied == noRecord || copied == several) << copied.toStdString();
                follows_ = false;
            }
            break;
        }
        case New: {
            const QString name = QStringLiteral("N%1").arg(++made_);
            log_ << QStringLiteral("new record %1").arg(name);
            newRecord(name);
            order_.push_back(newId(name));
            break;
        }
        case Entry: {
            if (shown == 0) {
                follows_ = false;
                break;
            }
            const qint64 p = qint64(pick(size_t(shown))) + 1;
            std::vector<Move> moves;
            qint64 at = p;
            for (size_t k = pick(3); k > 0; --k) {
                const Move m = Move(pick(4));
                moves.push_back(m);
                if (m == Move::First) at = 1;
                if (m == Move::Prev && at > 1) --at;
                if (m == Move::Next && at < shown) ++at;
                if (m == Move::Last) at = shown;
            }
            const End end = End(pick(3));
            const bool typed = end == End::Ok && pick(2) == 0;
            log_ << QStringLiteral("entry on %1, %2 moves, ends on %3")
                        .arg(names_[idAt(p)])
                        .arg(moves.size())
                        .arg(names_[idAt(at)]);
            chosen_ = idAt(at);
            openInEntry(int(p - 1), moves, end, typed ? QStringLiteral("typed") : QString());
            break;
        }
        case SetBig:
            log_ << QStringLiteral("set value, 50,000 characters");
            setKind(QString(50000, QLatin1Char(char('a' + pick(26)))));
            break;
        case SetSmall:
            log_ << QStringLiteral("set value");
            setKind(QStringLiteral("fruit"));
            break;
        case Undo:
        case Redo: {
            const bool redo = action == Redo;
            log_ << QString::fromLatin1(redo ? "redo" : "undo");
            const UndoStack& s = w->document().undoStack();
            if (redo ? !s.canRedo() : !s.canUndo()) {
                follows_ = false;
                break;
            }
            const QUndoCommand* step = s.command(redo ? s.index() : s.index() - 1);
            key(Qt::Key_Z, redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            ASSERT_TRUE(steps_.count(step)) << "a step the model does not know";
            Step& known = steps_[step];
            order_ = redo ? known.after : known.before;
            if (known.copy && redo) {
                known.chosenBefore = chosen_;
                chosen_ = known.copy;
            } else if (known.copy && chosen_ == known.copy) {
                chosen_ = known.chosenBefore;
            }
            return settle();
        }
        case Pages:
            log_ << QStringLiteral("layout view and back");
            w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
            toList();
            break;
        }
        followHistory(before, made);
        settle();
    }

    // The model's rule, then the checks against the window.
    void settle() {
        const qint64 shown = db().sel.count();
        QList<qint64> lit;
        qint64 chosenAt = 0;
        for (qint64 p = 1; p <= shown; ++p) {
            if (!shownHighlighted(p)) continue;
            lit << p;
            if (idAt(p) == chosen_) chosenAt = p;
        }
        int expected = 0;
        if (chosen_ && chosenAt > 0) {
            expected = chosen_;
        } else if (lit.size() == 1) {
            chosen_ = idAt(lit.front());
            expected = chosen_;
        }
        if (follows_) {
            focus_ = anchor_ = expected ? expected : lit.isEmpty() ? 0 : idAt(lit.front());
            ctrlSince_ = false;
        }

        SCOPED_TRACE(log_.join(QStringLiteral(", ")).toStdString());
        // The model's records are the document's, in the order Save writes.
        QStringList stored, modelled;
        for (const RecordRef& r : db().record)
            stored << r->valueString(1);
        for (int id : order_)
            modelled << names_[size_t(id)];
        ASSERT_EQ(stored, modelled) << "the model lost track of the records";

        const qint64 current = w->base()->CrGet();
        ASSERT_TRUE(current >= 0 && current <= shown) << current;
        EXPECT_EQ(statusCurrent(), QString::number(current));
        if (current > 0) {
            EXPECT_TRUE(shownHighlighted(current)) << "the current record is not highlighted";
        }
        if (lit.size() == 1) {
            EXPECT_EQ(current, lit.front()) << "the one highlighted record is not current";
        }
        EXPECT_EQ(current > 0 ? names_[size_t(idAt(current))] : QString(),
                  expected ? names_[size_t(expected)] : QString())
            << "chosen " << chosen_ << " at " << chosenAt << ", " << lit.size() << " highlighted";
        EXPECT_EQ(current > 0 ? idAt(current) : 0, expected) << "another record of that name";
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        ui.messages.clear();
    }

    // A walk of `steps` random steps from the start document, in a window of its own.
    void walk(unsigned seed, int steps) {
        rng_.seed(seed);
        order_.clear();
        // Numbers from 1: 0 is no record.
        names_ = {QString()};
        steps_.clear();
        log_.clear();
        chosen_ = focus_ = anchor_ = 0;
        follows_ = true;
        afterCtrlA_ = false;
        ctrlSince_ = false;
        made_ = 0;
        start();
        ASSERT_FALSE(HasFatalFailure());
        for (const RecordRef& r : db().record)
            order_.push_back(newId(r->valueString(1)));
        for (int i = 0; i < steps && !HasFailure(); ++i)
            walkStep();
        ui.modalScripts.clear();
        ui.dialogAnswers.clear();
        w->hide();
    }
};

TEST_F(CurrentRecordWalk, TheCurrentRecordIsOneOfTheHighlightedOrNone) {
    // The seeds are fixed: a failure names the steps that led to it.
    for (unsigned seed = 1; seed <= 40 && !HasFailure(); ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        walk(seed, 40);
    }
}

} // namespace
