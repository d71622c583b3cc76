#pragma once
// What every step of a document's history must do, for the table tests of
// the steps: done, the document is modified and the Edit menu names the step;
// undone, the document writes the bytes it wrote before and is not modified;
// redone, the bytes of the step again. The views hear of each run once.

#include "document/document.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

#include <functional>
#include <vector>

namespace testsupport {

// What a save of the document would write.
inline QByteArray savedBytes(Document& doc) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    doc.write(b, storage::ModeDocument, false, false);
    return b.data();
}

// The first value of each record, in the order the bytes of a document file
// hold the records.
inline QStringList firstValuesWritten(const QByteArray& bytes) {
    QStringList out;
    const qsizetype records = bytes.indexOf('\x01');
    if (records < 0) return out;
    for (const QByteArray& row : bytes.mid(records + 1).split('\0'))
        if (!row.isEmpty()) out << QString::fromUtf8(row.left(row.indexOf('\t')));
    return out;
}

// Every record's values, "|" between them, in storage order.
inline QStringList recordContents(const Zelvobase& db) {
    QStringList out;
    for (const RecordRef& r : db.record)
        out << r->values().join(u'|');
    return out;
}

// Whether each record keeps its characters one byte each, in storage order.
inline std::vector<bool> oneByteRecords(const Zelvobase& db) {
    std::vector<bool> out;
    for (const RecordRef& r : db.record)
        out.push_back(r->isLatin1());
    return out;
}

// Runs `step` on a document that is not modified; it must push one step.
// Returns what the document writes once the step is done.
inline QByteArray checkStep(Document& doc, const std::function<bool(Document&)>& step,
                            const QString& undoText) {
    EXPECT_FALSE(doc.isModified());
    const QByteArray before = savedBytes(doc);
    const int steps = doc.undoStack().count();
    QSignalSpy changed(&doc, &Document::changed);

    EXPECT_TRUE(step(doc));
    EXPECT_EQ(doc.undoStack().count(), steps + 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.undoStack().undoText(), undoText);
    const QByteArray done = savedBytes(doc);
    EXPECT_NE(done, before);

    doc.undoStack().undo();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(savedBytes(doc), before);

    doc.undoStack().redo();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(savedBytes(doc), done);
    return done;
}

// Everything a step may touch, the views' shown set, highlight and current
// row included, and which objects hold the records and the layouts' objects.
struct StepState {
    QByteArray bytes;
    std::vector<qint64> shown;
    std::vector<bool> highlight;
    qint64 currentRow = 0;
    std::vector<const Record*> records;
    std::vector<std::vector<const LayoutObject*>> objects;

    static StepState of(Document& doc) {
        StepState s;
        const Zelvobase& db = doc.db();
        s.bytes = savedBytes(doc);
        s.shown.assign(db.sel.begin(), db.sel.end());
        for (const RecordRef& r : db.record) {
            s.highlight.push_back(r->sel());
            s.records.push_back(r.get());
        }
        s.currentRow = db.CrGet();
        for (const LayoutRef& l : doc.layouts()) {
            s.objects.emplace_back();
            for (const LayoutObjectRef& o : l->lo)
                s.objects.back().push_back(o.get());
        }
        return s;
    }
};

inline void expectSameState(const StepState& a, const StepState& b, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.shown, b.shown);
    EXPECT_EQ(a.highlight, b.highlight);
    EXPECT_EQ(a.currentRow, b.currentRow);
    EXPECT_EQ(a.records, b.records) << "the same records, not copies";
    EXPECT_EQ(a.objects, b.objects) << "the same layout objects, not copies";
}

// checkStep's promises, and closer: undone (twice), the shown set, highlight
// and current row are back too, with the same records and layout objects
// (kept, not copied); redone, all is as the step left it. `done`, when given,
// checks what the step did (after the step and again after its redo).
// writes: the step changes what Save writes.
inline void checkStepExactly(Document& doc, const std::function<bool(Document&)>& step,
                             const QString& undoText, const std::function<void()>& done = {},
                             bool writes = true) {
    ASSERT_FALSE(doc.isModified());
    const StepState before = StepState::of(doc);
    QSignalSpy changed(&doc, &Document::changed);

    ASSERT_TRUE(step(doc));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.undoStack().count(), 1);
    EXPECT_EQ(doc.undoStack().undoText(), undoText);
    if (done) done();
    const StepState after = StepState::of(doc);
    EXPECT_EQ(after.bytes != before.bytes, writes) << "what Save writes";

    doc.undoStack().undo();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(doc.isModified());
    expectSameState(StepState::of(doc), before, "undone");

    doc.undoStack().redo();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(doc.isModified());
    expectSameState(StepState::of(doc), after, "redone");
    if (done) done();

    // And back once more: a step undone a second time is as good as the first.
    doc.undoStack().undo();
    EXPECT_EQ(changed.count(), 4);
    expectSameState(StepState::of(doc), before, "undone again");
}

} // namespace testsupport
