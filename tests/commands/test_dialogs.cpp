// Find, Sort, Set value and Serial numbers: their dialogs scripted through the
// fake desktop and real key presses, and what the commands do with the answers.

#include "commandsfixture.h"
#include "model/shownset.h"

#include "ui/commands/sortwindow.h"
#include "ui/commands/w_search.h"
#include "ui/commands/w_setvalue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>

using namespace commandstest;

namespace {

// Fixture for the dialog-driven commands. Each dialog is answered by a script that `script` queues
// for the next modal window the command shows.
class Dialogs : public WindowTest {
public:
    // Fields Name (Text), N (Number), D (Date), B (Boolean); record i is
    // "r<i>", i % 3, a date, yes for even i.
    void open(int n, int page = 0) {
        // Record 4, for example, is "r4", "1", "1/4/2024", "yes". Even records get "yes" and odd
        // ones get "no".
        QList<QStringList> rows;
        for (int i = 1; i <= n; ++i)
            rows << QStringList{QStringLiteral("r%1").arg(i), QString::number(i % 3),
                                QStringLiteral("1/%1/2024").arg(i),
                                i % 2 ? QStringLiteral("no") : QStringLiteral("yes")};
        makeBase({"Name", "N", "D", "B"}, rows);
        // Field numbers start at 1, so these lines set the types of N, D and B. Name keeps the
        // type it was created with.
        w->base()->fieldType[2] = 1;
        w->base()->fieldType[3] = 2;
        w->base()->fieldType[4] = 3;
        show(page);
    }
    QTableView* list() const { return w->findChild<QTableView*>(QStringLiteral("Listbox1")); }
    int rows() const { return list()->model()->rowCount(); }

    // `f` is captured by value because the script runs later, inside the command. A dialog of
    // another class fails the cast and ends only this script.
    template <class D> void script(std::function<void(D&)> f) {
        ui.modalScripts.push_back([f](QWidget* d) {
            auto* dialog = qobject_cast<D*>(d);
            ASSERT_NE(dialog, nullptr);
            f(*dialog);
        });
    }
    // Shows a scripted dialog so that keys reach it as they reach a real one.
    static void showActive(QDialog& d) {
        // Key presses from QTest need the dialog shown and active. A failed wait ends only this
        // helper, not the test.
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
};

// ---- A wide document ---------------------------------------------------------

// Fields "Q1" to "Q<fields>", all Text, and two records.
ZelvobaseRef wideBase(int fields) {
    // `addfield` is called with type 0 for each field, the "all Text" of the comment above.
    auto db = std::make_shared<Zelvobase>();
    db->init();
    QStringList first, second;
    for (int f = 1; f <= fields; ++f) {
        db->addfield(0, QStringLiteral("Q%1").arg(f), 0, false);
        first << QStringLiteral("a%1").arg(f);
        second << QStringLiteral("b%1").arg(f);
    }
    // Values are joined with a tab, and "\t" is passed as the separator. For three fields the
    // first record is "a1\ta2\ta3".
    db->makeRecord(first.join(QLatin1Char('\t')), QStringLiteral("\t"));
    db->makeRecord(second.join(QLatin1Char('\t')), QStringLiteral("\t"));
    return db;
}

// Every field popup lists the fields of a wide document in one insert, and its
// list takes the rows' height from the first row: filled or shown one row at
// a time, thousands of fields took seconds.
TEST_F(Dialogs, FieldPopupsTakeThousandsOfFieldsInOneInsertWithRowsAlike) {
    const int fields = 3000;
    const ZelvobaseRef db = wideBase(fields);
    // The field names as the document stores them, used to check the first, middle and last popup
    // items.
    const QStringList names(db->fieldName.begin(), db->fieldName.end());
    // Each popup of a dialog after `fill` (a dialog reused for the next
    // command is filled again).
    auto check = [&](const char* name, const std::function<void()>& fill,
                     const QList<QComboBox*>& popups, int fills) {
        SCOPED_TRACE(name);
        // QSignalSpy is a QObject and cannot be copied, so the spies are held through
        // `shared_ptr`.
        QList<std::shared_ptr<QSignalSpy>> inserts;
        for (QComboBox* p : popups)
            inserts << std::make_shared<QSignalSpy>(p->model(), &QAbstractItemModel::rowsInserted);
        for (int i = 0; i < fills; ++i)
            fill();
        for (qsizetype k = 0; k < popups.size(); ++k) {
            QComboBox* p = popups[k];
            EXPECT_EQ(inserts[k]->count(), fills) << k;
            const auto* list = qobject_cast<QListView*>(p->view());
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->uniformItemSizes()) << k;
            ASSERT_EQ(p->count(), fields) << k;
            EXPECT_EQ(p->itemText(0), names.first()) << k;
            EXPECT_EQ(p->itemText(fields / 2), names[fields / 2]) << k;
            EXPECT_EQ(p->itemText(fields - 1), names.last()) << k;
        }
    };
    w_Search find;
    const auto fillFind = [&] { find.init(*db); };
    check("Find", fillFind, {find.p_Field1(), find.p_Field2()}, 1);
    Sortwindow sort;
    const auto fillSort = [&] { sort.init(*db, 0); };
    // The sort dialog is filled twice, as a reused dialog would be. It must then show two inserts
    // and still exactly `fields` items, not duplicates.
    check("Sort", fillSort, {sort.p_field(0), sort.p_field(1), sort.p_field(2)}, 2);
    w_setvalue setValue;
    const auto fillSetValue = [&] { setValue.init(*db); };
    check("Set value", fillSetValue, {setValue.p_field()}, 1);
    w_serial serial;
    const auto fillSerial = [&] { serial.init(*db); };
    check("Serial numbers", fillSerial, {serial.p_field()}, 1);
}

// The popup of a wide document as the user meets it: a click opens it, End
// goes to the last field, Return chooses it, and the value goes there.
TEST_F(Dialogs, SetValueIntoTheLastOfThousandsOfFieldsByKeys) {
    // 2000 fields make the popup long enough that End has to scroll to reach the last entry.
    const int fields = 2000;
    w->document().setBase(wideBase(fields));
    show();
    script<w_setvalue>([&](w_setvalue& d) {
        showActive(d);
        // The click opens the popup. Its window must be exposed before End and Return can reach
        // the list.
        QTest::mouseClick(d.p_field(), Qt::LeftButton);
        QAbstractItemView* popup = d.p_field()->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
        QTest::keyClick(popup, Qt::Key_End);
        QTest::keyClick(popup, Qt::Key_Return);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(d.p_field()->currentIndex(), fields - 1);
        // The append option is checked by default, as the SetValue test shows, so "-x" is added
        // after each value of the last field.
        QTest::keyClicks(d.e_content(), QStringLiteral("-x"));
        QTest::mouseClick(d.b_OK(), Qt::LeftButton);
    });
    w->actions().DatabaseSetValue_Action();
    const QString last = QString::number(fields), before = QString::number(fields - 1);
    EXPECT_EQ(column(fields), (QStringList{"a" + last + "-x", "b" + last + "-x"}));
    // The field before the last must be untouched, which shows that Return chose the last entry
    // and not its neighbour.
    EXPECT_EQ(column(fields - 1), (QStringList{"a" + before, "b" + before}));
}

// ---- Find -------------------------------------------------------------------

TEST_F(Dialogs, FindOffersComparatorsByFieldType) {
    open(3);
    // Row 4 is a fifth field of type 7. The dialog offers no comparator for it, and neither the
    // edit line nor the check box.
    w->base()->addfield(0, QStringLiteral("Odd"), 7, false);
    struct Case {
        int row;
        QStringList comparators;
        bool edit, check;
    };
    // Number and date fields get only these four comparators. Text adds contains and does not
    // contain, and the boolean field gets only "=" with a check box.
    const QStringList ordered{"=", "#", "<=", ">="};
    const Case cases[] = {
        {0, {"=", "#", "<=", ">=", "contains", "does not contain"}, true, false},
        {1, ordered, true, false},
        {2, ordered, true, false},
        {3, {"="}, false, true},
        {4, {}, false, false},
    };
    script<w_Search>([&](w_Search& d) {
        EXPECT_EQ(d.windowTitle(), "Search");
        EXPECT_EQ(d.size(), QSize(540, 150));
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(d.bSearch()->isDefault());
        EXPECT_FALSE(d.bCancel()->isDefault());
        EXPECT_FALSE(d.bCancel()->autoDefault());
        EXPECT_TRUE(d.p_Field2()->isHidden());
        EXPECT_EQ(d.p_Comparator2()->count(), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.row);
            d.p_Field1()->setCurrentIndex(c.row);
            QStringList items;
            for (int i = 0; i < d.p_Comparator1()->count(); ++i)
                items << d.p_Comparator1()->itemText(i);
            EXPECT_EQ(items, c.comparators);
            // A popup with no items reports index -1. Otherwise the first comparator is chosen
            // whenever the field changes.
            EXPECT_EQ(d.p_Comparator1()->currentIndex(), c.comparators.isEmpty() ? -1 : 0);
            EXPECT_EQ(!d.EditField1()->isHidden(), c.edit);
            EXPECT_EQ(!d.CheckBox1()->isHidden(), c.check);
        }
        d.bCancel()->click();
    });
    w->actions().DatabaseFind_Action();
    // After cancelling with the last field still chosen, the command is expected to show exactly
    // this one message.
    EXPECT_EQ(ui.messages, QStringList{"Oops..."});
}

TEST_F(Dialogs, FindWithoutFieldsSaysSo) {
    // With no fields the command reports it and opens no dialog at all.
    makeBase({}, {});
    show();
    w->actions().DatabaseFind_Action();
    EXPECT_EQ(ui.messages, QStringList{"There is no data that I can search."});
    EXPECT_TRUE(ui.modalShown.isEmpty());
}

TEST_F(Dialogs, FindConditions) {
    struct Case {
        const char* name;
        std::function<void(w_Search&)> fill;
        QStringList found;
    };
    // From the cases below, comparator index 4 is "contains", and joiner indexes 0, 1 and 2 are
    // empty, and, or. Example for "and": B left unchecked matches "no" (odd records) and N = 1
    // matches 1, 4, 7, 10, leaving r1 and r7.
    const Case cases[] = {
        {"text contains",
         [](w_Search& d) {
             d.p_Comparator1()->setCurrentIndex(4);
             d.EditField1()->setText("1");
         },
         {"r1", "r10"}},
        {"number equals",
         [](w_Search& d) {
             d.p_Field1()->setCurrentIndex(1);
             d.EditField1()->setText("2");
         },
         {"r2", "r5", "r8"}},
        {"boolean check box on",
         [](w_Search& d) {
             d.p_Field1()->setCurrentIndex(3);
             d.CheckBox1()->setChecked(true);
         },
         {"r2", "r4", "r6", "r8", "r10"}},
        {"and",
         [](w_Search& d) {
             d.p_Field1()->setCurrentIndex(3); // B is "no": odd records
             d.p_AndOr()->setCurrentIndex(1);
             d.p_Field2()->setCurrentIndex(1);
             d.EditField2()->setText("1");
         },
         {"r1", "r7"}},
        {"or, and the comparator back at = after switching",
         [](w_Search& d) {
             d.EditField1()->setText("r3");
             d.p_AndOr()->setCurrentIndex(1);
             // Comparator 2 is set to "<=" under "and". Switching the joiner to "or" must put it
             // back at "=".
             d.p_Comparator2()->setCurrentIndex(2);
             d.p_AndOr()->setCurrentIndex(2);
             EXPECT_EQ(d.p_Comparator2()->currentText(), "=");
             d.EditField2()->setText("r7");
         },
         {"r3", "r7"}},
        {"the empty joiner ignores a filled second row",
         [](w_Search& d) {
             // Choosing the empty joiner hides the second row but keeps its text. The search must
             // still ignore that text.
             d.EditField1()->setText("r5");
             d.p_AndOr()->setCurrentIndex(1);
             d.EditField2()->setText("nothing");
             d.p_AndOr()->setCurrentIndex(0);
             EXPECT_TRUE(d.p_Field2()->isHidden());
             EXPECT_EQ(d.EditField2()->text(), "nothing");
         },
         {"r5"}},
        {"another field keeps the typed text",
         [](w_Search& d) {
             // "contains" is chosen for Name, then the field switches to N. The comparator resets
             // to "=" while the text "1" stays, so N = 1 finds r1, r4, r7, r10.
             d.EditField1()->setText("1");
             d.p_Comparator1()->setCurrentIndex(4);
             d.p_Field1()->setCurrentIndex(1);
             EXPECT_EQ(d.p_Comparator1()->currentIndex(), 0);
             EXPECT_EQ(d.EditField1()->text(), "1");
         },
         {"r1", "r4", "r7", "r10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        open(10);
        script<w_Search>([&](w_Search& d) {
            c.fill(d);
            d.bSearch()->click();
        });
        w->actions().DatabaseFind_Action();
        EXPECT_EQ(shownColumn(1), c.found);
        EXPECT_EQ(rows(), c.found.size());
        // Nothing is highlighted after a find, so no record is current.
        EXPECT_EQ(w->base()->CrGet(), 0);
        EXPECT_FALSE(w->document().isModified());
    }
}

TEST_F(Dialogs, FindBringsBackHiddenRecordsAndClearsHighlights) {
    // Only record 1 is shown, and records 1 and 4 are highlighted. Name # "r2" searches all six
    // records, so five come back and every highlight, including record 4's, is cleared.
    open(6);
    w->base()->sel.clear();
    w->base()->sel.append(1);
    w->base()->record[1]->doselect();
    w->base()->record[4]->doselect();
    w->initPage();
    script<w_Search>([](w_Search& d) {
        d.p_Comparator1()->setCurrentIndex(1); // #
        d.EditField1()->setText("r2");
        d.bSearch()->click();
    });
    w->actions().DatabaseFind_Action();
    EXPECT_EQ(shownColumn(1), (QStringList{"r1", "r3", "r4", "r5", "r6"}));
    for (const RecordRef& r : w->base()->record)
        EXPECT_FALSE(r->sel());
    EXPECT_EQ(w->base()->CrGet(), 0);
}

TEST_F(Dialogs, FindKeys) {
    // Return while typing a value searches.
    open(5);
    // Return in the value line runs the search and hides the dialog.
    script<w_Search>([](w_Search& d) {
        showActive(d);
        QTest::keyClicks(d.EditField1(), QStringLiteral("r4"));
        QTest::keyClick(d.EditField1(), Qt::Key_Return);
        EXPECT_TRUE(d.isHidden());
    });
    w->actions().DatabaseFind_Action();
    EXPECT_EQ(shownColumn(1), QStringList{"r4"});

    // Escape cancels: nothing is searched, but the page is refreshed.
    w->base()->record[4]->doselect();
    w->base()->CrSet(1);
    // `sel` becomes {4, 2} without a refresh. After Escape the list shows two rows, which proves
    // the page was rebuilt even though nothing was searched. Record 4's highlight and current
    // position 1 stay.
    w->base()->sel.append(2); // behind the list's back
    script<w_Search>([](w_Search& d) {
        showActive(d);
        QTest::keyClicks(d.EditField1(), QStringLiteral("r1"));
        QTest::keyClick(d.EditField1(), Qt::Key_Escape);
        EXPECT_TRUE(d.isHidden());
    });
    w->actions().DatabaseFind_Action();
    EXPECT_EQ(shownColumn(1), (QStringList{"r4", "r2"}));
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(w->base()->record[4]->sel());
    EXPECT_EQ(w->base()->CrGet(), 1);

    // Tab skips the hidden second row.
    script<w_Search>([](w_Search& d) {
        showActive(d);
        d.p_AndOr()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d.p_AndOr(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.bCancel())
            << QApplication::focusWidget()->objectName().toStdString();
        d.bCancel()->click();
    });
    w->actions().DatabaseFind_Action();
}

// ---- Sort -------------------------------------------------------------------

TEST_F(Dialogs, SortPresetsAndTheReusedDialog) {
    open(10);
    // Adds F5 and F6, so each sort popup lists six fields.
    for (int f = 5; f <= 6; ++f)
        w->base()->addfield(0, QStringLiteral("F%1").arg(f), 0, false);
    Sortwindow* first = nullptr;
    auto rowsOf = [](Sortwindow& d) {
        return QList<int>{d.p_field(0)->currentIndex(), d.p_field(1)->currentIndex(),
                          d.p_field(2)->currentIndex()};
    };
    // First use: fields 1, 2, 3, ascending. Choose 4, 2, 1 descending.
    script<Sortwindow>([&](Sortwindow& d) {
        first = &d;
        EXPECT_EQ(d.windowTitle(), "sort");
        EXPECT_EQ(d.size(), QSize(159, 230));
        EXPECT_TRUE(d.b_ok()->isDefault());
        EXPECT_EQ(rowsOf(d), (QList<int>{0, 1, 2}));
        EXPECT_TRUE(d.ascending()->isChecked());
        EXPECT_EQ(d.p_field(0)->count(), 6);
        d.p_field(0)->setCurrentIndex(3);
        d.p_field(1)->setCurrentIndex(1);
        d.p_field(2)->setCurrentIndex(0);
        d.descending()->setChecked(true);
        d.b_ok()->click();
    });
    w->actions().DatabaseSort_Action();
    // The command keeps its dialog, and the next Sort reuses the same object.
    EXPECT_EQ(w->actions().mySortWindow(), first);
    EXPECT_FALSE(w->base()->sortAscending);
    EXPECT_EQ(QList<qint64>(w->base()->sortorder.begin(), w->base()->sortorder.end()),
              (QList<qint64>{4, 2, 1}));
    EXPECT_EQ(shownColumn(1),
              (QStringList{"r8", "r2", "r4", "r10", "r6", "r5", "r7", "r1", "r9", "r3"}));
    // All records are shown: Save writes them in this order, a change to undo.
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->document().undoStack().undoText(), "Sort");

    // Stored keys come back; cancel changes nothing but the radio buttons stay.
    const QStringList sorted = shownColumn(1);
    // A reused dialog must show the stored keys and list each field only once after being filled
    // again.
    script<Sortwindow>([&](Sortwindow& d) {
        EXPECT_EQ(&d, first);
        EXPECT_EQ(rowsOf(d), (QList<int>{3, 1, 0}));
        EXPECT_TRUE(d.descending()->isChecked());
        EXPECT_EQ(d.p_field(0)->count(), 6) << "each field once";
        d.p_field(0)->setCurrentIndex(5);
        d.ascending()->setChecked(true);
        d.b_cancel()->click();
    });
    w->actions().DatabaseSort_Action();
    EXPECT_FALSE(w->base()->sortAscending);
    EXPECT_EQ(shownColumn(1), sorted);
    EXPECT_EQ(w->document().undoStack().count(), 1) << "a cancelled sort is no step";
    // The cancelled change to "ascending" stays on the radio buttons, but the popups return to the
    // stored keys 3, 1, 0.
    script<Sortwindow>([&](Sortwindow& d) {
        EXPECT_EQ(rowsOf(d), (QList<int>{3, 1, 0}));
        EXPECT_TRUE(d.ascending()->isChecked());
        d.b_cancel()->click();
    });
    w->actions().DatabaseSort_Action();

    // A heading click on column 2 offers field 3 first.
    script<Sortwindow>([&](Sortwindow& d) {
        EXPECT_EQ(rowsOf(d), (QList<int>{2, 1, 0}));
        d.b_cancel()->click();
    });
    w->listPage().recordList_HeaderPressed(2);

    // A deleted key field leaves its popup without a row: key 0.
    for (qint64 f : {6, 5, 4})
        w->base()->deletefield(f);
    // Deleting field 4 leaves the first popup at -1, and sorting with it stores key 0.
    script<Sortwindow>([&](Sortwindow& d) {
        EXPECT_EQ(rowsOf(d), (QList<int>{-1, 1, 0}));
        EXPECT_EQ(d.p_field(0)->count(), 3);
        d.b_ok()->click();
    });
    w->actions().DatabaseSort_Action();
    EXPECT_EQ(QList<qint64>(w->base()->sortorder.begin(), w->base()->sortorder.end()),
              (QList<qint64>{0, 2, 1}));
}

TEST_F(Dialogs, SortUnderThreeFieldsAndByKeys) {
    makeBase({"A", "B"}, {{"x", "2"}, {"y", "1"}, {"x", "1"}});
    show();
    // With only two fields the third popup stays at -1. Return accepts because OK is the default
    // button.
    script<Sortwindow>([](Sortwindow& d) {
        EXPECT_EQ(d.p_field(0)->currentIndex(), 0);
        EXPECT_EQ(d.p_field(1)->currentIndex(), 1);
        EXPECT_EQ(d.p_field(2)->currentIndex(), -1);
        showActive(d);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    w->actions().DatabaseSort_Action();
    // Keys A, B and 0 sort (x,2), (y,1), (x,1) into x 1, x 2, y 1.
    EXPECT_EQ(QList<qint64>(w->base()->sortorder.begin(), w->base()->sortorder.end()),
              (QList<qint64>{1, 2, 0}));
    EXPECT_EQ(shownColumn(2), (QStringList{"1", "2", "1"}));
    EXPECT_EQ(shownColumn(1), (QStringList{"x", "x", "y"}));

    // Escape cancels.
    script<Sortwindow>([](Sortwindow& d) {
        showActive(d);
        d.descending()->setChecked(true);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isHidden());
    });
    w->actions().DatabaseSort_Action();
    EXPECT_TRUE(w->base()->sortAscending);
    EXPECT_FALSE(w->actions().mySortWindow()->wasAccepted());
}

// The layout view shows the sorted order at once, with no current row.
TEST_F(Dialogs, SortOnTheLayoutPageRefreshesTheView) {
    // Page 1 is the layout view, where current position 3 is set and written into the status text
    // before sorting.
    open(5, 1);
    w->base()->CrSet(3);
    w->writeStatus();
    script<Sortwindow>([](Sortwindow& d) {
        d.descending()->setChecked(true);
        d.b_ok()->click();
    });
    w->actions().DatabaseSort_Action();
    EXPECT_EQ(shownColumn(1), (QStringList{"r5", "r4", "r3", "r2", "r1"}));
    EXPECT_TRUE(w->Status()->text().endsWith("Current: 0")) << w->Status()->text().toStdString();
}

// ---- Set value and Serial numbers ----------------------------------------------

TEST_F(Dialogs, SetValue) {
    // Shown {4, 1, 2} with record 2 highlighted and chosen at position 3. The value goes into
    // every shown record whether highlighted or not. Hidden record 3 keeps its value, and the
    // highlight and current position stay.
    struct Case {
        const char* name;
        const char* text;
        bool overwrite;
        int field;
        QStringList values; // field `field` of records 1..4
    };
    const Case cases[] = {
        {"append", "-x", false, 0, {"r1-x", "r2-x", "r3", "r4-x"}},
        {"append nothing", "", false, 0, {"r1", "r2", "r3", "r4"}},
        {"overwrite", "new", true, 1, {"new", "new", "0", "new"}},
        {"overwrite with nothing", "", true, 1, {"", "", "0", ""}},
        {"separators replaced", "a\tb", true, 0, {"a  b", "a  b", "r3", "a  b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        open(4);
        w->base()->sel.clear();
        for (qint64 n : {4, 1, 2})
            w->base()->sel.append(n); // record 3 hidden
        w->base()->record[2]->doselect();
        shownset::chooseCurrent(*w->base(), 3);
        w->initPage();
        script<w_setvalue>([&](w_setvalue& d) {
            EXPECT_EQ(d.windowTitle(), "Set value");
            EXPECT_EQ(d.p_field()->currentIndex(), 0);
            EXPECT_TRUE(d.b_append()->isChecked());
            // Cancel is the default button in this dialog, not OK.
            EXPECT_TRUE(d.b_cancel()->isDefault());
            EXPECT_FALSE(d.b_OK()->isDefault());
            d.p_field()->setCurrentIndex(c.field);
            d.e_content()->setText(QString::fromUtf8(c.text));
            if (c.overwrite) d.b_overwrite()->setChecked(true);
            d.b_OK()->click();
        });
        w->actions().DatabaseSetValue_Action();
        EXPECT_EQ(column(c.field + 1), c.values);
        EXPECT_TRUE(w->document().isModified());
        EXPECT_EQ(w->base()->CrGet(), 3);
        EXPECT_EQ(highlightedPositions(), QList<qint64>{3});
    }
}

// Records are shown in reverse, so numbering follows the shown order. The first shown record gets
// the start value, and record 6, never shown, keeps "0".
TEST_F(Dialogs, SerialNumbers) {
    struct Case {
        const char* locale;
        const char* start;
        int shown;
        QStringList values; // the numbered field of the shown records, or empty
        const char* message;
    };
    // A fractional start is cut to its whole part ("2.9" or "2,9" gives 2), read with the default
    // locale's decimal sign. The largest qint64 fits one record, but a second record would pass
    // it.
    const Case cases[] = {
        {"en_US", "1", 5, {"1", "2", "3", "4", "5"}, nullptr},
        {"en_US", "-2", 4, {"-2", "-1", "0", "1"}, nullptr},
        {"en_US", "2.9", 3, {"2", "3", "4"}, nullptr},
        {"de_DE", "2,9", 3, {"2", "3", "4"}, nullptr},
        {"de_DE", "-2", 2, {"-2", "-1"}, nullptr},
        {"en_US", "", 2, {}, "The start value is not a number."},
        {"de_DE", "abc", 2, {}, "The start value is not a number."},
        {"en_US", "nan", 2, {}, "The start value is not a number."},
        {"en_US", "1e30", 2, {}, "The start value is too large for a serial number."},
        {"de_DE", "1e30", 2, {}, "The start value is too large for a serial number."},
        {"en_US", "9223372036854775807", 1, {"9223372036854775807"}, nullptr},
        {"en_US",
         "9223372036854775807",
         2,
         {},
         "The serial numbers would run past the largest possible number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.start);
        restart();
        // The default locale is captured before the change and restored right after the command.
        // This way the next case and later tests start from it.
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        open(6);
        w->base()->sel.clear();
        for (int p = c.shown; p >= 1; --p)
            w->base()->sel.append(p); // shown in reverse
        script<w_serial>([&](w_serial& d) {
            EXPECT_EQ(d.windowTitle(), "Insert serialnumber");
            EXPECT_EQ(d.e_start()->text(), "1");
            EXPECT_TRUE(d.b_cancel()->isDefault());
            d.p_field()->setCurrentIndex(1);
            d.e_start()->setText(QString::fromUtf8(c.start));
            d.b_OK()->click();
        });
        w->actions().DatabaseSerialNumber_Action();
        QLocale::setDefault(previous);
        if (c.message) {
            EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(c.message)});
            // On any error the N column keeps its original 1, 2, 0, 1, 2, 0 and the document stays
            // unmodified.
            EXPECT_EQ(column(2), (QStringList{"1", "2", "0", "1", "2", "0"}));
            EXPECT_FALSE(w->document().isModified());
        } else {
            EXPECT_TRUE(ui.messages.isEmpty());
            EXPECT_EQ(shownColumn(2), c.values);
            EXPECT_EQ(w->base()->record[6]->valueString(2), "0") << "not shown";
            EXPECT_TRUE(w->document().isModified());
        }
    }
}

// Both dialogs: Return cancels, also while typing; Escape and the close box
// cancel. Only Serial numbers refreshes after cancel.
TEST_F(Dialogs, ValueDialogKeysAndCloseBox) {
    // Both dialogs share `FieldValueDialog`, so one set of actions drives either one through its
    // value line.
    struct Case {
        const char* name;
        bool serial;
        std::function<void(FieldValueDialog&, QLineEdit*)> act;
    };
    // Return cancels because Cancel is the default button, even with text just typed.
    auto returnKey = [](FieldValueDialog& d, QLineEdit* e) {
        showActive(d);
        QTest::keyClicks(e, QStringLiteral("7"));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_TRUE(d.isHidden());
    };
    auto escapeWhileTyping = [](FieldValueDialog& d, QLineEdit* e) {
        showActive(d);
        QTest::keyClicks(e, QStringLiteral("7"));
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_TRUE(d.isHidden()) << "Escape cancels";
    };
    auto escapeOnTheButtons = [](FieldValueDialog& d, QLineEdit*) {
        showActive(d);
        d.b_OK()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d.b_OK(), Qt::Key_Escape);
        EXPECT_TRUE(d.isHidden()) << "Escape cancels";
    };
    auto closeBox = [](FieldValueDialog& d, QLineEdit*) {
        showActive(d);
        d.close();
        EXPECT_TRUE(d.isHidden());
    };
    const Case cases[] = {
        {"set value, Return", false, returnKey},
        {"set value, Escape while typing", false, escapeWhileTyping},
        {"set value, Escape on Do it!", false, escapeOnTheButtons},
        {"set value, close box", false, closeBox},
        {"serial, Return", true, returnKey},
        {"serial, Escape while typing", true, escapeWhileTyping},
        {"serial, Escape on Do it!", true, escapeOnTheButtons},
        {"serial, close box", true, closeBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        open(3);
        // `sel` is emptied without a refresh. Only Serial numbers rebuilds the page after cancel,
        // so it shows 0 rows while Set value still shows 3.
        w->base()->sel.clear(); // behind the list's back: only a refresh shows it
        if (c.serial) {
            script<w_serial>([&](w_serial& d) { c.act(d, d.e_start()); });
            w->actions().DatabaseSerialNumber_Action();
        } else {
            script<w_setvalue>([&](w_setvalue& d) { c.act(d, d.e_content()); });
            w->actions().DatabaseSetValue_Action();
        }
        EXPECT_EQ(column(1), (QStringList{"r1", "r2", "r3"}));
        EXPECT_EQ(column(2), (QStringList{"1", "2", "0"}));
        EXPECT_FALSE(w->document().isModified());
        EXPECT_EQ(rows(), c.serial ? 0 : 3);
    }
}

// Escape answers every dialog of the Database menu as its Cancel does: the
// dialog closes and the records, the shown set and the highlight stay.
TEST_F(Dialogs, EscapeCancelsEveryDialogOfTheDatabaseMenu) {
    // Delete selection is included because it asks a YesNo question that Escape must decline.
    const char* const items[] = {"DatabaseNewrecord",    "DatabaseFind",
                                 "DatabaseSort",         "DatabaseSetvalue",
                                 "DatabaseSerialNumber", "DatabaseDeleteSelection"};
    for (const char* item : items) {
        SCOPED_TRACE(item);
        restart();
        showFruit(*w);
        ASSERT_FALSE(HasFatalFailure());
        // A click on table row 1 (counting from 0) highlights position 2 and makes it current.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(list()->model()->index(1, 0)).center());
        ASSERT_EQ(highlightedPositions(), QList<qint64>{2});
        QString shown;
        bool closed = false;
        ui.modalScripts.push_back([&](QWidget* d) {
            shown = d->objectName();
            d->show();
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            // Escape goes to the focused child when there is one, as a real key press would.
            QWidget* target = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClick(target, Qt::Key_Escape);
            closed = d->isHidden();
            if (auto* dialog = qobject_cast<QDialog*>(d))
                EXPECT_EQ(dialog->result(), QDialog::Rejected);
        });
        registry.item(QString::fromLatin1(item))->action()->trigger();
        // A script left in the queue means no dialog came up. Clearing the queue keeps that script
        // from answering the next item's dialog.
        EXPECT_TRUE(ui.modalScripts.empty()) << "no dialog came up";
        ui.modalScripts.clear();
        EXPECT_TRUE(closed) << shown.toStdString() << " stayed open";
        EXPECT_EQ(column(1), (QStringList{"Ann", "Bob", "Cyd", "Dan", "Eve", "Fay"}));
        EXPECT_EQ(column(2), (QStringList{"fruit", "veg", "fruit", "nut", "veg", "fruit"}));
        EXPECT_EQ(w->base()->sel.count(), 6);
        EXPECT_EQ(highlightedPositions(), QList<qint64>{2});
        EXPECT_EQ(w->base()->CrGet(), 2);
        EXPECT_FALSE(w->document().isModified());
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    }
}

TEST_F(Dialogs, ValueCommandsWithoutFieldsShowAMessageAndNoDialog) {
    // Deleting the only field leaves two records but nothing to write into. Both commands report
    // this, and neither shows a dialog.
    makeBase({"A"}, {{"x"}, {"y"}});
    w->base()->deletefield(1);
    show();
    w->actions().DatabaseSetValue_Action();
    w->actions().DatabaseSerialNumber_Action();
    EXPECT_EQ(ui.messages, (QStringList{"There is no field that I can write into.",
                                        "There is no field that I can write into."}));
    EXPECT_TRUE(ui.modalShown.isEmpty());
    EXPECT_FALSE(w->document().isModified());
}

} // namespace
