#include "designer/layoutcommands.h"

#include "designer/designedit.h"

#include <algorithm>

namespace layoutcommands {

namespace {

// About what a layout holds: its objects and their texts, as its text form
// (of formSize characters, when the caller has built it already) has them.
qint64 layoutMemory(const Layout& l, qsizetype formSize = -1) {
    if (formSize < 0) formSize = l.LayoutToString().size();
    return qint64(sizeof(Layout)) + 64 * l.lo.count() + 2 * formSize;
}

} // namespace

ReplaceLayout::ReplaceLayout(Document& doc, qint64 index, LayoutRef other, qsizetype formSize)
    : doc_(doc), index_(index), other_(std::move(other)), currentBefore_(doc.currentLayoutIndex()) {
    setText(QStringLiteral("Edit layout"));
    memory_ = layoutMemory(*doc_.layouts()[index_], formSize);
}

void ReplaceLayout::redo() {
    exchange(index_);
}

void ReplaceLayout::undo() {
    exchange(currentBefore_);
}

void ReplaceLayout::exchange(qint64 current) {
    std::swap(doc_.layouts()[index_], other_);
    if (runsOnce()) other_.reset();
    doc_.setCurrentLayoutIndex(current, false);
    doc_.notify(Document::Layouts | Document::CurrentLayout);
}

InsertLayout::InsertLayout(Document& doc, qint64 index, LayoutRef layout, bool adding)
    : doc_(doc), index_(index), adding_(adding), held_(std::move(layout)),
      currentBefore_(doc.currentLayoutIndex()) {
    setText(adding ? QStringLiteral("New layout") : QStringLiteral("Delete layout"));
    if (!adding) memory_ = layoutMemory(*doc_.layouts()[index_]);
}

void InsertLayout::put() {
    OneList<LayoutRef>& lay = doc_.layouts();
    lay.insert(std::min(index_, lay.count() + 1), std::move(held_));
    held_.reset();
}

void InsertLayout::take() {
    OneList<LayoutRef>& lay = doc_.layouts();
    if (!runsOnce()) held_ = lay[index_];
    lay.removeAt(index_);
}

void InsertLayout::redo() {
    if (adding_)
        put();
    else
        take();
    countDone_ = doc_.layouts().count();
    doc_.setCurrentLayoutIndex(adding_ ? index_ : 1, false);
    doc_.notify(Document::Layouts | Document::CurrentLayout);
}

void InsertLayout::undo() {
    if (adding_) {
        take();
    } else {
        // Without a Standard layout the document window builds one at the
        // end, apart from the history; the deleted one coming back replaces it.
        OneList<LayoutRef>& lay = doc_.layouts();
        while (lay.count() > countDone_ && lay[lay.count()] &&
               designedit::isStandardName(lay[lay.count()]->name))
            lay.removeAt(lay.count());
        put();
    }
    doc_.setCurrentLayoutIndex(currentBefore_, false);
    doc_.notify(Document::Layouts | Document::CurrentLayout);
}

bool takeEdited(Document& doc, qint64 index, LayoutRef edited) {
    const OneList<LayoutRef>& lay = doc.layouts();
    if (!edited || !lay.inRange(index) || !lay[index]) return false;
    edited->update();
    // The file holds a layout as its text form: the same text is the same layout.
    const QString before = lay[index]->LayoutToString();
    if (edited->LayoutToString() == before) return true;
    return doc.push(std::make_unique<ReplaceLayout>(doc, index, std::move(edited), before.size()));
}

bool addLayout(Document& doc, LayoutRef layout) {
    if (!layout) return false;
    layout->update();
    const qint64 index = doc.layouts().count() + 1;
    return doc.push(std::make_unique<InsertLayout>(doc, index, std::move(layout), true));
}

bool deleteLayout(Document& doc, qint64 index) {
    const OneList<LayoutRef>& lay = doc.layouts();
    if (!lay.inRange(index)) return false;
    return doc.push(std::make_unique<InsertLayout>(doc, index, LayoutRef(), false));
}

} // namespace layoutcommands
