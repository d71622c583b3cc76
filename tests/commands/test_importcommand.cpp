// File > Import as a step on a document without a window: undone, the
// records and fields it appended go and the document writes what it wrote
// before; redone, they come back.

#include "commands/importcommand.h"
#include "storage/delimited.h"
#include "tests/support/fakeui.h"
#include "tests/support/stepcheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using testsupport::checkStep;
using testsupport::recordContents;

// The conversion File > Import runs, over a text instead of a file.
std::function<bool(Zelvobase&)> converting(const char* text, bool firstLineNames = false) {
    // Success means convertDelimited returned 0 or more; the text is split on tabs, and the flag
    // makes the first line supply field names.
    return [=](Zelvobase& db) {
        return storage::convertDelimited(db, QString::fromUtf8(text), storage::kTab, nullptr,
                                         firstLineNames) >= 0;
    };
}

// setup alters the base before the import; after holds each record's values joined with "|".
struct Case {
    const char* name;
    std::function<void(Zelvobase&)> setup;
    const char* text;
    bool firstLineNames;
    QStringList fieldsAfter;
    QStringList after; // recordContents() once done
};

// Each case imports into a three-record base with fields Name and City, checks the outcome, undoes
// back to the exact earlier state and redoes.
TEST(ImportCommand, DoUndoRedoGiveTheSavedBytesBack) {
    testsupport::FakeUi ui;
    const auto nothing = [](Zelvobase&) {};
    // A line with four values adds fields "field 3" and "field 4" and pads every other record with
    // empty values; with field names, only the new third field takes its name from the line.
    const Case cases[] = {
        {"records of the document's fields",
         nothing,
         "x1\ty1\nx2\ty2\n",
         false,
         {"Name", "City"},
         {"r1|c1", "r2|c2", "r3|c3", "x1|y1", "x2|y2"}},
        {"a line of more values adds fields",
         nothing,
         "x1\ty1\tz1\tw1\nx2\n",
         false,
         {"Name", "City", "field 3", "field 4"},
         {"r1|c1||", "r2|c2||", "r3|c3||", "x1|y1|z1|w1", "x2|||"}},
        {"field names from the first line",
         nothing,
         "A\tB\tPhone\nx1\ty1\t555\n",
         true,
         {"Name", "City", "Phone"},
         {"r1|c1|", "r2|c2|", "r3|c3|", "x1|y1|555"}},
        {"a short record is padded, and cut again when undone",
         [](Zelvobase& db) { db.record[2]->resize(1); },
         "x1\ty1\tz1\n",
         false,
         {"Name", "City", "field 3"},
         {"r1|c1|", "r2|", "r3|c3|", "x1|y1|z1"}},
        {"into a shown set in another order, with a current row",
         [](Zelvobase& db) {
             db.sel.clear();
             for (qint64 n : {3, 1})
                 db.sel.append(n);
             db.CrSet(2);
             db.record[1]->doselect();
         },
         "x1\ty1\n",
         false,
         {"Name", "City"},
         {"r1|c1", "r2|c2", "r3|c3", "x1|y1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Zelvobase& db = doc.db();
        db.addfield(0, QStringLiteral("Name"), 0, false);
        db.addfield(0, QStringLiteral("City"), 2, true);
        for (int i = 1; i <= 3; ++i)
            db.makeRecord(QStringLiteral("r%1\tc%1").arg(i), QStringLiteral("\t"));
        c.setup(db);
        // A file path is set so the test can see the import clear it and the undo bring it back.
        doc.setFilePath(QStringLiteral("/home/ann/People.zd"));
        const QStringList fieldsBefore(db.fieldName.begin(), db.fieldName.end());
        const QStringList before = recordContents(db);
        const std::vector<qint64> shownBefore(db.sel.begin(), db.sel.end());
        const qint64 currentBefore = db.CrGet();
        // The Record pointers are kept so the undo can be shown to keep the same records rather
        // than copies.
        std::vector<const Record*> identity;
        for (const RecordRef& r : db.record)
            identity.push_back(r.get());

        // The import runs as one step labelled "Import".
        checkStep(
            doc,
            [&](Document& d) {
                return importcommand::importInto(d, converting(c.text, c.firstLineNames));
            },
            QStringLiteral("Import"));
        EXPECT_EQ(QStringList(db.fieldName.begin(), db.fieldName.end()), c.fieldsAfter);
        EXPECT_EQ(recordContents(db), c.after);
        // The new records are shown after the others; the next save asks where.
        EXPECT_EQ(db.sel[db.sel.count()], db.record.count());
        // After an import the document no longer belongs to its file.
        EXPECT_EQ(doc.filePath(), "");
        const std::vector<qint64> shownDone(db.sel.begin(), db.sel.end());

        // Undo restores field names, type and popup lists of length 2, values, shown set, current
        // row, the same Record objects and the file path.
        doc.undoStack().undo();
        EXPECT_EQ(QStringList(db.fieldName.begin(), db.fieldName.end()), fieldsBefore);
        EXPECT_EQ(db.fieldType.count(), 2);
        EXPECT_EQ(db.fieldPop.count(), 2);
        EXPECT_EQ(recordContents(db), before);
        EXPECT_EQ(std::vector<qint64>(db.sel.begin(), db.sel.end()), shownBefore);
        EXPECT_EQ(db.CrGet(), currentBefore);
        ASSERT_EQ(db.record.count(), qint64(identity.size()));
        for (size_t i = 0; i < identity.size(); ++i)
            EXPECT_EQ(db.record[qint64(i) + 1].get(), identity[i]);
        EXPECT_EQ(doc.filePath(), "/home/ann/People.zd");

        // Redo brings back the records and the shown set the import made and clears the path
        // again.
        doc.undoStack().redo();
        EXPECT_EQ(recordContents(db), c.after);
        EXPECT_EQ(std::vector<qint64>(db.sel.begin(), db.sel.end()), shownDone);
        EXPECT_EQ(doc.filePath(), "");
    }
}

TEST(ImportCommand, AFileChosenSinceStaysWhenUndone) {
    testsupport::FakeUi ui;
    Document doc;
    doc.db().addfield(0, QStringLiteral("Name"), 0, false);
    doc.setFilePath(QStringLiteral("/a/People.zd"));
    ASSERT_TRUE(importcommand::importInto(doc, converting("x\n")));
    // A path set after the import stays through both undo and redo.
    doc.setFilePath(QStringLiteral("/b/People.zd")); // saved as
    doc.undoStack().undo();
    EXPECT_EQ(doc.db().record.count(), 0);
    EXPECT_EQ(doc.filePath(), "/b/People.zd");
    doc.undoStack().redo();
    EXPECT_EQ(doc.db().record.count(), 1);
    EXPECT_EQ(doc.filePath(), "/b/People.zd");
}

TEST(ImportCommand, WhatAConversionLeftIsAStepOnlyWhenItAddedSomething) {
    testsupport::FakeUi ui;
    Document doc;
    doc.db().addfield(0, QStringLiteral("Name"), 0, false);
    doc.setFilePath(QStringLiteral("/a/People.zd"));

    // Refused before anything was read: nothing to undo, the file stays.
    EXPECT_FALSE(importcommand::importInto(doc, [](Zelvobase&) { return false; }));
    EXPECT_FALSE(doc.undoStack().canUndo());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.filePath(), "/a/People.zd");

    // Stopped halfway: what it read is a step; the file stays the document's.
    EXPECT_FALSE(importcommand::importInto(doc, [](Zelvobase& db) {
        // One record was added before the failure, so the import still becomes an undoable step.
        db.makeRecord(QStringLiteral("read"), QStringLiteral("\t"));
        return false;
    }));
    EXPECT_EQ(doc.undoStack().undoText(), "Import");
    EXPECT_EQ(doc.filePath(), "/a/People.zd");
    doc.undoStack().undo();
    EXPECT_EQ(doc.db().record.count(), 0);
    EXPECT_FALSE(doc.isModified());

    // An empty file: nothing added, but the document is no longer its file's.
    EXPECT_TRUE(importcommand::importInto(doc, converting("")));
    EXPECT_EQ(doc.filePath(), "");
    EXPECT_TRUE(doc.isModified());
    doc.undoStack().undo();
    EXPECT_EQ(doc.filePath(), "/a/People.zd");
    EXPECT_FALSE(doc.isModified());
}

TEST(ImportCommand, TheStepKeepsNoCopyOfTheRecords) {
    testsupport::FakeUi ui;
    Document doc;
    doc.db().addfield(0, QStringLiteral("Name"), 0, false);
    QString text;
    // 1000 lines, each over twenty characters.
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("a value of some length %1\n").arg(i);
    ASSERT_TRUE(importcommand::importInto(doc, [&](Zelvobase& db) {
        return storage::convertDelimited(db, text, storage::kTab) >= 0;
    }));
    const auto* step = dynamic_cast<const UndoCommand*>(doc.undoStack().command(0));
    ASSERT_TRUE(step);
    // The step's memory stays under 1000 bytes, far less than the imported text, so the step keeps
    // none of the records.
    EXPECT_LT(step->memory(), 1000) << "the document holds what was imported";
}

} // namespace
