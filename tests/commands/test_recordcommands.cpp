// The record steps on a document without a window: done, then undone, the
// document writes the bytes it wrote before; undone and redone, the bytes of
// the step; the modified state follows; the views hear once per step.

#include "commands/recordcommands.h"
#include "model/shownset.h"
#include "tests/support/stepcheck.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace {

using testsupport::savedBytes;

std::vector<qint64> shown(const Zelvobase& db) {
    return {db.sel.begin(), db.sel.end()};
}

std::vector<bool> highlights(const Zelvobase& db) {
    std::vector<bool> out;
    for (const RecordRef& r : db.record)
        out.push_back(r->sel());
    return out;
}

QStringList column(const Zelvobase& db, qint64 f) {
    QStringList out;
    for (const RecordRef& r : db.record)
        out << r->valueString(f);
    return out;
}

// One field, Name, and n records "r1" .. "rn".
void named(Zelvobase& db, int n) {
    db.addfield(1, QStringLiteral("Name"), 0, false);
    for (int i = 1; i <= n; ++i)
        db.makeRecord(QStringLiteral("r%1").arg(i), QStringLiteral("\t"));
}

struct Case {
    const char* name;
    int records;                   // "r<i>" / "c<i mod 3>"
    std::vector<qint64> highlight; // record numbers
    std::vector<qint64> shownSet;  // empty: every record in storage order
    qint64 currentRow;
    std::function<bool(Document&)> step;
    QString undoText;
    QStringList field1After;               // field 1 of every record after the step
    QStringList field2After;               // field 2, when the step writes it
    std::vector<qint64> shortRecords = {}; // records cut to one value beforehand
    bool writes = true;                    // the step changes what Save writes
    // After the step, when it sets them: the shown set, the highlighted
    // records and the current row.
    std::optional<std::vector<qint64>> shownAfter = {};
    std::optional<std::vector<bool>> highlightAfter = {};
    std::optional<qint64> currentRowAfter = {};
};

auto deleting = [](Document& doc) { return recordcommands::deleteHighlighted(doc) > 0; };
auto setting(qint64 field, const char* text, bool append) {
    return [=](Document& doc) {
        return recordcommands::setValue(doc, field, QString::fromUtf8(text), append);
    };
}
auto numbering(qint64 field, qint64 first) {
    return [=](Document& doc) { return recordcommands::serialNumbers(doc, field, first); };
}
auto sorting(std::array<qint64, 3> keys, bool ascending) {
    return [=](Document& doc) { return recordcommands::sort(doc, keys, ascending); };
}
auto duplicating(qint64 position) {
    return [=](Document& doc) { return recordcommands::duplicateRecord(doc, position) > 0; };
}

TEST(RecordCommands, DoUndoRedoGiveTheSavedBytesBack) {
    testsupport::FakeUi ui;
    const Case cases[] = {
        {"delete one in the middle",
         5,
         {3},
         {},
         3,
         deleting,
         "Delete 1 record",
         {"r1", "r2", "r4", "r5"},
         {}},
        {"delete the first, the last and one between",
         6,
         {1, 4, 6},
         {},
         1,
         deleting,
         "Delete 3 records",
         {"r2", "r3", "r5"},
         {}},
        {"delete from a shown set in another order",
         5,
         {2, 5},
         {5, 3, 1, 4, 2},
         2,
         deleting,
         "Delete 2 records",
         {"r1", "r3", "r4"},
         {}},
        {"highlighted but hidden records stay",
         5,
         {1, 2, 4},
         {4, 3, 2},
         0,
         deleting,
         "Delete 2 records",
         {"r1", "r3", "r5"},
         {}},
        {"delete every record", 3, {1, 2, 3}, {}, 1, deleting, "Delete 3 records", {}, {}},
        {"set value of the shown records",
         4,
         {},
         {4, 2},
         0,
         setting(2, "new", false),
         "Set value",
         {"r1", "r2", "r3", "r4"},
         {"c1", "new", "c0", "new"}},
        {"append to the shown records",
         3,
         {},
         {},
         0,
         setting(2, "+", true),
         "Set value",
         {"r1", "r2", "r3"},
         {"c1+", "c2+", "c0+"}},
        {"set value pads short records; undo cuts them again",
         3,
         {},
         {},
         0,
         setting(2, "x", false),
         "Set value",
         {"r1", "r2", "r3"},
         {"x", "x", "x"},
         {2}},
        {"append to a record shown twice",
         3,
         {},
         {1, 2, 1},
         0,
         setting(2, "+", true),
         "Set value",
         {"r1", "r2", "r3"},
         {"c1++", "c2+", "c0"}},
        {"serial numbers in display order",
         5,
         {1},
         {4, 1, 3},
         2,
         numbering(2, -1),
         "Serialnumber",
         {"r1", "r2", "r3", "r4", "r5"},
         {"0", "c2", "1", "-1", "c2"},
         {},
         true,
         std::vector<qint64>{4, 1, 3},
         std::vector<bool>{true, false, false, false, false},
         2},
        {"serial numbers pad a short record; undo cuts it again",
         3,
         {},
         {},
         0,
         numbering(2, 9223372036854775805),
         "Serialnumber",
         {"r1", "r2", "r3"},
         {"9223372036854775805", "9223372036854775806", "9223372036854775807"},
         {3}},
        {"duplicate the second shown record",
         5,
         {2, 4, 5},
         {3, 4, 1},
         2,
         duplicating(2),
         "Duplicate record",
         {"r1", "r2", "r3", "r4", "r5", "r4"},
         {"c1", "c2", "c0", "c1", "c2", "c1"},
         {},
         true,
         std::vector<qint64>{3, 4, 1, 6},
         // Shown records lose their highlight; hidden ones keep it.
         std::vector<bool>{false, true, false, false, true, true},
         4},
        {"sort every record descending: the records take the new order",
         5,
         {4},
         {},
         4,
         sorting({2, 1, 0}, false),
         "Sort",
         {"r5", "r2", "r4", "r1", "r3"},
         {},
         {},
         true,
         std::vector<qint64>{1, 2, 3, 4, 5},
         // The highlight goes with its record, and so does the current row.
         std::vector<bool>{false, false, true, false, false},
         3},
        {"sort every record, shown in another order",
         6,
         {},
         {6, 2, 5, 1, 3, 4},
         4,
         sorting({2, 0, 0}, true),
         "Sort",
         {"r6", "r3", "r1", "r4", "r2", "r5"},
         {},
         {},
         true,
         std::vector<qint64>{1, 2, 3, 4, 5, 6},
         std::nullopt,
         0},
        {"sort a damaged shown set: the entry that names no record comes back",
         3,
         {},
         {3, 9, 1},
         0,
         sorting({1, 0, 0}, true),
         "Sort",
         {"r1", "r2", "r3"},
         {},
         {},
         false},
        {"sort a shown subset: Save writes storage order either way",
         5,
         {},
         {5, 4, 1},
         1,
         sorting({1, 0, 0}, true),
         "Sort",
         {"r1", "r2", "r3", "r4", "r5"},
         {},
         {},
         false,
         std::vector<qint64>{1, 4, 5},
         std::nullopt,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Zelvobase& db = doc.db();
        db.addfield(1, QStringLiteral("Name"), 0, false);
        db.addfield(2, QStringLiteral("City"), 0, false);
        for (int i = 1; i <= c.records; ++i)
            db.makeRecord(QStringLiteral("r%1\tc%2").arg(i).arg(i % 3), QStringLiteral("\t"));
        for (qint64 n : c.shortRecords)
            db.record[n]->resize(1);
        for (qint64 n : c.highlight)
            db.record[n]->doselect();
        if (!c.shownSet.empty()) {
            db.sel.clear();
            for (qint64 n : c.shownSet)
                db.sel.append(n);
        }
        shownset::chooseCurrent(db, c.currentRow);

        testsupport::checkStepExactly(
            doc, c.step, c.undoText,
            [&] {
                EXPECT_EQ(column(db, 1), c.field1After);
                if (!c.field2After.isEmpty()) {
                    EXPECT_EQ(column(db, 2), c.field2After);
                }
                if (c.shownAfter) {
                    EXPECT_EQ(shown(db), *c.shownAfter);
                }
                if (c.highlightAfter) {
                    EXPECT_EQ(highlights(db), *c.highlightAfter);
                }
                if (c.currentRowAfter) {
                    EXPECT_EQ(db.CrGet(), *c.currentRowAfter);
                }
            },
            c.writes);
        for (qint64 n : c.shortRecords)
            EXPECT_EQ(db.record[n]->count(), 1);
    }
}

// The views change the shown set apart from the history (find, filter, Show
// all). Undoing a sort of every record then gives the records their order
// back and the records shown now the order they had among themselves before
// it; redoing sorts the records again and shows the records shown at the
// moment of the redo in the sorted order.
TEST(RecordCommands, UndoingASortAfterTheViewsChangedTheShownSet) {
    testsupport::FakeUi ui;
    for (const bool showAll : {false, true}) {
        SCOPED_TRACE(showAll ? "show all since" : "a filter since");
        Document doc;
        Zelvobase& db = doc.db();
        named(db, 5);
        db.sel.raw() = {0, 3, 1, 5, 2, 4};
        db.record[1]->doselect();
        shownset::chooseCurrent(db, 2); // r1
        const QByteArray before = savedBytes(doc);
        ASSERT_TRUE(recordcommands::sort(doc, {1, 0, 0}, false));
        ASSERT_EQ(column(db, 1), (QStringList{"r5", "r4", "r3", "r2", "r1"}));
        ASSERT_EQ(shown(db), (std::vector<qint64>{1, 2, 3, 4, 5}));
        EXPECT_EQ(db.sortorder, (OneList<qint64>(std::vector<qint64>{0, 1, 0, 0})));
        const QByteArray sorted = savedBytes(doc);
        if (showAll) {
            db.sel.raw() = {0, 1, 2, 3, 4, 5};
            doc.undoStack().undo();
            // Save writes the order from before the sort again.
            EXPECT_EQ(column(db, 1), (QStringList{"r1", "r2", "r3", "r4", "r5"}));
            EXPECT_EQ(shown(db), (std::vector<qint64>{3, 1, 5, 2, 4}));
            EXPECT_EQ(db.CrGet(), 2) << "r1 is current again";
            EXPECT_EQ(savedBytes(doc), before);
            EXPECT_FALSE(doc.isModified());
            doc.undoStack().redo();
            EXPECT_EQ(shown(db), (std::vector<qint64>{1, 2, 3, 4, 5}));
        } else {
            // r5, r4 and r2, in the storage order that the sort made.
            db.sel.raw() = {0, 1, 2, 4};
            doc.undoStack().undo();
            EXPECT_EQ(column(db, 1), (QStringList{"r1", "r2", "r3", "r4", "r5"}));
            // The order the three had before the sort: r5, r2, r4.
            EXPECT_EQ(shown(db), (std::vector<qint64>{5, 2, 4}));
            EXPECT_EQ(db.CrGet(), 0) << "r1, current before the sort, is not shown";
            EXPECT_TRUE(db.sortorder.isEmpty()) << "the keys from before";
            // A filter after the undo: r2, r4 and r5 in storage order.
            db.sel.raw() = {0, 2, 4, 5};
            doc.undoStack().redo();
            EXPECT_EQ(column(db, 1), (QStringList{"r5", "r4", "r3", "r2", "r1"}));
            // The same three, in the sorted order: r5, r4, r2.
            EXPECT_EQ(shown(db), (std::vector<qint64>{1, 2, 4}));
            EXPECT_EQ(db.sortorder.count(), 3);
        }
        EXPECT_EQ(savedBytes(doc), sorted);
    }
}

// Undone, a Delete shows each record it took out again where it belongs in
// what is shown then: where the list is as the deletion left it, at its
// place from before; where it lists records in storage order, by its number;
// in another sorted view, at its place from before as far as that reaches.
TEST(RecordCommands, UndoOfADeleteShowsTheRecordsWhereTheyBelong) {
    testsupport::FakeUi ui;
    const struct {
        const char* name;
        std::vector<qint64> shownBefore; // the list when deleting
        std::vector<qint64> deleted;     // record numbers, all shown
        std::vector<qint64> shownSince;  // the list at the undo; empty: as left, {0}: none
        QStringList shownUndone;
    } cases[] = {
        {"a sorted list, as left", {5, 3, 1}, {1, 3}, {}, {"r5", "r3", "r1"}},
        {"a sorted list, then Show all",
         {5, 3, 1},
         {3},
         {1, 2, 3, 4},
         {"r1", "r2", "r3", "r4", "r5"}},
        {"a sorted list, then a filter", {5, 3, 1}, {3}, {2, 4}, {"r2", "r3", "r5"}},
        {"a filter, then Show all", {1, 3, 5}, {3}, {1, 2, 3, 4}, {"r1", "r2", "r3", "r4", "r5"}},
        {"a filter, then another sorted list", {1, 3, 5}, {3}, {4, 2, 1}, {"r5", "r3", "r2", "r1"}},
        {"every record, then nothing shown", {1, 2, 3, 4, 5}, {2, 4}, {0}, {"r2", "r4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Zelvobase& db = doc.db();
        named(db, 5);
        db.sel.raw() = {0};
        db.sel.raw().insert(db.sel.raw().end(), c.shownBefore.begin(), c.shownBefore.end());
        for (qint64 n : c.deleted)
            db.record[n]->doselect();
        // The first of them was clicked last.
        const qint64 current = c.deleted.front();
        shownset::chooseCurrent(db, std::find(c.shownBefore.begin(), c.shownBefore.end(), current) -
                                        c.shownBefore.begin() + 1);
        const QByteArray before = savedBytes(doc);
        ASSERT_EQ(recordcommands::deleteHighlighted(doc), qint64(c.deleted.size()));
        if (!c.shownSince.empty()) {
            db.sel.raw() = {0};
            for (qint64 n : c.shownSince)
                if (n > 0) db.sel.append(n);
        }
        doc.undoStack().undo();
        QStringList names;
        for (qint64 s : db.sel)
            names << db.record[s]->valueString(1);
        EXPECT_EQ(names, c.shownUndone);
        // The current row is that record's again, wherever it is shown now.
        if (c.shownUndone.contains(QStringLiteral("r%1").arg(current))) {
            ASSERT_TRUE(db.sel.inRange(db.CrGet()));
            EXPECT_EQ(db.sel[db.CrGet()], current);
        } else {
            EXPECT_EQ(db.CrGet(), 0);
        }
        EXPECT_EQ(savedBytes(doc), before);
    }
}

TEST(RecordCommands, ASortThatKeepsTheOrderIsNoStep) {
    testsupport::FakeUi ui;
    Document doc;
    Zelvobase& db = doc.db();
    named(db, 3);
    db.CrSet(2);
    QSignalSpy changed(&doc, &Document::changed);
    EXPECT_TRUE(recordcommands::sort(doc, {1, 0, 0}, true));
    EXPECT_EQ(changed.count(), 1) << "the views show no current row";
    EXPECT_EQ(db.CrGet(), 0);
    EXPECT_EQ(db.sortorder.count(), 3) << "the keys for the next sort";
    EXPECT_EQ(doc.undoStack().count(), 0);
    EXPECT_FALSE(doc.isModified());
}

// Delete in one pass against deleting one record at a time, on random
// highlights, some of them outside the shown set; undone, all is as before.
TEST(RecordCommands, DeleteMatchesOneByOneDeletion) {
    testsupport::FakeUi ui;
    std::mt19937 rnd(7);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Document doc;
        Zelvobase& db = doc.db();
        Zelvobase reference;
        reference.init();
        for (Zelvobase* z : {&db, &reference}) {
            z->addfield(0, "Name", 0, false);
            for (int i = 1; i <= 40; ++i)
                z->makeRecord(QStringLiteral("r%1").arg(i), "\t");
            z->sel.clear();
        }
        for (qint64 i = 1; i <= 40; ++i) {
            if (rnd() % 4 == 0) continue;
            reference.sel.append(i);
            db.sel.append(i);
        }
        for (qint64 i = 1; i <= 40; ++i) {
            if (rnd() % 2) continue;
            reference.record[i]->doselect();
            db.record[i]->doselect();
        }
        shownset::chooseCurrent(db, 1);
        for (qint64 p = reference.sel.count(); p >= 1; --p)
            if (reference.record[reference.sel[p]]->sel()) reference.deleteRecord(reference.sel[p]);

        const testsupport::StepState before = testsupport::StepState::of(doc);
        EXPECT_EQ(recordcommands::deleteHighlighted(doc), 40 - reference.record.count());
        ASSERT_EQ(db.record.count(), reference.record.count());
        for (qint64 i = 1; i <= reference.record.count(); ++i) {
            EXPECT_EQ(db.record[i]->valueString(1), reference.record[i]->valueString(1));
            EXPECT_EQ(db.record[i]->sel(), reference.record[i]->sel());
        }
        EXPECT_EQ(shown(db), shown(reference));
        EXPECT_EQ(db.CrGet(), 0);
        EXPECT_TRUE(doc.isModified());
        doc.undoStack().undo();
        testsupport::expectSameState(testsupport::StepState::of(doc), before, "undone");
    }
}

// With no record shown, or nothing to append, nothing is written: the user
// asked for it, so the document counts as changed, but no step is kept that
// would undo nothing.
TEST(RecordCommands, AWriteOfNothingMarksTheDocumentButIsNoStep) {
    testsupport::FakeUi ui;
    const struct {
        const char* name;
        bool showNone;
        std::function<bool(Document&)> command;
    } cases[] = {
        {"set value, nothing shown", true,
         [](Document& d) { return recordcommands::setValue(d, 1, QStringLiteral("z"), false); }},
        {"append nothing", false,
         [](Document& d) { return recordcommands::setValue(d, 1, QString(), true); }},
        {"serial numbers, nothing shown", true,
         [](Document& d) { return recordcommands::serialNumbers(d, 1, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Zelvobase& db = doc.db();
        named(db, 3);
        if (c.showNone) db.sel.clear();
        const QByteArray before = savedBytes(doc);
        EXPECT_TRUE(c.command(doc));
        EXPECT_EQ(column(db, 1), (QStringList{"r1", "r2", "r3"}));
        EXPECT_EQ(savedBytes(doc), before);
        EXPECT_TRUE(doc.isModified());
        EXPECT_EQ(doc.undoStack().count(), 0);
    }
}

// The history's limit follows the document's size; a command that makes no
// step (a sort whose keys are all blank) must not trim it to the smaller
// document a Delete left.
TEST(RecordCommands, ACommandThatMakesNoStepKeepsTheHistory) {
    testsupport::FakeUi ui;
    Document doc;
    Zelvobase& db = doc.db();
    db.addfield(1, QStringLiteral("Name"), 0, false);
    db.addfield(2, QStringLiteral("Text"), 0, false);
    const QString text(66000, u'x');
    for (int i = 1; i <= 48; ++i)
        db.makeRecord(QStringLiteral("r%1\t").arg(i) + text, QStringLiteral("\t"));
    const QByteArray original = savedBytes(doc);
    const auto deleteRecords = [&](qint64 from, qint64 to) {
        for (qint64 n = from; n <= to; ++n)
            db.record[n]->doselect();
        return recordcommands::deleteHighlighted(doc);
    };
    ASSERT_EQ(deleteRecords(1, 1), 1);
    ASSERT_EQ(deleteRecords(1, 10), 10);
    ASSERT_EQ(doc.undoStack().count(), 2);
    ASSERT_LT(doc.undoStack().memory(), doc.undoStack().memoryLimit());
    ASSERT_GT(doc.undoStack().memory(), doc.historyLimit()) << "the document is smaller now";

    EXPECT_TRUE(recordcommands::sort(doc, {0, 0, 0}, true));
    EXPECT_EQ(doc.undoStack().count(), 2);
    EXPECT_EQ(doc.undoStack().undoText(), "Delete 10 records");
    doc.undoStack().undo();
    doc.undoStack().undo();
    EXPECT_EQ(db.record.count(), 48);
    EXPECT_EQ(savedBytes(doc), original);
    EXPECT_FALSE(doc.isModified());
}

TEST(RecordCommands, NothingToDoIsNoStep) {
    testsupport::FakeUi ui;
    Document doc;
    doc.db().addfield(1, QStringLiteral("Name"), 0, false);
    doc.db().makeRecord(QStringLiteral("a"), QStringLiteral("\t"));
    EXPECT_EQ(recordcommands::deleteHighlighted(doc), 0);
    EXPECT_FALSE(recordcommands::setValue(doc, 2, QStringLiteral("x"), false));
    EXPECT_FALSE(recordcommands::setValue(doc, 0, QStringLiteral("x"), false));
    EXPECT_FALSE(doc.undoStack().canUndo());
    EXPECT_FALSE(doc.isModified());
}

// The old values a step keeps go back in every form records hold them: one
// byte each, UTF-16 that would fit one byte, and UTF-16 beyond it, where the
// kept values turn to UTF-16 part-way.
TEST(RecordCommands, OldValuesOfEveryFormComeBack) {
    testsupport::FakeUi ui;
    const struct {
        const char* name;
        std::function<bool(Document&)> step;
        QString undoText;
    } cases[] = {
        {"set value", setting(1, "x", false), "Set value"},
        {"append", setting(1, "!", true), "Set value"},
        {"serial numbers", numbering(1, 1), "Serialnumber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Zelvobase& db = doc.db();
        db.addfield(1, QStringLiteral("Name"), 0, false);
        db.addfield(2, QStringLiteral("Note"), 0, false);
        for (const QString& line :
             {QStringLiteral("plain\tone"), QStringLiteral("wide\t\u03a9"),
              QStringLiteral("\u03a9\tafter"), QStringLiteral("\xe5r\ttwo"), QStringLiteral("\t")})
            db.makeRecord(line, QStringLiteral("\t"));
        const std::vector<bool> oneByte = testsupport::oneByteRecords(db);
        ASSERT_EQ(oneByte, (std::vector<bool>{true, false, false, true, true}));
        const QStringList before = testsupport::recordContents(db);

        testsupport::checkStepExactly(doc, c.step, c.undoText);
        EXPECT_EQ(testsupport::recordContents(db), before);
        EXPECT_EQ(testsupport::oneByteRecords(db), oneByte);
    }
}

TEST(RecordCommands, StepsKeepOnlyWhatTheyRestore) {
    testsupport::FakeUi ui;
    Document doc;
    Zelvobase& db = doc.db();
    db.addfield(1, QStringLiteral("Name"), 0, false);
    db.addfield(2, QStringLiteral("Note"), 0, false);
    const QString longNote(1000, QLatin1Char('n'));
    for (int i = 1; i <= 10; ++i)
        db.makeRecord(QStringLiteral("r%1\t").arg(i) + longNote, QStringLiteral("\t"));

    // Set value of the short field keeps its old values, not the long notes.
    recordcommands::SetValue set(doc, 1, QStringLiteral("x"), false);
    EXPECT_EQ(set.count(), 10);
    EXPECT_LT(set.memory(), 10 * 100);
    EXPECT_GE(set.memory(), 2 * 21); // "r1" .. "r10"

    // Delete keeps the records it took out: what they held.
    db.record[3]->doselect();
    db.record[7]->doselect();
    recordcommands::DeleteRecords del(doc, {3, 7});
    EXPECT_GE(del.memory(), 2 * 2 * 1000);
    EXPECT_LT(del.memory(), 2 * 2 * 1000 + 500);
}

TEST(RecordCommands, AStepThatRunsOnceOnlyDoesItsWork) {
    // What Document::push does with a step too large for the history.
    testsupport::FakeUi ui;
    Document doc;
    Zelvobase& db = doc.db();
    named(db, 4);
    db.record[2]->doselect();
    recordcommands::SetValue set(doc, 1, QStringLiteral("x"), true);
    set.setRunsOnce(true);
    set.redo();
    EXPECT_EQ(column(db, 1), (QStringList{"r1x", "r2x", "r3x", "r4x"}));
    recordcommands::DeleteRecords del(doc, {2});
    del.setRunsOnce(true);
    del.redo();
    EXPECT_EQ(column(db, 1), (QStringList{"r1x", "r3x", "r4x"}));
    EXPECT_EQ(shown(db), (std::vector<qint64>{1, 2, 3}));
    recordcommands::SerialNumbers numbers(doc, 1, 7);
    numbers.setRunsOnce(true);
    numbers.redo();
    EXPECT_EQ(column(db, 1), (QStringList{"7", "8", "9"}));
}

} // namespace
