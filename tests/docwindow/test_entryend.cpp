// What the document window shows after the record entry window closes: the
// record the entry window ended on, highlighted alone, current and in view on
// the list and in the layout view, so that Duplicate record, Delete and Undo
// act on the record the user sees. Real clicks and keys throughout.

#include "ui/docwindow/layoutcanvas.h"
#include "ui/docwindow/w_base.h"
#include "ui/entry/w_input.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum class Move { First, Prev, Next, Last };
enum class End { Ok, Cancel, Escape };
enum class From { List, Layout };

struct Case {
    const char* name;
    int records;    // the six of the start document, then "N7" "misc" ...
    From from;      // where the record is double-clicked
    bool listAtEnd; // the list scrolled to its end first
    int openRow;    // the row double-clicked, from 0
    std::vector<Move> moves;
    const char* typed; // typed into Kind before the end, or nullptr
    End end;
    int endedAt; // the position the entry window ended on
};

class EntryEnd : public testsupport::WindowTest {
protected:
    w_Base* w = nullptr;

    // The start document: Name / Kind, Ann fruit, Bob veg, Cyd fruit, Dan nut,
    // Eve veg, Fay fruit, and more records to `records`; the window 600 x 440.
    void start(int records) {
        w = newWindow();
        showFruit(*w, records);
    }

    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    QPoint rowPoint(int row) const {
        return list()->visualRect(list()->model()->index(row, 0)).center();
    }
    bool rowInView(int row) const {
        return list()->viewport()->rect().contains(
            list()->visualRect(list()->model()->index(row, 0)));
    }
    // The rows the list shows selected.
    QList<int> selectedRows() const {
        QList<int> rows;
        for (const QModelIndex& i : list()->selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Rows (from 0) of the highlighted shown records.
    QList<int> highlightedRows() const {
        QList<int> rows;
        for (qint64 i = 1; i <= w->base()->sel.count(); ++i)
            if (w->base()->record[w->base()->sel[i]]->sel()) rows << int(i - 1);
        return rows;
    }
    QString name(qint64 position) const {
        return w->base()->record[w->base()->sel[position]]->valueString(1);
    }
    QString kind(qint64 position) const {
        return w->base()->record[w->base()->sel[position]]->valueString(2);
    }
    QString status(qint64 records, qint64 current) const {
        return QStringLiteral("Selected records: 1 of %1 out of %1 Current: %2")
            .arg(records)
            .arg(current);
    }

    // The entry window: moves, typing and its end, as the user makes them.
    void scriptEntry(const Case& c) {
        ui.modalScripts.push_back([&c](QWidget* d) {
            auto* in = qobject_cast<w_Input*>(d);
            ASSERT_NE(in, nullptr);
            in->show();
            in->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(in));
            for (Move m : c.moves) {
                QPushButton* b = m == Move::First  ? in->bFirst()
                                 : m == Move::Prev ? in->bPrev()
                                 : m == Move::Next ? in->bNext()
                                                   : in->bLast();
                QTest::mouseClick(b, Qt::LeftButton);
            }
            EXPECT_EQ(in->windowTitle(),
                      QStringLiteral("Record %1 from %2").arg(c.endedAt).arg(c.records));
            if (c.typed) {
                QTest::mouseClick(in->Field(1), Qt::LeftButton);
                in->Field(1)->selectAll();
                QTest::keyClicks(in->Field(1), QString::fromLatin1(c.typed));
            }
            switch (c.end) {
            case End::Ok:
                QTest::mouseClick(in->bOK(), Qt::LeftButton);
                break;
            case End::Cancel:
                QTest::mouseClick(in->bCancel(), Qt::LeftButton);
                break;
            case End::Escape:
                QTest::keyClick(in->focusWidget() ? in->focusWidget() : in, Qt::Key_Escape);
                break;
            }
            EXPECT_FALSE(in->isVisible());
        });
    }

    void doubleClickInLayoutView(int row) {
        w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
        const LayoutRef l = w->currentLayout();
        ASSERT_TRUE(l && l->detailheight > 0);
        const int y = int(l->headheight + l->detailheight * row + l->detailheight / 2);
        // A double click there is two clicks within the double-click interval
        // (the scripted clock stands still).
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(w->layoutPage().layoutCanvas(), Qt::LeftButton, {}, QPoint(50, y));
    }

    // The list highlights the record at position p alone, shows it (when
    // inView), and it is current.
    void expectListShows(int records, int p, const QString& what, bool inView = true) {
        SCOPED_TRACE(what.toStdString());
        if (w->TabPanel1()->currentIndex() != w_Base::ListPage)
            w->TabPanel1()->setCurrentIndex(w_Base::ListPage);
        EXPECT_EQ(selectedRows(), QList<int>{p - 1});
        EXPECT_EQ(highlightedRows(), QList<int>{p - 1});
        if (inView) {
            EXPECT_TRUE(rowInView(p - 1));
        }
        EXPECT_EQ(w->base()->CrGet(), p);
        EXPECT_EQ(w->Status()->text(), status(records, p));
    }
};

TEST_F(EntryEnd, DuplicateDeleteAndUndoActOnTheRecordTheEntryWindowEndedOn) {
    using enum Move;
    const Case cases[] = {
        {"Ann, >, OK (the issue's path)", 6, From::List, false, 0, {Next}, nullptr, End::Ok, 2},
        {"Ann, >, Cancel", 6, From::List, false, 0, {Next}, nullptr, End::Cancel, 2},
        {"Ann, >, Escape", 6, From::List, false, 0, {Next}, nullptr, End::Escape, 2},
        {"Dan, |<, Cancel", 6, From::List, false, 3, {First}, nullptr, End::Cancel, 1},
        {"Cyd, >|, Escape", 6, From::List, false, 2, {Last}, nullptr, End::Escape, 6},
        {"Fay, <, <, OK", 6, From::List, false, 5, {Prev, Prev}, nullptr, End::Ok, 4},
        {"Bob, OK without a move", 6, From::List, false, 1, {}, nullptr, End::Ok, 2},
        {"Dan, >, typed, OK", 6, From::List, false, 3, {Next}, "edited", End::Ok, 5},
        // More records than the list shows: the row ended on must be scrolled to.
        {"40: Ann, >|, OK", 40, From::List, false, 0, {Last}, nullptr, End::Ok, 40},
        {"40, end: N40, |<, Escape", 40, From::List, true, 39, {First}, nullptr, End::Escape, 1},
        {"40, end: N40, <, Cancel", 40, From::List, true, 39, {Prev}, nullptr, End::Cancel, 39},
        {"layout: Ann, >, OK", 6, From::Layout, false, 0, {Next}, nullptr, End::Ok, 2},
        {"layout: Cyd, <, Cancel", 6, From::Layout, false, 2, {Prev}, nullptr, End::Cancel, 2},
        {"layout, 40: Ann, >|, Esc", 40, From::Layout, false, 0, {Last}, nullptr, End::Escape, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.records);
        ASSERT_FALSE(HasFatalFailure());
        const int p = c.endedAt;
        const QString endedName = name(p);
        const QString endedKind = c.typed ? QString::fromLatin1(c.typed) : kind(p);

        scriptEntry(c);
        if (c.from == From::List) {
            if (c.listAtEnd) list()->scrollToBottom();
            ASSERT_TRUE(rowInView(c.openRow));
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(c.openRow));
        } else {
            doubleClickInLayoutView(c.openRow);
            ASSERT_FALSE(HasFatalFailure());
            // The layout view shows the record highlighted alone, within its rows.
            EXPECT_EQ(highlightedRows(), QList<int>{p - 1});
            EXPECT_EQ(w->Status()->text(), status(c.records, p));
            const qint64 top = w->layoutPage().currYScroll();
            EXPECT_TRUE(top < p && p <= top + w->layoutPage().rowsPerPage())
                << "first row " << top << ", position " << p;
        }
        ASSERT_TRUE(ui.modalScripts.empty()) << "the entry window did not open";
        EXPECT_EQ(kind(p), endedKind);
        expectListShows(c.records, p, "after the entry window");

        // Duplicate record (Ctrl+Alt+N) copies it; the copy is highlighted then,
        // and in view.
        QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(w->base()->record.count(), c.records + 1);
        EXPECT_EQ(name(c.records + 1), endedName);
        EXPECT_EQ(kind(c.records + 1), endedKind);
        EXPECT_EQ(highlightedRows(), QList<int>{c.records});
        EXPECT_TRUE(rowInView(c.records)) << "the copy is out of view";

        // Undo gives the highlight back (the list stays where the copy was);
        // Delete (Ctrl+D, "Do it!") deletes it.
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(w->base()->record.count(), c.records);
        expectListShows(c.records, p, "after Undo of the duplicate", false);
        answerQuestion(true);
        QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
        EXPECT_TRUE(ui.modalScripts.empty()) << "Delete asked nothing";
        ASSERT_EQ(w->base()->record.count(), c.records - 1);
        for (const RecordRef& r : w->base()->record)
            EXPECT_NE(r->valueString(1), endedName);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        ui.messages.clear();
        ui.modalScripts.clear();
        w->hide();
    }
}

// With every field deleted while records remain, a double click in the
// layout view opens no window but says why; the record clicked stays current
// by its position, so the status line and Duplicate record name that record.
TEST_F(EntryEnd, ADoubleClickWithoutFieldsLeavesTheClickedRecordCurrent) {
    start(6);
    ASSERT_FALSE(HasFatalFailure());
    // Ann hidden (Ctrl+3): the positions are one less than the record numbers.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(0));
    QTest::keyClick(w, Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(w->base()->sel.count(), 5);
    w->TabPanel1()->setCurrentIndex(w_Base::SettingsPage);
    QListWidget* fields = w->settingsPage().Fieldlist();
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, {},
                          fields->visualItemRect(fields->item(0)).center());
        answerQuestion(true);
        QTest::mouseClick(w->settingsPage().b_delete(), Qt::LeftButton);
    }
    ASSERT_EQ(w->base()->fieldName.count(), 0);
    ASSERT_EQ(w->base()->record.count(), 6);

    doubleClickInLayoutView(1); // Cyd: position 2, record 3
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ui.messages,
              QStringList{"You have to define at least one field before you can enter data."});
    ui.messages.clear();
    EXPECT_EQ(highlightedRows(), QList<int>{1});
    EXPECT_EQ(w->base()->CrGet(), 2);
    EXPECT_EQ(w->Status()->text().toStdString(), "Selected records: 1 of 5 out of 6 Current: 2");

    // The fields back (Ctrl+Z twice), Duplicate record (Ctrl+Alt+N) copies Cyd.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(w->base()->fieldName.count(), 2);
    ASSERT_EQ(w->base()->CrGet(), 2);
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(w->base()->record.count(), 7);
    EXPECT_EQ(w->base()->record[7]->valueString(1), "Cyd");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
}

} // namespace
