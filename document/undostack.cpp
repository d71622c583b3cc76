/*
 * Keeps a document's undo history in two parallel vectors: steps_ owns the commands and
 * stepMemory_ caches the size of each one, with memory_ as their running sum and index_ counting
 * the steps done. Each mutating method takes a state() snapshot first and calls emitChanges last,
 * so a signal fires once, and only for a value that really differs. push runs the command, cuts
 * off the undone tail, then merges or appends, and trim enforces limit_. undo and redo remove a
 * command that turns obsolete, and dropObsolete shifts clean_ to match.
 */
#include "document/undostack.h"

#include <algorithm>

// Only direct children that are UndoCommands count. A plain QUndoCommand child adds nothing, and
// neither do its own children.
qint64 UndoCommand::memory() const {
    qint64 sum = 0;
    for (int i = 0; i < childCount(); ++i)
        if (const auto* c = dynamic_cast<const UndoCommand*>(child(i))) sum += c->memory();
    return sum;
}

UndoStack::UndoStack(QObject* parent) : QObject(parent) {}

UndoStack::~UndoStack() = default;

// Unlike the default memory(), this searches a plain QUndoCommand recursively, so UndoCommands
// nested under a plain macro still count: a plain parent with children of 100 and 40 gives 140.
qint64 UndoStack::memoryOf(const QUndoCommand* cmd) {
    if (const auto* c = dynamic_cast<const UndoCommand*>(cmd)) return c->memory();
    qint64 sum = 0;
    for (int i = 0; i < cmd->childCount(); ++i)
        sum += memoryOf(cmd->child(i));
    return sum;
}

UndoStack::State UndoStack::state() const {
    return {index_, isClean(), canUndo(), canRedo(), undoText(), redoText()};
}

void UndoStack::emitChanges(const State& b) {
    const State a = state();
    if (a.index != b.index) emit indexChanged(a.index);
    if (a.clean != b.clean) emit cleanChanged(a.clean);
    if (a.canUndo != b.canUndo) emit canUndoChanged(a.canUndo);
    if (a.canRedo != b.canRedo) emit canRedoChanged(a.canRedo);
    if (a.undoText != b.undoText) emit undoTextChanged(a.undoText);
    if (a.redoText != b.redoText) emit redoTextChanged(a.redoText);
}

bool UndoStack::push(QUndoCommand* cmd) {
    return push(cmd, limit_);
}

bool UndoStack::push(QUndoCommand* cmd, qint64 memoryLimit) {
    // The command is owned from the start, so one that turns obsolete, or that merges into top, is
    // deleted when push returns.
    std::unique_ptr<QUndoCommand> owned(cmd);
    const State before = state();
    owned->redo();
    if (owned->isObsolete()) {
        emitChanges(before);
        return false;
    }
    limit_ = memoryLimit;

    // The steps that were undone can no longer be redone.
    for (int i = count() - 1; i >= index_; --i)
        memory_ -= stepMemory_[size_t(i)];
    // Shrinking the vector destroys the undone commands.
    steps_.resize(size_t(index_));
    stepMemory_.resize(size_t(index_));
    // The saved state lay in the discarded tail and can no longer be reached.
    if (clean_ > index_) clean_ = -1;

    QUndoCommand* top = index_ > 0 ? steps_[size_t(index_ - 1)].get() : nullptr;
    // As QUndoStack: a step never merges into the one the clean state lies on.
    const bool merge = top && owned->id() != -1 && top->id() == owned->id() && clean_ != index_ &&
                       top->mergeWith(owned.get());
    if (merge) {
        // top has absorbed the new command, so its cached size is taken again and memory_ is
        // corrected by the difference.
        memory_ -= stepMemory_[size_t(index_ - 1)];
        stepMemory_[size_t(index_ - 1)] = memoryOf(top);
        memory_ += stepMemory_[size_t(index_ - 1)];
        // A merge can cancel top out entirely; it then leaves the history like any other obsolete
        // step.
        if (top->isObsolete()) {
            memory_ -= stepMemory_[size_t(index_ - 1)];
            steps_.pop_back();
            stepMemory_.pop_back();
            --index_;
            if (clean_ > index_) clean_ = -1;
        }
    } else {
        // The size is measured once here. Later growth of the command is not counted unless
        // something merges into it.
        stepMemory_.push_back(memoryOf(owned.get()));
        memory_ += stepMemory_.back();
        steps_.push_back(std::move(owned));
        ++index_;
    }
    // A push can therefore drop the oldest steps.
    trim();
    emitChanges(before);
    return true;
}

void UndoStack::dropObsolete(int i) {
    // A step that changed nothing leaves the history; the states after it move down.
    memory_ -= stepMemory_[size_t(i)];
    steps_.erase(steps_.begin() + i);
    stepMemory_.erase(stepMemory_.begin() + i);
    // Only states after i move down: a clean index of 5 with i at 2 becomes 4, and a clean index
    // equal to i stays.
    if (clean_ > i) --clean_;
}

void UndoStack::undo() {
    if (!canUndo()) return;
    const State before = state();
    // index_ is lowered first, so it already names the step being undone. If that step turns
    // obsolete, dropObsolete removes it and index_ needs no further change.
    --index_;
    QUndoCommand* cmd = steps_[size_t(index_)].get();
    cmd->undo();
    if (cmd->isObsolete()) dropObsolete(index_);
    emitChanges(before);
}

void UndoStack::redo() {
    if (!canRedo()) return;
    const State before = state();
    QUndoCommand* cmd = steps_[size_t(index_)].get();
    cmd->redo();
    // An obsolete step is removed in place, so the next undone step slides into index_ and index_
    // stays where it is.
    if (cmd->isObsolete())
        dropObsolete(index_);
    else
        ++index_;
    emitChanges(before);
}

void UndoStack::clear() {
    const State before = state();
    steps_.clear();
    stepMemory_.clear();
    memory_ = 0;
    index_ = 0;
    // An empty history at index 0 counts as clean.
    clean_ = 0;
    emitChanges(before);
}

QString UndoStack::undoText() const {
    return canUndo() ? steps_[size_t(index_ - 1)]->actionText() : QString();
}

QString UndoStack::redoText() const {
    return canRedo() ? steps_[size_t(index_)]->actionText() : QString();
}

const QUndoCommand* UndoStack::command(int i) const {
    return i >= 0 && i < count() ? steps_[size_t(i)].get() : nullptr;
}

QString UndoStack::text(int i) const {
    return i >= 0 && i < count() ? steps_[size_t(i)]->text() : QString();
}

void UndoStack::setClean() {
    const State before = state();
    clean_ = index_;
    emitChanges(before);
}

void UndoStack::setMemoryLimit(qint64 bytes) {
    const State before = state();
    limit_ = bytes;
    trim();
    emitChanges(before);
}

void UndoStack::trim() {
    if (limit_ <= 0) return;
    // The oldest done steps first; the newest step stays.
    int drop = 0;
    // Only done steps may leave the front, and at least one step always remains. With 5 steps and
    // index 3, up to 3 can go; with index 5, up to 4.
    const int maxDrop = std::min(index_, count() - 1);
    // The loop stops as soon as the total fits.
    while (drop < maxDrop && memory_ > limit_)
        memory_ -= stepMemory_[size_t(drop++)];
    if (drop > 0) {
        steps_.erase(steps_.begin(), steps_.begin() + drop);
        stepMemory_.erase(stepMemory_.begin(), stepMemory_.begin() + drop);
        index_ -= drop;
        // clean_ moves down with the removed prefix: 4 becomes 1 after dropping 3, while 2 becomes
        // -1.
        clean_ = clean_ >= drop ? clean_ - drop : -1;
    }
    // Still too much (a lower limit while steps were undone): the undone
    // steps go, the last first, since each needs those before it.
    while (memory_ > limit_ && count() > std::max(index_, 1)) {
        memory_ -= stepMemory_.back();
        steps_.pop_back();
        stepMemory_.pop_back();
        // A clean index equal to count() still names the state after the last step, so only a
        // larger one is lost.
        if (clean_ > count()) clean_ = -1;
    }
}
