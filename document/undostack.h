#pragma once
// The history of a document: QUndoStack's interface over steps that report
// the memory they keep, limited by that memory instead of by a count. When
// the steps together keep more than the limit, the oldest go first.
//
// QUndoStack can only limit the number of steps, and only while it is empty;
// it cannot drop its oldest step. So the history is a stack of its own with
// the same operations and signals, holding QUndoCommands (merging with
// mergeWith and child commands work as they do there).

#include <QObject>
#include <QString>
#include <QUndoCommand>

#include <memory>
#include <vector>

// A step of the history. memory() is what the step keeps so that it can be
// undone and redone: records it took out, old values, a layout before and
// after; not what the document holds anyway.
class UndoCommand : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;
    // The default sums the children that are UndoCommands.
    virtual qint64 memory() const;

    // A step too large for the history runs once and is dropped (see
    // Document::push): it need not gather what it would keep for undoing.
    bool runsOnce() const { return runsOnce_; }
    void setRunsOnce(bool on) { runsOnce_ = on; }

private:
    bool runsOnce_ = false;
};

class UndoStack : public QObject {
    Q_OBJECT
public:
    explicit UndoStack(QObject* parent = nullptr);
    ~UndoStack() override;

    // Runs cmd's redo and keeps it as the newest step (or merges it into the
    // newest one, as QUndoStack does). Steps that were undone are dropped.
    // A step that made itself obsolete in its redo changed nothing: it goes,
    // and the history stays as it was. Takes ownership. Returns whether the
    // history took the step (kept or merged).
    bool push(QUndoCommand* cmd);
    // The same, the memory limit becoming memoryLimit once the history took
    // the step; a step that changed nothing leaves the limit alone too.
    bool push(QUndoCommand* cmd, qint64 memoryLimit);
    void undo();
    void redo();
    // Drops every step; the document as it is counts as clean.
    void clear();

    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < count(); }
    QString undoText() const;
    QString redoText() const;
    int count() const { return int(steps_.size()); }
    // The number of steps done: the next undo undoes step index() - 1.
    int index() const { return index_; }
    const QUndoCommand* command(int i) const;
    QString text(int i) const;

    // The clean state is the index at which the document was last saved; -1
    // when that state was dropped from the history, so that no undo or redo
    // leads back to it.
    void setClean();
    bool isClean() const { return index_ == clean_; }
    int cleanIndex() const { return clean_; }

    // The memory the steps keep, and the most they may keep (0: no limit).
    // Lowering the limit drops the oldest steps at once.
    qint64 memory() const { return memory_; }
    qint64 memoryLimit() const { return limit_; }
    void setMemoryLimit(qint64 bytes);

signals:
    void indexChanged(int index);
    void cleanChanged(bool clean);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void undoTextChanged(const QString& text);
    void redoTextChanged(const QString& text);

private:
    struct State {
        int index;
        bool clean, canUndo, canRedo;
        QString undoText, redoText;
    };
    State state() const;
    void emitChanges(const State& before);
    static qint64 memoryOf(const QUndoCommand* cmd);
    void dropObsolete(int i);
    // Drops the oldest steps while they keep more than the limit; the newest
    // step always stays.
    void trim();

    std::vector<std::unique_ptr<QUndoCommand>> steps_;
    std::vector<qint64> stepMemory_; // memoryOf each step, taken when it was pushed or merged
    int index_ = 0;
    int clean_ = 0;
    qint64 memory_ = 0;
    qint64 limit_ = 0;
};
