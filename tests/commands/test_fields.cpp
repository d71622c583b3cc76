// The field definitions editor on the Settings page, driven by clicks and typing.

#include "commandsfixture.h"

#include "layout/layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

using namespace commandstest;

namespace {

using Numbers = QList<QList<qint64>>;

// Fixture for the field editor on the Settings page: openSettings builds the base, layout and
// page, and the read-back helpers let each test compare the base, the list, two records and the
// layout after a click or keystroke.
class FieldEditor : public WindowTest {
public:
    // Kept here as well as in the document's layouts so that layoutNumbers can read the field
    // objects after the editor renumbers them.
    std::shared_ptr<Layout> fixtureLayout;

    // Fields A, B, C (Text, Number, Date), two records, and a layout with the
    // field objects [1], [2], [2,3] and [3]; shown on the Settings page.
    void openSettings() {
        makeBase({"A", "B", "C"}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
        // Field numbers start at 1, so index 2 is B and index 3 is C; A keeps type 0, and the
        // tests compare these codes directly with the type box's currentIndex.
        w->base()->fieldType[2] = 1;
        w->base()->fieldType[3] = 2;
        fixtureLayout = std::make_shared<Layout>();
        fixtureLayout->base = w->base();
        fixtureLayout->name = QStringLiteral("fixture");
        // A single-field object and a two-field object together show renumbering: inserting a
        // field before B shifts every number from 2 up by one, giving {1}, {3}, {3,4}, {4}.
        for (const QList<qint64>& numbers : Numbers{{1}, {2}, {2, 3}, {3}}) {
            auto f = std::make_shared<FieldObject>();
            f->base = w->base();
            for (qint64 n : numbers)
                f->addField(n);
            fixtureLayout->lo.append(f);
        }
        // The layout must be among the document's layouts for the field edits to renumber or drop
        // its objects.
        w->document().layouts().append(fixtureLayout);
        show(2);
    }

    QListWidget* list() const { return w->settingsPage().Fieldlist(); }
    // Clicks at the centre of the row's visual rect inside the viewport, so selection goes through
    // the list's own mouse handling; the row has to be in view, which is why the large test
    // scrolls first.
    void clickRow(int row) {
        QListWidgetItem* item = list()->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(item).center());
    }
    // Returns -1 when nothing is selected, which the tables use for "no field selected".
    int selectedRow() const {
        const auto items = list()->selectedItems();
        return items.isEmpty() ? -1 : list()->row(items.first());
    }
    // The user drags row `from` and the list drops it at row `to`, as the list
    // reports it: the row moved in the list, then the handlers.
    void dragRow(int from, int to) {
        // The source row is reported before the list changes, as at drag start.
        w->settingsPage().Fieldlist_DragRow(from);
        // On a drop onto its own row the list is left untouched; only the drop handler runs, and
        // it should beep and change nothing.
        if (from != to) {
            QListWidgetItem* item = list()->takeItem(from);
            list()->insertItem(to, item);
            // Moves the item as the widget itself would on a drop, so the handler sees the list
            // already reordered.
            list()->setCurrentItem(item);
        }
        w->settingsPage().Fieldlist_DragReorderRows(to, -1);
    }

    // Compared with listTexts so every case checks that the list shows the base's names in the
    // base's order.
    QStringList names() const { return {w->base()->fieldName.begin(), w->base()->fieldName.end()}; }
    QStringList listTexts() const {
        QStringList out;
        for (int r = 0; r < list()->count(); ++r)
            out << list()->item(r)->text();
        return out;
    }
    QList<qint64> types() const {
        return {w->base()->fieldType.begin(), w->base()->fieldType.end()};
    }
    QList<bool> pops() const { return {w->base()->fieldPop.begin(), w->base()->fieldPop.end()}; }
    QStringList record(qint64 n) const {
        QStringList out;
        // Records and fields are numbered from 1; each record is read across every field the base
        // has now.
        const Record& r = *w->base()->record[n];
        for (qint64 i = 1; i <= w->base()->fieldName.count(); ++i)
            out << r.valueString(i);
        return out;
    }
    // Items that are not field objects are skipped; each field object contributes its field
    // numbers in order.
    Numbers layoutNumbers() const {
        Numbers out;
        for (const LayoutObjectRef& o : fixtureLayout->lo)
            if (auto f = asFieldObject(o))
                out.append(QList<qint64>(f->fieldnr.begin(), f->fieldnr.end()));
        return out;
    }
};

// Each case starts from the same base and layout, acts through the page's widgets, then checks the
// model, the list, the layout, the selection, the modified flag and the beep count.
TEST_F(FieldEditor, EditsByClicksAndTyping) {
    struct Case {
        const char* name;
        std::function<void(FieldEditor&)> act;
        QStringList names;
        QList<qint64> types;
        QList<bool> pops;
        QStringList record1, record2;
        Numbers layout;
        int selected;
        bool changed;
        int beeps;
    };
    // An answer is queued for the confirmation dialog before Delete is clicked; the modalScripts
    // check further down proves the dialog consumed it.
    auto yes = [](FieldEditor& t) { t.answerQuestion(true); };
    auto no = [](FieldEditor& t) { t.answerQuestion(false); };
    // Deleting B turns {2} into nothing and {2,3} and {3} into {2}, leaving {1}, {2}, {2};
    // dragging A to the end renumbers 1 to 3, 2 to 1 and 3 to 2.
    const Case cases[] = {
        {"add with no row selected appends",
         [](FieldEditor& t) { QTest::mouseClick(t.w->settingsPage().b_add(), Qt::LeftButton); },
         {"A", "B", "C", "Field 4"},
         {0, 1, 2, 0},
         {false, false, false, false},
         {"a1", "b1", "c1", ""},
         {"a2", "b2", "c2", ""},
         Numbers{{1}, {2}, {2, 3}, {3}},
         -1,
         true,
         0},
        {"add with B selected inserts before it",
         [](FieldEditor& t) {
             // With B selected, the new field goes in at row 1 with the next free name ("Field 4"
             // for three fields), type 0 and empty values, and it stays selected.
             t.clickRow(1);
             QTest::mouseClick(t.w->settingsPage().b_add(), Qt::LeftButton);
         },
         {"A", "Field 4", "B", "C"},
         {0, 0, 1, 2},
         {false, false, false, false},
         {"a1", "", "b1", "c1"},
         {"a2", "", "b2", "c2"},
         Numbers{{1}, {3}, {3, 4}, {4}},
         1,
         true,
         0},
        {"typing renames the selected field",
         [](FieldEditor& t) {
             t.clickRow(1);
             QTest::keyClicks(t.w->settingsPage().e_fieldname(), QStringLiteral("Beta"));
         },
         {"A", "Beta", "C"},
         {0, 1, 2},
         {false, false, false},
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2"},
         Numbers{{1}, {2}, {2, 3}, {3}},
         1,
         true,
         0},
        {"retyping keeps the values",
         [](FieldEditor& t) {
             t.clickRow(2);
             // Choosing index 3 changes C's type code from 2 to 3; the records still hold c1 and
             // c2.
             t.w->settingsPage().p_fieldtype()->setCurrentIndex(3);
         },
         {"A", "B", "C"},
         {0, 1, 3},
         {false, false, false},
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2"},
         Numbers{{1}, {2}, {2, 3}, {3}},
         2,
         true,
         0},
        {"the popup box flags the field",
         [](FieldEditor& t) {
             t.clickRow(0);
             // Clicking at the box's centre toggles it, setting fieldPop for the selected field A.
             QTest::mouseClick(t.w->settingsPage().c_popup(), Qt::LeftButton, {}, t.w->settingsPage().c_popup()->rect().center());
         },
         {"A", "B", "C"},
         {0, 1, 2},
         {true, false, false},
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2"},
         Numbers{{1}, {2}, {2, 3}, {3}},
         0,
         true,
         0},
        {"delete confirmed selects the next field",
         [yes](FieldEditor& t) {
             // After deleting row 1 the selection stays on row 1, which is now C.
             t.clickRow(1);
             yes(t);
             QTest::mouseClick(t.w->settingsPage().b_delete(), Qt::LeftButton);
         },
         {"A", "C"},
         {0, 2},
         {false, false},
         {"a1", "c1"},
         {"a2", "c2"},
         Numbers{{1}, {2}, {2}},
         1,
         true,
         0},
        {"delete of the last field selects the new last",
         [yes](FieldEditor& t) {
             // Deleting C drops the object {3} and cuts {2,3} to {2}; row 1 is then the last row.
             t.clickRow(2);
             yes(t);
             QTest::mouseClick(t.w->settingsPage().b_delete(), Qt::LeftButton);
         },
         {"A", "B"},
         {0, 1},
         {false, false},
         {"a1", "b1"},
         {"a2", "b2"},
         Numbers{{1}, {2}, {2}},
         1,
         true,
         0},
        {"delete declined changes nothing",
         [no](FieldEditor& t) {
             // A declined question leaves the document unmodified and B still selected.
             t.clickRow(1);
             no(t);
             QTest::mouseClick(t.w->settingsPage().b_delete(), Qt::LeftButton);
         },
         {"A", "B", "C"},
         {0, 1, 2},
         {false, false, false},
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2"},
         Numbers{{1}, {2}, {2, 3}, {3}},
         1,
         false,
         0},
        {"drag the first field to the end",
         [](FieldEditor& t) { t.dragRow(0, 2); },
         {"B", "C", "A"},
         {1, 2, 0},
         {false, false, false},
         {"b1", "c1", "a1"},
         {"b2", "c2", "a2"},
         Numbers{{3}, {1}, {1, 2}, {2}},
         2,
         true,
         0},
        {"drag the last field to the front",
         [](FieldEditor& t) { t.dragRow(2, 0); },
         {"C", "A", "B"},
         {2, 0, 1},
         {false, false, false},
         {"c1", "a1", "b1"},
         {"c2", "a2", "b2"},
         Numbers{{2}, {3}, {3, 1}, {1}},
         0,
         true,
         0},
        {"a drop on its own row beeps",
         [](FieldEditor& t) { t.dragRow(1, 1); },
         {"A", "B", "C"},
         {0, 1, 2},
         {false, false, false},
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2"},
         Numbers{{1}, {2}, {2, 3}, {3}},
         -1,
         false,
         1},
    };
    // restart and openSettings run for every case, so no case sees another's edits, beeps or
    // queued answers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        openSettings();
        c.act(*this);
        EXPECT_EQ(names(), c.names);
        // The list has to show exactly the base's names after every kind of edit.
        EXPECT_EQ(listTexts(), c.names);
        EXPECT_EQ(types(), c.types);
        EXPECT_EQ(pops(), c.pops);
        EXPECT_EQ(record(1), c.record1);
        EXPECT_EQ(record(2), c.record2);
        EXPECT_EQ(layoutNumbers(), c.layout);
        EXPECT_EQ(selectedRow(), c.selected);
        EXPECT_EQ(w->document().isModified(), c.changed);
        EXPECT_EQ(ui.beeps, c.beeps);
        // An unused answer would mean the case expected a dialog that never opened.
        EXPECT_TRUE(ui.modalScripts.empty());
        // The editors stand for the selected field.
        if (c.selected >= 0) {
            EXPECT_TRUE(w->settingsPage().e_fieldname()->isEnabled());
            EXPECT_EQ(w->settingsPage().e_fieldname()->text(), c.names[c.selected]);
            EXPECT_EQ(w->settingsPage().p_fieldtype()->currentIndex(), c.types[c.selected]);
            EXPECT_EQ(w->settingsPage().c_popup()->isChecked(), c.pops[c.selected]);
        } else {
            EXPECT_FALSE(w->settingsPage().e_fieldname()->isEnabled());
            EXPECT_FALSE(w->settingsPage().b_delete()->isEnabled());
            EXPECT_TRUE(w->settingsPage().e_fieldname()->text().isEmpty());
        }
    }
}

// A document of thousands of fields: the list takes its rows' height from the
// first row and is filled in one insert whenever the fields change, so that
// showing, scrolling and each edit cost the rows in sight (measured one by one
// and added one at a time, they took seconds).
TEST_F(FieldEditor, ThousandsOfFieldsFillTheListInOneInsertWithRowsAlike) {
    // 2000 fields and one record with values v1..v2000.
    const int fields = 2000;
    QStringList fieldNames, values;
    for (int f = 1; f <= fields; ++f) {
        fieldNames << QStringLiteral("Q%1").arg(f);
        values << QStringLiteral("v%1").arg(f);
    }
    makeBase(fieldNames, {values});
    show(2);
    // Uniform item sizes let the list take every row's height from the first row.
    EXPECT_TRUE(list()->uniformItemSizes());
    ASSERT_EQ(listTexts(), names());
    // Counts rowsInserted from here on: typing a name must add none, and each refill of the list
    // exactly one.
    QSignalSpy inserts(list()->model(), &QAbstractItemModel::rowsInserted);

    // Scrolling first brings row 1999 into view so clickRow can hit it.
    list()->scrollToBottom();
    clickRow(fields - 1);
    EXPECT_EQ(w->settingsPage().e_fieldname()->text(), "Q2000");
    QTest::keyClicks(w->settingsPage().e_fieldname(), QStringLiteral("X"));
    EXPECT_EQ(names().last(), "X");
    // Add with the last row selected inserts Field 2001 at row 1999 and moves the renamed X to row
    // 2000, while the selection stays on row 1999.
    QTest::mouseClick(w->settingsPage().b_add(), Qt::LeftButton);
    ASSERT_EQ(names().size(), fields + 1);
    EXPECT_EQ(names()[fields - 1], QStringLiteral("Field 2001"));
    EXPECT_EQ(listTexts(), names());
    EXPECT_EQ(selectedRow(), fields - 1);
    EXPECT_EQ(inserts.count(), 1);
    // The row past the inserted one reports the same fixed height the first row gives all rows.
    EXPECT_EQ(list()->visualItemRect(list()->item(fields)).height(), 16);

    // Undo and redo each refill the list with one more insert.
    w->document().undoStack().undo();
    EXPECT_EQ(listTexts(), names());
    EXPECT_EQ(names().size(), fields);
    EXPECT_EQ(inserts.count(), 2);
    w->document().undoStack().redo();
    EXPECT_EQ(listTexts(), names());
    EXPECT_EQ(names().size(), fields + 1);
    EXPECT_EQ(inserts.count(), 3);
    // After the redo the record's old last value sits in field 2001, behind the empty inserted
    // field.
    EXPECT_EQ(w->base()->record[1]->valueString(fields + 1), "v2000");
}

TEST_F(FieldEditor, DeleteAsksWithTheFieldsName) {
    openSettings();
    clickRow(1);
    QString asked;
    // The dialog script records the question text and cancels, so nothing is deleted.
    ui.modalScripts.push_back([&](QWidget* d) {
        auto* q = qobject_cast<YesNo*>(d);
        asked = q->st_question()->text();
        q->b_cancel()->click();
    });
    QTest::mouseClick(w->settingsPage().b_delete(), Qt::LeftButton);
    EXPECT_EQ(asked, "Are you sure you want to delete B? All data in this field will be lost!");
}

TEST_F(FieldEditor, SelectedNameIsReplacedByTyping) {
    openSettings();
    // Clicking a row focuses the name box with the whole name selected, so typing replaces it;
    // selecting alone does not modify the document.
    clickRow(0);
    EXPECT_TRUE(w->settingsPage().e_fieldname()->hasFocus());
    EXPECT_EQ(w->settingsPage().e_fieldname()->selectedText(), "A");
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(FieldEditor, ATypeCodeWithoutItemSurvivesSelection) {
    openSettings();
    // A code with no item in the type box.
    w->base()->fieldType[2] = 7; // only a document file can hold one
    clickRow(1);
    // The box shows no item for the unknown code.
    EXPECT_EQ(w->settingsPage().p_fieldtype()->currentIndex(), -1);
    clickRow(0);
    // Moving to another row must not write the box's -1 back over the stored code.
    EXPECT_EQ(w->base()->fieldType[2], 7);
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(FieldEditor, InsertedFieldIsSelectedWithItsNameReadyForTyping) {
    openSettings();
    clickRow(1);
    QTest::mouseClick(w->settingsPage().b_add(), Qt::LeftButton);
    // The new field's default name is selected, so the typed "New" replaces it.
    EXPECT_EQ(w->settingsPage().e_fieldname()->selectedText(), "Field 4");
    QTest::keyClicks(w->settingsPage().e_fieldname(), QStringLiteral("New"));
    EXPECT_EQ(names(), (QStringList{"A", "New", "B", "C"}));
}

TEST_F(FieldEditor, UpAndDownWalkTheFieldsAndWrap) {
    openSettings();
    clickRow(0);
    // Up from the first row wraps to the last, and Down from the last wraps to the first.
    QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Up);
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(w->settingsPage().e_fieldname()->text(), "C");
    QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 0);
    QTest::keyClick(w->settingsPage().e_fieldname(), Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 1);
    // Walking renames nothing.
    EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(w->document().isModified());
}

// A single field used by one layout object and held by two records.
TEST_F(FieldEditor, DeletingTheOnlyFieldEmptiesEverything) {
    makeBase({"A"}, {{"x"}, {"y"}});
    auto l = std::make_shared<Layout>();
    l->base = w->base();
    auto f = std::make_shared<FieldObject>();
    f->base = w->base();
    f->addField(1);
    l->lo.append(f);
    w->document().layouts().append(l);
    show(2);
    clickRow(0);
    answerQuestion(true);
    QTest::mouseClick(w->settingsPage().b_delete(), Qt::LeftButton);
    EXPECT_EQ(w->base()->fieldName.count(), 0);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_FALSE(w->settingsPage().e_fieldname()->isEnabled());
    // The layout object that showed only this field is removed, and every record ends up with no
    // values.
    EXPECT_EQ(l->lo.count(), 0);
    EXPECT_EQ(w->base()->record[1]->count(), 0);
}

// Leaving the database name box adds ".zd" unless the name already ends with it in any letter
// case; the name also becomes the window title.
TEST_F(FieldEditor, LeavingTheNameBoxAddsTheExtension) {
    struct Case {
        const char* typed;
        const char* name;
        bool changed;
    };
    const Case cases[] = {
        {"Addresses", "Addresses.zd", true},
        {"Old.ZD", "Old.ZD", true},
        {"", ".zd", true},
        {nullptr, "Untitled.zd", false}, // left without typing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        openSettings();
        // The window must be active for focus to move on Tab and for the name box to lose focus.
        QApplication::setActiveWindow(w);
        w->settingsPage().e_dbname()->setFocus(Qt::MouseFocusReason);
        if (c.typed) {
            // Select all and Delete clear the old name before typing, so the typed text is the
            // whole name.
            w->settingsPage().e_dbname()->selectAll();
            QTest::keyClick(w->settingsPage().e_dbname(), Qt::Key_Delete);
            QTest::keyClicks(w->settingsPage().e_dbname(), QString::fromUtf8(c.typed));
        }
        // Tab takes focus away from the box, which is when the extension is added.
        QTest::keyClick(w->settingsPage().e_dbname(), Qt::Key_Tab);
        EXPECT_FALSE(w->settingsPage().e_dbname()->hasFocus());
        EXPECT_EQ(w->settingsPage().e_dbname()->text(), c.name);
        EXPECT_EQ(w->base()->dbname, c.name);
        EXPECT_EQ(w->windowTitle(), c.name);
        EXPECT_EQ(w->document().isModified(), c.changed);
    }
}

// Only real changes of the definitions mark the document as changed.
TEST_F(FieldEditor, WhatMarksTheDocumentAsChanged) {
    struct Case {
        const char* name;
        std::function<void(FieldEditor&)> act;
        bool changed;
    };
    const Case cases[] = {
        {"selecting rows", [](FieldEditor& t) { t.clickRow(0), t.clickRow(2); }, false},
        {"refilling the page",
         [](FieldEditor& t) {
             // Leaving the Settings tab and coming back refills the page without changing the
             // document.
             t.w->TabPanel1()->setCurrentIndex(0);
             t.w->TabPanel1()->setCurrentIndex(2);
         },
         false},
        {"the same type again",
         [](FieldEditor& t) {
             t.clickRow(1);
             // Index 1 is B's type already.
             t.w->settingsPage().p_fieldtype()->setCurrentIndex(1);
         },
         false},
        {"another type",
         [](FieldEditor& t) {
             t.clickRow(1);
             t.w->settingsPage().p_fieldtype()->setCurrentIndex(0);
         },
         true},
        {"the same name set again",
         [](FieldEditor& t) {
             t.clickRow(1);
             // Setting B's own name again counts as no change.
             t.w->settingsPage().e_fieldname()->setText(QStringLiteral("B"));
         },
         false},
        {"a new database name",
         [](FieldEditor& t) { QTest::keyClicks(t.w->settingsPage().e_dbname(), QStringLiteral("x")); }, true},
        {"a drop on its own row", [](FieldEditor& t) { t.dragRow(0, 0); }, false},
        {"a drop that moves", [](FieldEditor& t) { t.dragRow(0, 1); }, true},
    };
    // Each case starts from a fresh window and the same base.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        openSettings();
        c.act(*this);
        EXPECT_EQ(w->document().isModified(), c.changed);
    }
}

TEST_F(FieldEditor, NewDatabaseOpensHereAndAddsField1) {
    // A base with no fields and no records.
    makeBase({}, {});
    show(2);
    QTest::mouseClick(w->settingsPage().b_add(), Qt::LeftButton);
    EXPECT_EQ(names(), QStringList{"Field 1"});
    // Add with nothing selected appends the field and leaves the selection empty.
    EXPECT_EQ(selectedRow(), -1);
    clickRow(0);
    QTest::keyClicks(w->settingsPage().e_fieldname(), QStringLiteral("Name"));
    EXPECT_EQ(listTexts(), QStringList{"Name"});
    EXPECT_EQ(names(), QStringList{"Name"});
}

// A tab typed into a name becomes two spaces: "a\tb" is stored as "a  b".
TEST_F(FieldEditor, SeparatorsNeverEnterAName) {
    openSettings();
    clickRow(0);
    w->settingsPage().e_fieldname()->setText(QStringLiteral("a\tb"));
    EXPECT_EQ(w->base()->fieldName[1], "a  b");
}

} // namespace
