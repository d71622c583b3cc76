#pragma once
// What every step on a document promises, checked without a window: done,
// then undone, the document writes the bytes it wrote before and holds the
// same records and layout objects (kept, not copied); undone and redone, it
// is as the step left it; the modified state follows; the views hear once per
// do, undo and redo.

#include "document/document.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

#include <functional>
#include <vector>

namespace historycheck {

inline QByteArray bytes(Document& doc) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    doc.write(b, storage::ModeDocument, false, false);
    return b.data();
}

// Everything a step may touch, the views' shown set, highlight and current
// row included, and which objects hold the records and the layouts' objects.
struct State {
    QByteArray bytes;
    std::vector<qint64> shown;
    std::vector<bool> highlight;
    qint64 currentRow = 0;
    std::vector<const Record*> records;
    std::vector<std::vector<const LayoutObject*>> objects;

    static State of(Document& doc) {
        State s;
        const Zelvobase& db = doc.db();
        s.bytes = historycheck::bytes(doc);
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

inline void expectSame(const State& a, const State& b, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.shown, b.shown);
    EXPECT_EQ(a.highlight, b.highlight);
    EXPECT_EQ(a.currentRow, b.currentRow);
    EXPECT_EQ(a.records, b.records) << "the same records, not copies";
    EXPECT_EQ(a.objects, b.objects) << "the same layout objects, not copies";
}

// Runs the step on an unmodified document and checks the promises; `done`,
// when given, checks what the step did (it runs after the step and again
// after its redo). writes: the step changes what Save writes.
inline void doUndoRedo(Document& doc, const std::function<bool(Document&)>& step,
                       const QString& undoText, const std::function<void()>& done = {},
                       bool writes = true) {
    ASSERT_FALSE(doc.isModified());
    const State before = State::of(doc);
    QSignalSpy changed(&doc, &Document::changed);

    ASSERT_TRUE(step(doc));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.undoStack().count(), 1);
    EXPECT_EQ(doc.undoStack().undoText(), undoText);
    if (done) done();
    const State after = State::of(doc);
    EXPECT_EQ(after.bytes != before.bytes, writes) << "what Save writes";

    doc.undoStack().undo();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(doc.isModified());
    expectSame(State::of(doc), before, "undone");

    doc.undoStack().redo();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(doc.isModified());
    expectSame(State::of(doc), after, "redone");
    if (done) done();

    // And back once more: a step undone a second time is as good as the first.
    doc.undoStack().undo();
    EXPECT_EQ(changed.count(), 4);
    expectSame(State::of(doc), before, "undone again");
}

} // namespace historycheck
