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

namespace testsupport {

// What a save of the document would write.
inline QByteArray savedBytes(Document& doc) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    doc.write(b, storage::ModeDocument, false, false);
    return b.data();
}

// Every record's values, "|" between them, in storage order.
inline QStringList recordContents(const Zelvobase& db) {
    QStringList out;
    for (const RecordRef& r : db.record)
        out << r->values().join(u'|');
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

} // namespace testsupport
