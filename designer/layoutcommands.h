#pragma once
// The document's layouts changed as steps: what the designer confirmed, a new
// layout, a deleted one. The steps hold the layouts themselves (shared, not
// copied), so undo and redo only put them in place.

#include "document/document.h"

namespace layoutcommands {

// Layout `index` becomes `edited` (the designer's working copy, repaired with
// Layout::update). No step when it holds what the layout does already; false
// when the index names no layout or the user declined a step too large to undo.
bool takeEdited(Document& doc, qint64 index, LayoutRef edited);

// Appends a layout (repaired with Layout::update) and makes it the current one.
bool addLayout(Document& doc, LayoutRef layout);

// Removes layout `index`; layout 1 becomes the current one. Undone, the
// layout is back in its place and the current layout is the one before.
bool deleteLayout(Document& doc, qint64 index);

// The step of takeEdited: the layout in the list and the one it replaced
// change places, in both directions. Done, the edited layout is the current
// one; undone, the one that was current before.
class ReplaceLayout : public UndoCommand {
public:
    // formSize: the size of the text form of layout `index`, when known.
    ReplaceLayout(Document& doc, qint64 index, LayoutRef other, qsizetype formSize = -1);
    void redo() override;
    void undo() override;
    qint64 memory() const override { return memory_; }

private:
    void exchange(qint64 current);

    Document& doc_;
    qint64 index_;
    LayoutRef other_; // the layout not in the list at the moment
    qint64 currentBefore_;
    qint64 memory_ = 0;
};

// The step of addLayout and deleteLayout: one puts the layout in at index
// when done, the other takes it out.
class InsertLayout : public UndoCommand {
public:
    // adding: layout is put in at index (with count + 1 it is appended);
    // otherwise layout index is taken out, and layout is ignored.
    InsertLayout(Document& doc, qint64 index, LayoutRef layout, bool adding);
    void redo() override;
    void undo() override;
    qint64 memory() const override { return memory_; }

private:
    void put();
    void take();

    Document& doc_;
    qint64 index_;
    bool adding_;
    LayoutRef held_; // the layout while it is out of the list
    qint64 currentBefore_;
    qint64 countDone_ = 0; // the number of layouts once done
    qint64 memory_ = 0;
};

} // namespace layoutcommands
