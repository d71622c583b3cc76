// What the record entry window writes, as steps on a document without a
// window: the records written while moving and on OK as one step, a new
// record as another.

#include "entry/recordedits.h"
#include "model/shownset.h"
#include "tests/support/fakeui.h"
#include "tests/support/stepcheck.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <vector>

namespace {

using testsupport::checkStep;
using testsupport::recordContents;

// Builds one record's values for the three fields A, B and C that each case's document is made
// with, turning each UTF-8 literal into a QString.
QStringList row(const char* a, const char* b, const char* c) {
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c)};
}

// What the views own and Save does not write: it must come back as well.
struct ViewState {
    // The record numbers of the shown set, in their shown order.
    std::vector<qint64> shown;
    // The current record, as CrGet reports it.
    qint64 current;
    // One highlight flag per stored record, in storage order.
    std::vector<bool> highlight;
    bool operator==(const ViewState&) const = default;
};

// Reads the state that each case compares twice: after undo against the state before the step, and
// after redo against the state right after it.
ViewState viewState(const Zelvobase& db) {
    ViewState s{{db.sel.begin(), db.sel.end()}, db.CrGet(), {}};
    for (const RecordRef& r : db.record)
        s.highlight.push_back(r->sel());
    return s;
}

// One edit scenario: setup shapes the fresh document before the step, step returns what commit or
// newRecord reported, undoText is the expected text of the step in the undo history, and after is
// the content expected once it is done.
struct Case {
    const char* name;
    std::function<void(Zelvobase&)> setup;
    std::function<bool(Document&)> step;
    const char* undoText;
    QStringList after; // recordContents() once done
};

TEST(RecordEdits, DoUndoRedoGiveTheSavedBytesBack) {
    testsupport::FakeUi ui;
    // Leaves the four records exactly as the loop made them.
    const auto nothing = [](Zelvobase&) {};
    const Case cases[] = {
        {"OK on one record",
         nothing,
         [](Document& doc) {
             entry::RecordEdits edits(doc);
             // Only record 2 changes, so the step's text is the single-record "Edit record".
             edits.write(2, row("a2", "changed", "c2"));
             return edits.commit();
         },
         "Edit record",
         {"a1|b1|c1", "a2|changed|c2", "a3|b3|c3", "a4|b4|c4"}},
        {"moves wrote two records, one of them twice",
         nothing,
         [](Document& doc) {
             entry::RecordEdits edits(doc);
             // Record 3 is written twice; the later write replaces the first, so record 3 ends as
             // x|b3|z, and records 3 and 1 make two distinct records for "Edit 2 records".
             edits.write(3, row("x", "b3", "c3"));
             edits.write(1, row("a1", "y", "c1"));
             edits.write(3, row("x", "b3", "z"));
             return edits.commit();
         },
         "Edit 2 records",
         {"a1|y|c1", "a2|b2|c2", "x|b3|z", "a4|b4|c4"}},
        {"a record typed back is no change",
         nothing,
         [](Document& doc) {
             entry::RecordEdits edits(doc);
             // Record 1 is written away and then back to its stored values, so only record 4
             // counts as changed and the text stays "Edit record".
             edits.write(1, row("gone", "b1", "c1"));
             edits.write(4, row("a4", "b4", "kept"));
             edits.write(1, row("a1", "b1", "c1"));
             return edits.commit();
         },
         "Edit record",
         {"a1|b1|c1", "a2|b2|c2", "a3|b3|c3", "a4|b4|kept"}},
        {"a short record is padded, and cut again when undone",
         [](Zelvobase& db) { db.record[2]->resize(1); },
         [](Document& doc) {
             entry::RecordEdits edits(doc);
             // Setup cut record 2 to one value; the step writes three values, so it ends with an
             // empty second field, and undo has to restore the single value.
             edits.write(2, row("a2", "", "third"));
             return edits.commit();
         },
         "Edit record",
         {"a1|b1|c1", "a2||third", "a3|b3|c3", "a4|b4|c4"}},
        {"values are made safe for the file",
         nothing,
         [](Document& doc) {
             entry::RecordEdits edits(doc);
             // The expected a1 value "p  q" shows a tab becoming two spaces, and "r" shows the NUL
             // character being removed before the values are stored.
             edits.write(1, {QStringLiteral("p\tq"), QStringLiteral("r") + QChar(0), "c1"});
             return edits.commit();
         },
         "Edit record",
         {"p  q|r|c1", "a2|b2|c2", "a3|b3|c3", "a4|b4|c4"}},
        {"a highlighted record stays highlighted",
         [](Zelvobase& db) {
             // Record 3 is highlighted and made current before the step; the ViewState comparisons
             // then show that undo and redo leave both as they were.
             db.record[3]->doselect();
             shownset::chooseCurrent(db, 3);
         },
         [](Document& doc) {
             entry::RecordEdits edits(doc);
             edits.write(3, row("a3", "b3", "new"));
             return edits.commit();
         },
         "Edit record",
         {"a1|b1|c1", "a2|b2|c2", "a3|b3|new", "a4|b4|c4"}},
        {"a new record",
         nothing,
         [](Document& doc) { return entry::newRecord(doc, row("n1", "", "n3")); },
         "New record",
         {"a1|b1|c1", "a2|b2|c2", "a3|b3|c3", "a4|b4|c4", "n1||n3"}},
        {"a new record with a shown set in another order and a current row",
         [](Zelvobase& db) {
             // The shown set holds 4 then 2, out of storage order, with record 2 highlighted and
             // current; a new record must not disturb this state when it is undone or redone.
             db.sel.clear();
             for (qint64 n : {4, 2})
                 db.sel.append(n);
             db.record[2]->doselect();
             shownset::chooseCurrent(db, 2);
         },
         [](Document& doc) { return entry::newRecord(doc, row("n\t1", "n2", "n3")); },
         "New record",
         {"a1|b1|c1", "a2|b2|c2", "a3|b3|c3", "a4|b4|c4", "n  1|n2|n3"}},
    };
    // Each case builds its own document, so no step or undo history carries over from one case to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Zelvobase& db = doc.db();
        for (const char* f : {"A", "B", "C"})
            db.addfield(0, QString::fromLatin1(f), 0, false);
        // makeRecord splits each "a1\tb1\tc1" line on the tab, giving four three-value records
        // numbered 1 to 4.
        for (int i = 1; i <= 4; ++i)
            db.makeRecord(QStringLiteral("a%1\tb%1\tc%1").arg(i), QStringLiteral("\t"));
        c.setup(db);
        const QStringList before = recordContents(db);
        const ViewState viewBefore = viewState(db);
        // Holds the Record objects themselves, so that after undo the test can check that the same
        // objects are back in place.
        std::vector<const Record*> identity;
        for (const RecordRef& r : db.record)
            identity.push_back(r.get());

        checkStep(
            doc,
            [&](Document& d) {
                // Checks the content right after the step, inside checkStep, as well as after
                // checkStep returns.
                const bool ok = c.step(d);
                EXPECT_EQ(recordContents(d.db()), c.after);
                return ok;
            },
            QString::fromLatin1(c.undoText));
        EXPECT_EQ(recordContents(db), c.after);
        const ViewState viewDone = viewState(db);

        // Undo must give back the content and the view state from before the step.
        doc.undoStack().undo();
        EXPECT_EQ(recordContents(db), before);
        EXPECT_EQ(viewState(db), viewBefore);
        // Record numbers start at 1 while identity starts at 0, so identity[i] is compared with
        // record[i + 1].
        for (size_t i = 0; i < identity.size(); ++i)
            EXPECT_EQ(db.record[qint64(i) + 1].get(), identity[i]) << "the records themselves";
        // After redo only the view state is checked, against the state captured right after the
        // step.
        doc.undoStack().redo();
        EXPECT_EQ(viewState(db), viewDone);
    }
}

// A highlight set after the step survives undo, and a highlight cleared before redo stays cleared,
// so undo and redo leave the highlight to the views.
TEST(RecordEdits, UndoLeavesTheHighlightAsTheViewsSetIt) {
    testsupport::FakeUi ui;
    Document doc;
    doc.db().addfield(0, QStringLiteral("A"), 0, false);
    doc.db().makeRecord(QStringLiteral("a"), QStringLiteral("\t"));
    entry::RecordEdits edits(doc);
    edits.write(1, {QStringLiteral("b")});
    ASSERT_TRUE(edits.commit());
    doc.db().record[1]->doselect();
    doc.undoStack().undo();
    EXPECT_EQ(doc.db().record[1]->valueString(1), "a");
    EXPECT_TRUE(doc.db().record[1]->sel());
    doc.db().record[1]->dodeselect();
    doc.undoStack().redo();
    EXPECT_EQ(doc.db().record[1]->valueString(1), "b");
    EXPECT_FALSE(doc.db().record[1]->sel());
}

TEST(RecordEdits, NothingWrittenIsNoStep) {
    testsupport::FakeUi ui;
    Document doc;
    doc.db().addfield(0, QStringLiteral("A"), 0, false);
    doc.db().makeRecord(QStringLiteral("a"), QStringLiteral("\t"));
    entry::RecordEdits edits(doc);
    // A write that leaves the values unchanged, or names a record that does not exist, reports an
    // empty list.
    EXPECT_TRUE(edits.write(1, {QStringLiteral("a")}).isEmpty());
    EXPECT_TRUE(edits.write(7, {QStringLiteral("x")}).isEmpty()); // no such record
    EXPECT_EQ(edits.write(1, {QStringLiteral("b")}), QList<qint64>{1});
    // A write back to the stored value still reports record 1, yet nothing differs at commit, so
    // commit succeeds with no undo step and the document is left unmodified.
    EXPECT_TRUE(edits.write(1, {QStringLiteral("a")}) == QList<qint64>{1});
    EXPECT_TRUE(edits.commit());
    EXPECT_FALSE(doc.undoStack().canUndo());
    EXPECT_FALSE(doc.isModified());

    Document empty;
    // A document with no fields and an empty value list gets no new record, and newRecord reports
    // false.
    EXPECT_FALSE(entry::newRecord(empty, {}));
    EXPECT_EQ(empty.db().record.count(), 0);
}

TEST(RecordEdits, AStepDeclinedAsTooLargeLeavesTheChoiceToTheWindow) {
    testsupport::FakeUi ui;
    Document doc;
    doc.db().addfield(0, QStringLiteral("Text"), 0, false);
    doc.db().addfield(0, QStringLiteral("Note"), 0, false);
    // The record kept for undoing holds more than the history may.
    const QString huge(qsizetype(Document::kMinimumHistoryLimit), QLatin1Char('h'));
    doc.db().makeRecord(QStringLiteral("old\t") + huge, QStringLiteral("\t"));
    const RecordRef original = doc.db().record[1];

    entry::RecordEdits edits(doc);
    edits.write(1, {QStringLiteral("new"), huge});
    // The first answer is Cancel, so commit asks once, returns false and leaves the document
    // unmodified.
    ui.dialogAnswers = {platform::DialogButton::Cancel};
    EXPECT_FALSE(edits.commit());
    ASSERT_EQ(ui.dialogs.size(), 1);
    EXPECT_EQ(ui.dialogs[0].message, "This can't be undone. Go on?");
    // The window's work is still there, apart from the history.
    EXPECT_EQ(doc.db().record[1]->valueString(1), "new");
    EXPECT_FALSE(doc.isModified());
    // Cancel drops it: the record as it was, and the views hear of it.
    QSignalSpy told(&doc, &Document::changed);
    // Discarding puts back the original RecordRef, the same shared object rather than an equal
    // record, and emits changed exactly once with the Records flag.
    edits.discard();
    EXPECT_EQ(doc.db().record[1], original);
    EXPECT_EQ(doc.db().record[1]->valueString(1), "old");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].value<Document::Changes>() & Document::Records);

    // Confirmed, it is done once and the history is gone.
    edits.write(1, {QStringLiteral("new"), huge});
    // With the Action answer, commit applies the edit and marks the document modified, but leaves
    // nothing that can be undone.
    ui.dialogAnswers = {platform::DialogButton::Action};
    EXPECT_TRUE(edits.commit());
    EXPECT_EQ(doc.db().record[1]->valueString(1), "new");
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(doc.undoStack().canUndo());
}

TEST(RecordEdits, StepsKeepOnlyWhatTheyRestore) {
    testsupport::FakeUi ui;
    Document doc;
    doc.db().addfield(0, QStringLiteral("A"), 0, false);
    // Three records of 1000 characters each; a step that kept every record would hold about 6000
    // bytes.
    const QString longValue(1000, QLatin1Char('v'));
    for (int i = 0; i < 3; ++i)
        doc.db().makeRecord(longValue, QStringLiteral("\t"));
    entry::RecordEdits edits(doc);
    edits.write(2, {QStringLiteral("short")});
    ASSERT_TRUE(edits.commit());
    // The record as it was: its long value, not the others'.
    const auto* step = dynamic_cast<const UndoCommand*>(doc.undoStack().command(0));
    ASSERT_TRUE(step);
    // One kept value of 1000 UTF-16 characters takes 2000 bytes; the limit of 200 bytes over that
    // shows the other two records are not held.
    EXPECT_GE(step->memory(), 2 * 1000);
    EXPECT_LT(step->memory(), 2 * 1000 + 200);

    // The new record's long value lives in the document, so the step that adds it stays under 200
    // bytes.
    ASSERT_TRUE(entry::newRecord(doc, {longValue}));
    const auto* added = dynamic_cast<const UndoCommand*>(doc.undoStack().command(1));
    ASSERT_TRUE(added);
    EXPECT_LT(added->memory(), 200) << "the document holds the new record";
}

} // namespace
