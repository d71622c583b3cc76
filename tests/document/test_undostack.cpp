// The history: QUndoStack's behaviour (texts, clean state, merging, the
// signals) and the limit by memory, which drops the oldest steps first.

#include "document/undostack.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

namespace {

// Appends its letter to a text and takes it away again; keeps `bytes`.
class Step : public UndoCommand {
public:
    Step(QString& text, QChar letter, qint64 bytes, int id = -1)
        : text_(text), letters_(letter), bytes_(bytes), id_(id) {
        setText(QStringLiteral("Add ") + letter);
    }
    void redo() override { text_.append(letters_); }
    void undo() override { text_.chop(letters_.size()); }
    qint64 memory() const override { return bytes_; }
    int id() const override { return id_; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const Step*>(other);
        letters_ += o->letters_;
        bytes_ += o->bytes_;
        return true;
    }

private:
    QString& text_;
    QString letters_;
    qint64 bytes_;
    int id_;
};

TEST(UndoStack, UndoAndRedoNameTheirStepsAndFollowTheIndex) {
    UndoStack s;
    QString text;
    QSignalSpy canUndo(&s, &UndoStack::canUndoChanged);
    QSignalSpy undoText(&s, &UndoStack::undoTextChanged);
    EXPECT_FALSE(s.canUndo());
    s.push(new Step(text, u'a', 10));
    s.push(new Step(text, u'b', 10));
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(s.undoText(), "Add b");
    EXPECT_EQ(canUndo.count(), 1);
    EXPECT_EQ(undoText.count(), 2);
    s.undo();
    EXPECT_EQ(text, "a");
    EXPECT_EQ(s.undoText(), "Add a");
    EXPECT_EQ(s.redoText(), "Add b");
    s.redo();
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(s.canRedo());
    // A new step drops what was undone.
    s.undo();
    s.push(new Step(text, u'c', 10));
    EXPECT_EQ(text, "ac");
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.memory(), 20);
    EXPECT_FALSE(s.canRedo());
    s.redo(); // nothing to redo
    EXPECT_EQ(text, "ac");
}

TEST(UndoStack, CleanStateFollowsUndoAndRedo) {
    UndoStack s;
    QString text;
    QSignalSpy clean(&s, &UndoStack::cleanChanged);
    EXPECT_TRUE(s.isClean());
    s.push(new Step(text, u'a', 1));
    EXPECT_FALSE(s.isClean());
    s.setClean();
    s.push(new Step(text, u'b', 1));
    EXPECT_FALSE(s.isClean());
    s.undo();
    EXPECT_TRUE(s.isClean());
    s.undo();
    EXPECT_FALSE(s.isClean());
    s.redo();
    EXPECT_TRUE(s.isClean());
    EXPECT_EQ(clean.count(), 6);
    // A new step from below the clean state: the saved state can't come back.
    s.undo();
    s.push(new Step(text, u'c', 1));
    EXPECT_EQ(s.cleanIndex(), -1);
    s.undo();
    EXPECT_FALSE(s.isClean());
    s.clear();
    EXPECT_TRUE(s.isClean());
}

TEST(UndoStack, MergingStepsAreOneStepButNeverAcrossTheCleanState) {
    UndoStack s;
    QString text;
    s.push(new Step(text, u'a', 1, 7));
    s.push(new Step(text, u'b', 2, 7));
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(s.memory(), 3);
    s.setClean();
    s.push(new Step(text, u'c', 1, 7));
    EXPECT_EQ(s.count(), 2);
    s.undo();
    s.undo();
    EXPECT_EQ(text, "");
}

TEST(UndoStack, MemoryLimitDropsTheOldestStepsFirst) {
    struct Case {
        const char* name;
        QList<qint64> steps; // memory of each step, pushed in order
        qint64 limit;
        QString left; // what undoing everything leaves
        int count;
        qint64 memory; // what the kept steps keep
    };
    const Case cases[] = {
        {"all fit", {100, 100}, 250, "", 2, 200},
        {"one too many", {100, 100, 100}, 250, "a", 2, 200},
        {"a large step pushes all older out", {10, 10, 500}, 250, "ab", 1, 500},
        {"no limit", {1000, 1000}, 0, "", 2, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoStack s;
        s.setMemoryLimit(c.limit);
        QString text;
        for (int i = 0; i < c.steps.size(); ++i)
            s.push(new Step(text, QChar(u'a' + i), c.steps[i]));
        EXPECT_EQ(s.count(), c.count);
        EXPECT_EQ(s.memory(), c.memory);
        while (s.canUndo())
            s.undo();
        EXPECT_EQ(text, c.left);
        while (s.canRedo())
            s.redo();
        EXPECT_EQ(text.size(), c.steps.size());
    }
}

TEST(UndoStack, DroppingTheSavedStateMeansItIsNeverCleanAgain) {
    UndoStack s;
    s.setMemoryLimit(250);
    QString text;
    s.setClean(); // saved with nothing done
    for (QChar c : {u'a', u'b', u'c'})
        s.push(new Step(text, c, 100));
    EXPECT_EQ(s.cleanIndex(), -1);
    while (s.canUndo())
        s.undo();
    EXPECT_EQ(text, "a");
    EXPECT_FALSE(s.isClean());
}

TEST(UndoStack, ALowerLimitDropsDoneStepsFirstThenUndoneOnesFromTheTop) {
    UndoStack s;
    QString text;
    for (QChar c : {u'a', u'b', u'c'})
        s.push(new Step(text, c, 100));
    s.undo();
    s.undo(); // a done, b and c undone
    s.setMemoryLimit(150);
    // a is the oldest; c can only be redone after b, so c goes before b.
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(s.index(), 0);
    EXPECT_EQ(s.memory(), 100);
    EXPECT_FALSE(s.canUndo());
    EXPECT_EQ(s.redoText(), "Add b");
    s.redo();
    EXPECT_EQ(text, "ab");
}

// A step that finds in its redo that it changes nothing makes itself
// obsolete: the history stays as it was, the steps undone and the limit
// included; the limit given with a step applies once one is kept.
TEST(UndoStack, AStepThatChangedNothingLeavesTheHistoryAsItWas) {
    class Nothing : public UndoCommand {
    public:
        void redo() override { setObsolete(true); }
        void undo() override {}
        qint64 memory() const override { return 10; }
    };
    UndoStack s;
    QString text;
    for (QChar c : {u'a', u'b', u'c'})
        s.push(new Step(text, c, 100));
    s.undo();
    s.setClean();
    QSignalSpy index(&s, &UndoStack::indexChanged);
    QSignalSpy canRedo(&s, &UndoStack::canRedoChanged);
    EXPECT_FALSE(s.push(new Nothing, 150));
    EXPECT_EQ(s.count(), 3);
    EXPECT_EQ(s.index(), 2);
    EXPECT_EQ(s.memory(), 300);
    EXPECT_EQ(s.memoryLimit(), 0);
    EXPECT_TRUE(s.isClean());
    EXPECT_EQ(s.redoText(), "Add c");
    EXPECT_EQ(index.count(), 0);
    EXPECT_EQ(canRedo.count(), 0);
    s.redo();
    EXPECT_EQ(text, "abc");

    s.undo();
    EXPECT_TRUE(s.push(new Step(text, u'd', 100), 150));
    EXPECT_EQ(text, "abd");
    EXPECT_EQ(s.memoryLimit(), 150);
    EXPECT_EQ(s.count(), 1) << "c undone goes, a and b are past the limit";
    EXPECT_EQ(s.undoText(), "Add d");
}

} // namespace
