// The document's layouts changed as steps, without a window: the designer's
// edit, a new layout and a deleted one.

#include "designer/layoutcommands.h"
#include "designfixture.h"
#include "tests/support/fakeui.h"
#include "tests/support/stepcheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using designtest::rect;
using designtest::text;
using testsupport::checkStep;

// Fields Name and City, two records, and the layouts "Standard", "Mine" (a
// text and a rectangle) and "Other".
void fill(Document& doc) {
    // The table below relies on this content; layouts count from 1, so 1 is Standard, 2 is Mine, 3
    // is Other, and 4 names none.
    Zelvobase& db = doc.db();
    db.addfield(0, QStringLiteral("Name"), 0, false);
    db.addfield(0, QStringLiteral("City"), 0, false);
    db.makeRecord(QStringLiteral("Ann\tOslo"), QStringLiteral("\t"));
    db.makeRecord(QStringLiteral("Bo\tRome"), QStringLiteral("\t"));
    auto standard = std::make_shared<Layout>();
    standard->initStandard(doc.base(), {});
    standard->name = QStringLiteral("Standard");
    auto mine = std::make_shared<Layout>();
    mine->initEmpty(doc.base());
    mine->name = QStringLiteral("Mine");
    mine->lo.append(text(1, 10, 2, QStringLiteral("Title")));
    mine->lo.append(rect(2, 20, 5, 30, 10));
    auto other = std::make_shared<Layout>();
    other->initEmpty(doc.base());
    other->name = QStringLiteral("Other");
    for (const LayoutRef& l : {standard, mine, other})
        doc.layouts().append(l);
}

// Returns a separate Layout cloned from the layout at number i, so a step can be handed an edited
// layout while the document keeps its own.
LayoutRef copyOf(const Document& doc, qint64 i) {
    auto l = std::make_shared<Layout>();
    l->clone(*doc.layouts()[i]);
    return l;
}

QStringList names(const Document& doc) {
    QStringList out;
    for (const LayoutRef& l : doc.layouts())
        out << l->name;
    return out;
}

// One row of the do, undo and redo table: the current number set before the step, the step, the
// undo text it must carry, and the names and current number it must leave.
struct Case {
    const char* name;
    qint64 current; // before the step
    std::function<bool(Document&)> step;
    const char* undoText;
    QStringList namesAfter;
    qint64 currentAfter;
};

TEST(LayoutCommands, DoUndoRedoGiveTheSavedBytesBack) {
    testsupport::FakeUi ui;
    // Builds a step that edits a copy of layout number index, moving the object at the count's
    // position 40 along x and renaming the copy Edited, so the names after show the copy took the
    // original's place.
    const auto movedRect = [](qint64 index) {
        return [index](Document& doc) {
            LayoutRef edited = copyOf(doc, index);
            edited->lo[edited->lo.count()]->x += 40;
            edited->name = QStringLiteral("Edited");
            return layoutcommands::takeEdited(doc, index, edited);
        };
    };
    // Worked rows: with Mine (2) current, deleting it leaves Standard (1) current; deleting the
    // last layout while current also gives 1; adding while the current number is 9, which names no
    // layout, makes the appended layout, number 4, current.
    const Case cases[] = {
        {"the designer's OK", 2, movedRect(2), "Edit layout", {"Standard", "Edited", "Other"}, 2},
        {"an edit of a layout other than the current one",
         1,
         movedRect(2),
         "Edit layout",
         {"Standard", "Edited", "Other"},
         2},
        {"an edit repaired as the layout is taken",
         3,
         [](Document& doc) {
             LayoutRef edited = copyOf(doc, 3);
             // A negative position that the loop after the step requires to be repaired once
             // takeEdited has taken the layout; the name stays Other.
             edited->lo.append(rect(2, -7, 3, 5, 5));
             return layoutcommands::takeEdited(doc, 3, edited);
         },
         "Edit layout",
         {"Standard", "Mine", "Other"},
         3},
        {"a new layout",
         2,
         [](Document& doc) {
             auto l = std::make_shared<Layout>();
             l->initEmpty(doc.base());
             // The negative position goes through addLayout as well; the expected names show the
             // new layout is called Untitled.
             l->lo.append(rect(1, -3, 0, 10, 10));
             return layoutcommands::addLayout(doc, l);
         },
         "New layout",
         {"Standard", "Mine", "Other", "Untitled"},
         4},
        {"a new layout while the current number names none",
         9,
         [](Document& doc) { return layoutcommands::addLayout(doc, copyOf(doc, 2)); },
         "New layout",
         {"Standard", "Mine", "Other", "Mine"},
         4},
        {"deleting the current layout",
         2,
         [](Document& doc) { return layoutcommands::deleteLayout(doc, 2); },
         "Delete layout",
         {"Standard", "Other"},
         1},
        {"deleting the first layout",
         1,
         [](Document& doc) { return layoutcommands::deleteLayout(doc, 1); },
         "Delete layout",
         {"Mine", "Other"},
         1},
        {"deleting the last layout",
         3,
         [](Document& doc) { return layoutcommands::deleteLayout(doc, 3); },
         "Delete layout",
         {"Standard", "Mine"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        fill(doc);
        // Set before the snapshot so that undo is checked to restore the current number too.
        doc.setCurrentLayoutIndex(c.current);
        // Holds the shared pointers themselves, so the comparison after undo tests that the very
        // same Layout objects return, in order.
        const std::vector<LayoutRef> before(doc.layouts().begin(), doc.layouts().end());

        checkStep(doc, c.step, QString::fromLatin1(c.undoText));
        EXPECT_EQ(names(doc), c.namesAfter);
        EXPECT_EQ(doc.currentLayoutIndex(), c.currentAfter);
        // What Layout::update repairs is repaired.
        for (const LayoutRef& l : doc.layouts())
            for (const LayoutObjectRef& o : l->lo)
                EXPECT_GE(o->x, 0);

        doc.undoStack().undo();
        EXPECT_EQ(doc.currentLayoutIndex(), c.current);
        const std::vector<LayoutRef> undone(doc.layouts().begin(), doc.layouts().end());
        EXPECT_EQ(undone, before) << "the layouts themselves, not copies";
        doc.undoStack().redo();
        EXPECT_EQ(names(doc), c.namesAfter);
        EXPECT_EQ(doc.currentLayoutIndex(), c.currentAfter);
    }
}

TEST(LayoutCommands, AStandardLayoutRebuiltMeanwhileGivesWayToTheDeletedOne) {
    testsupport::FakeUi ui;
    Document doc;
    fill(doc);
    doc.setCurrentLayoutIndex(1);
    // The saved bytes from before the deletion, which the undo must reproduce once the rebuilt
    // Standard is gone.
    const QByteArray before = testsupport::savedBytes(doc);
    ASSERT_TRUE(layoutcommands::deleteLayout(doc, 1));
    // What the document window does when it finds no Standard layout.
    auto rebuilt = std::make_shared<Layout>();
    rebuilt->initStandard(doc.base(), {});
    rebuilt->name = QStringLiteral("Standard");
    doc.layouts().append(rebuilt);
    // The rebuilt layout is number 3 and current; undo must drop it, put the deleted Standard back
    // at 1 and make it current.
    doc.setCurrentLayoutIndex(3);

    doc.undoStack().undo();
    EXPECT_EQ(names(doc), (QStringList{"Standard", "Mine", "Other"}));
    EXPECT_EQ(doc.currentLayoutIndex(), 1);
    EXPECT_EQ(testsupport::savedBytes(doc), before);
    // Any other layout added apart from the history stays.
    doc.undoStack().redo();
    auto other = std::make_shared<Layout>();
    other->name = QStringLiteral("Kept");
    doc.layouts().append(other);
    doc.undoStack().undo();
    EXPECT_EQ(names(doc), (QStringList{"Standard", "Mine", "Other", "Kept"}));
}

TEST(LayoutCommands, NothingToTakeIsNoStep) {
    testsupport::FakeUi ui;
    Document doc;
    fill(doc);
    // OK in the designer without a change.
    EXPECT_TRUE(layoutcommands::takeEdited(doc, 2, copyOf(doc, 2)));
    EXPECT_FALSE(layoutcommands::takeEdited(doc, 4, copyOf(doc, 2)));
    EXPECT_FALSE(layoutcommands::takeEdited(doc, 2, nullptr));
    // Number 0 lies below the numbering from 1 and number 4 past the three layouts, so both are
    // refused.
    EXPECT_FALSE(layoutcommands::deleteLayout(doc, 0));
    EXPECT_FALSE(layoutcommands::deleteLayout(doc, 4));
    EXPECT_FALSE(layoutcommands::addLayout(doc, nullptr));
    EXPECT_FALSE(doc.undoStack().canUndo());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.layouts().count(), 3);
}

TEST(LayoutCommands, StepsKeepOnlyWhatTheyRestore) {
    testsupport::FakeUi ui;
    Document doc;
    fill(doc);
    const QString before = doc.layouts()[2]->LayoutToString();
    layoutcommands::ReplaceLayout edit(doc, 2, copyOf(doc, 3));
    // The replaced layout is kept as text: at least two bytes per UTF-16 unit of its
    // LayoutToString form, and less than 1000 bytes beyond that.
    EXPECT_GE(edit.memory(), 2 * before.size());
    EXPECT_LT(edit.memory(), 2 * before.size() + 1000);
    // With false the step removes layout 2 and keeps its text; with true it inserts a layout the
    // document holds and keeps nothing.
    layoutcommands::InsertLayout removal(doc, 2, nullptr, false);
    EXPECT_GE(removal.memory(), 2 * before.size());
    layoutcommands::InsertLayout addition(doc, 4, copyOf(doc, 2), true);
    EXPECT_EQ(addition.memory(), 0) << "the document holds the new layout";
}

} // namespace
