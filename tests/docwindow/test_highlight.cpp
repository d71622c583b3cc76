// The record list shows exactly the highlighted records after every command
// and however its window ended: a row that looks selected is one that Delete
// deletes, and a record that Delete would delete always looks selected.
// Commands start from the menu bar, the list and its buttons, and windows end
// through their buttons, Escape and the close box, all as real events.

#include "app/menu.h"
#include "ui/docwindow/layoutcanvas.h"
#include "ui/docwindow/recordlist.h"
#include "ui/docwindow/w_base.h"
#include "tests/support/windowfixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

enum class End { Ok, Cancel, Escape, CloseBox };

const char* endName(End e) {
    switch (e) {
    case End::Ok:
        return "OK";
    case End::Cancel:
        return "Cancel";
    case End::Escape:
        return "Escape";
    case End::CloseBox:
        return "close box";
    }
    return "";
}

class Highlight : public testsupport::WindowTest {
public:
    using testsupport::WindowTest::ui;

    w_Base* w = nullptr;

    // Ten records on the list page, the menu bar in place, the window active,
    // and the records at positions 2 and 5 highlighted by the user's clicks.
    void start() {
        if (w) w->hide();
        ui.modalScripts.clear();
        w = newWindow();
        Menu_();
        registry.buildMenuBar(w);
        showWith(*w, 10);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        click(rowPoint(1));
        click(rowPoint(4), Qt::ControlModifier);
        ASSERT_EQ(highlighted(), QList<int>({1, 4}));
    }

    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    QPoint rowPoint(int row) const {
        return list()->visualRect(list()->model()->index(row, 0)).center();
    }
    void click(QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, m, p);
    }

    // List rows (from 0) of the highlighted shown records.
    QList<int> highlighted() const {
        QList<int> rows;
        for (qint64 i = 1; i <= w->base()->sel.count(); ++i)
            if (w->base()->record[w->base()->sel[i]]->sel()) rows << int(i - 1);
        return rows;
    }
    // The rows the list shows selected.
    QList<int> shown() const {
        QList<int> rows;
        for (const QModelIndex& i : list()->selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The first number of the status line.
    qint64 statusCount() const {
        static const QRegularExpression number(QStringLiteral("(\\d+)"));
        return number.match(w->Status()->text()).captured(1).toLongLong();
    }
    void expectListShowsTheHighlight(const std::string& what) {
        SCOPED_TRACE(what);
        if (w->TabPanel1()->currentIndex() != w_Base::ListPage)
            w->TabPanel1()->setCurrentIndex(w_Base::ListPage);
        EXPECT_EQ(shown(), highlighted());
        EXPECT_EQ(statusCount(), w->base()->zd_selected());
    }

    void menu(const char* item) {
        registry.enablePass();
        platform::MenuItem* it = registry.item(QString::fromLatin1(item));
        ASSERT_NE(it, nullptr) << item;
        ASSERT_TRUE(it->enabled()) << item;
        it->action()->trigger();
    }

    // The next modal window ends as `end` says: `ok` names its confirming
    // button. A window on which Escape does nothing is then cancelled.
    void endNext(End end, const char* ok, std::function<void(QWidget*)> before = {}) {
        ui.modalScripts.push_back([end, ok, before](QWidget* d) {
            d->show();
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            if (before) before(d);
            auto button = [d](const char* name) {
                auto* b = d->findChild<QPushButton*>(QString::fromLatin1(name));
                EXPECT_NE(b, nullptr) << name;
                return b;
            };
            auto* cancel = button(
                d->findChild<QPushButton*>(QStringLiteral("bCancel")) ? "bCancel" : "b_cancel");
            switch (end) {
            case End::Ok:
                QTest::mouseClick(button(ok), Qt::LeftButton);
                break;
            case End::Cancel:
                QTest::mouseClick(cancel, Qt::LeftButton);
                break;
            case End::Escape:
                QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
                if (d->isVisible()) QTest::mouseClick(cancel, Qt::LeftButton);
                break;
            case End::CloseBox:
                d->close();
                break;
            }
            EXPECT_FALSE(d->isVisible());
        });
    }
};

struct WindowCase {
    const char* name;
    const char* ok; // the confirming button
    std::function<void(Highlight&)> open;
    std::function<void(QWidget*)> fill; // sets the window up before it ends
};

TEST_F(Highlight, ListShowsTheHighlightHoweverAWindowEnds) {
    auto setText = [](const char* name, const char* text) {
        return [name, text](QWidget* d) {
            auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(e, nullptr) << name;
            e->setText(QString::fromLatin1(text));
        };
    };
    const WindowCase cases[] = {
        {"double click on a record",
         "bOK",
         [](Highlight& t) {
             QTest::mouseDClick(t.list()->viewport(), Qt::LeftButton, {}, t.rowPoint(2));
         },
         {}},
        {"double click on a highlighted record",
         "bOK",
         [](Highlight& t) {
             QTest::mouseDClick(t.list()->viewport(), Qt::LeftButton, {}, t.rowPoint(4));
         },
         {}},
        {"the list's +",
         "bOK",
         [](Highlight& t) {
             // OK makes a record and opens the next window of the series.
             t.ui.modalScripts.push_back([](QWidget* d) {
                 QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("bCancel")),
                                   Qt::LeftButton);
             });
             QTest::mouseClick(t.w->listPage().bNewRecord(), Qt::LeftButton);
         },
         {}},
        {"Find", "bSearch", [](Highlight& t) { t.menu("DatabaseFind"); }, {}},
        {"Sort", "b_ok", [](Highlight& t) { t.menu("DatabaseSort"); }, {}},
        {"Set value", "b_OK", [](Highlight& t) { t.menu("DatabaseSetvalue"); },
         setText("e_content", "+")},
        {"Serial numbers", "b_OK", [](Highlight& t) { t.menu("DatabaseSerialNumber"); }, {}},
        {"Delete",
         "b_OK",
         [](Highlight& t) { QTest::keyClick(t.w, Qt::Key_D, Qt::ControlModifier); },
         {}},
    };
    for (const WindowCase& c : cases) {
        for (End end : {End::Ok, End::Cancel, End::Escape, End::CloseBox}) {
            const std::string what = std::string(c.name) + ", " + endName(end);
            start();
            ASSERT_FALSE(HasFatalFailure());
            // The series of "+" ends at its second window after an OK only.
            const bool series = std::string(c.name) == "the list's +";
            endNext(end, c.ok, c.fill);
            c.open(*this);
            if (series && end != End::Ok) ui.modalScripts.clear();
            EXPECT_TRUE(ui.modalScripts.empty()) << what << ": a window did not open";
            expectListShowsTheHighlight(what);
        }
    }
}

TEST_F(Highlight, ListShowsTheHighlightAfterEveryCommand) {
    struct Case {
        const char* name;
        std::function<void(Highlight&)> run;
    };
    const Case cases[] = {
        {"Show selection", [](Highlight& t) { t.menu("DatabaseShowselection"); }},
        {"Hide selection", [](Highlight& t) { t.menu("DatabaseHideselection"); }},
        {"Invert selection", [](Highlight& t) { t.menu("DatabaseInvertSelection"); }},
        {"Show all after a hide",
         [](Highlight& t) {
             t.menu("DatabaseHideselection");
             t.menu("DatabaseShowall");
         }},
        {"Duplicate record", [](Highlight& t) { t.menu("DatabaseDuplicateRecord"); }},
        {"the filter", [](Highlight& t) { QTest::keyClicks(t.w->listPage().e_filter(), "rec1"); }},
        // The filter tells the window it left nothing highlighted: that holds
        // for its own refresh only, never for what the user does next.
        {"the filter, then clicks",
         [](Highlight& t) {
             QTest::keyClicks(t.w->listPage().e_filter(), "rec");
             t.click(t.rowPoint(2));
             t.click(t.rowPoint(3), Qt::ControlModifier);
         }},
        {"Backspace in the filter to a text typed before, then a click",
         [](Highlight& t) {
             QTest::keyClicks(t.w->listPage().e_filter(), "rec1");
             QTest::keyClick(t.w->listPage().e_filter(), Qt::Key_Backspace);
             t.click(t.rowPoint(1));
         }},
        {"a click in the layout view, back to the list",
         [](Highlight& t) {
             t.w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
             QTest::mouseClick(t.w->layoutPage().layoutCanvas(), Qt::LeftButton, {}, QPoint(50, 60));
         }},
        {"Escape in the entry window opened from the layout view",
         [](Highlight& t) {
             t.w->TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
             t.endNext(End::Escape, "bOK");
             // The view opens a record on its second click within the
             // double-click interval (QTest's double click sends no clicks).
             for (int i = 0; i < 2; ++i)
                 QTest::mouseClick(t.w->layoutPage().layoutCanvas(), Qt::LeftButton, {},
                                   QPoint(50, 60));
             EXPECT_TRUE(t.ui.modalScripts.empty()) << "the entry window did not open";
         }},
    };
    for (const Case& c : cases) {
        start();
        ASSERT_FALSE(HasFatalFailure());
        c.run(*this);
        expectListShowsTheHighlight(c.name);
    }
}

// What a user met: a double click, Escape, and the list showed nothing while
// Delete still deleted the record.
TEST_F(Highlight, EscapeFromARecordThenDeleteDeletesWhatTheListShows) {
    start();
    click(rowPoint(0)); // one row only
    endNext(End::Escape, "bOK");
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowPoint(2));
    EXPECT_EQ(shown(), QList<int>({2}));
    EXPECT_TRUE(w->Status()->text().startsWith(QStringLiteral("Selected records: 1 of 10")));
    endNext(End::Ok, "b_OK");
    QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(w->base()->record.count(), 9);
    for (const RecordRef& r : w->base()->record)
        EXPECT_NE(r->valueString(1), QStringLiteral("rec3"));
    EXPECT_TRUE(shown().isEmpty());
}

// A selection of many runs of highlighted rows waits until the user starts
// to select (the list draws the highlighted rows from the records). Waiting
// or not, the list looks the same and every gesture highlights the same
// records.
TEST_F(Highlight, AListWhoseSelectionWaitsLooksAndActsTheSame) {
    struct Gesture {
        const char* name;
        std::function<void(Highlight&)> run;
    };
    const Gesture gestures[] = {
        {"nothing", [](Highlight&) {}},
        {"a click", [](Highlight& t) { t.click(t.rowPoint(6)); }},
        {"Ctrl+click", [](Highlight& t) { t.click(t.rowPoint(6), Qt::ControlModifier); }},
        {"Ctrl+click on a highlighted row",
         [](Highlight& t) { t.click(t.rowPoint(4), Qt::ControlModifier); }},
        {"Shift+click", [](Highlight& t) { t.click(t.rowPoint(8), Qt::ShiftModifier); }},
        {"Down", [](Highlight& t) { QTest::keyClick(t.list()->viewport(), Qt::Key_Down); }},
        {"Shift+Down",
         [](Highlight& t) { QTest::keyClick(t.list()->viewport(), Qt::Key_Down, Qt::ShiftModifier); }},
        {"Ctrl+A",
         [](Highlight& t) { QTest::keyClick(t.list()->viewport(), Qt::Key_A, Qt::ControlModifier); }},
        {"Invert selection", [](Highlight& t) { t.menu("DatabaseInvertSelection"); }},
        {"a double click, Escape",
         [](Highlight& t) {
             t.endNext(End::Escape, "bOK");
             QTest::mouseDClick(t.list()->viewport(), Qt::LeftButton, {}, t.rowPoint(7));
         }},
    };
    for (const Gesture& g : gestures) {
        QList<int> flags[2];
        QImage drawn[2];
        for (int waits : {0, 1}) {
            const std::string what = std::string(g.name) + (waits ? ", waiting" : "");
            RecordListView::setEagerRunLimit(waits ? 0 : -1);
            start();
            ASSERT_FALSE(HasFatalFailure());
            // More runs than the click made: rows 1, 4, 6 and 8.
            w->base()->record[w->base()->sel[7]]->doselect();
            w->base()->record[w->base()->sel[9]]->doselect();
            w->initPage();
            auto* view = static_cast<RecordListView*>(list());
            EXPECT_EQ(view->selectionPending(), bool(waits)) << what;
            if (waits) {
                EXPECT_TRUE(list()->selectionModel()->selection().isEmpty()) << what;
            }
            g.run(*this);
            flags[waits] = highlighted();
            EXPECT_EQ(statusCount(), w->base()->zd_selected()) << what;
            if (!view->selectionPending()) {
                EXPECT_EQ(shown(), highlighted()) << what;
            }
            QCoreApplication::processEvents();
            drawn[waits] = list()->viewport()->grab().toImage();
        }
        EXPECT_EQ(flags[0], flags[1]) << g.name;
        EXPECT_TRUE(drawn[0] == drawn[1]) << g.name << ": the list looks different";
    }
    RecordListView::setEagerRunLimit(-1);
}

} // namespace
