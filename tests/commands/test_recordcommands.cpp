// The record steps on a document without a window: done, then undone, the
// document writes the bytes it wrote before; undone and redone, the bytes of
// the step; the modified state follows; the views hear once per step.

#include "commands/recordcommands.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

#include <functional>
#include <vector>

namespace {

QByteArray bytes(Document& doc) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    doc.write(b, storage::ModeDocument, false, false);
    return b.data();
}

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
};

auto deleting = [](Document& doc) { return recordcommands::deleteHighlighted(doc) > 0; };
auto setting(qint64 field, const char* text, bool append) {
    return [=](Document& doc) {
        return recordcommands::setValue(doc, field, QString::fromUtf8(text), append);
    };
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
        {"append to a record shown twice", 3, {}, {1, 2, 1}, 0, setting(2, "+", true),
         "Set value", {"r1", "r2", "r3"}, {"c1++", "c2+", "c0"}},
        {"appending nothing writes nothing",
         2,
         {},
         {},
         0,
         setting(1, "", true),
         "Set value",
         {"r1", "r2"},
         {"c1", "c2"}},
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
        db.CrSet(c.currentRow);
        std::vector<const Record*> identity;
        for (const RecordRef& r : db.record)
            identity.push_back(r.get());

        const QByteArray before = bytes(doc);
        const auto shownBefore = shown(db);
        const auto highlightBefore = highlights(db);
        QSignalSpy changed(&doc, &Document::changed);

        ASSERT_TRUE(c.step(doc));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(doc.isModified());
        EXPECT_EQ(doc.undoStack().undoText(), c.undoText);
        EXPECT_EQ(column(db, 1), c.field1After);
        if (!c.field2After.isEmpty()) EXPECT_EQ(column(db, 2), c.field2After);
        const QByteArray done = bytes(doc);
        const auto shownDone = shown(db);

        doc.undoStack().undo();
        EXPECT_EQ(changed.count(), 2);
        EXPECT_FALSE(doc.isModified());
        EXPECT_EQ(bytes(doc), before);
        EXPECT_EQ(shown(db), shownBefore);
        EXPECT_EQ(highlights(db), highlightBefore);
        EXPECT_EQ(db.CrGet(), c.currentRow);
        for (qsizetype i = 0; i < qsizetype(identity.size()); ++i)
            EXPECT_EQ(db.record[i + 1].get(), identity[size_t(i)]) << "kept, not copied";
        for (qint64 n : c.shortRecords)
            EXPECT_EQ(db.record[n]->count(), 1);

        doc.undoStack().redo();
        EXPECT_EQ(changed.count(), 3);
        EXPECT_TRUE(doc.isModified());
        EXPECT_EQ(bytes(doc), done);
        EXPECT_EQ(shown(db), shownDone);
    }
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
    db.addfield(1, QStringLiteral("Name"), 0, false);
    for (int i = 1; i <= 4; ++i)
        db.makeRecord(QStringLiteral("r%1").arg(i), QStringLiteral("\t"));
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
}

} // namespace
