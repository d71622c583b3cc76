/*
 * Wraps QPlainTextEdit so that clipboard or drop data with no formats is turned away before the
 * base class sees it, and attaches a SpellHighlighter. Every repaint request, show and resize
 * works out the blocks from about a screen above the first visible block to about two screens
 * below its top, and hands them to the highlighter. Key and input-method events record, only while
 * the base class handles them, which kind of input is arriving, and the highlighter can read it
 * through takingInput().
 */
#include "platform/widgets/textarea.h"

#include "platform/spell/spellchecker.h"
#include "platform/widgets/spellhighlighter.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>

namespace platform {

namespace {

// Null data and data with an empty format list both count as nothing to insert.
bool holdsData(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

} // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return holdsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (holdsData(source)) QPlainTextEdit::insertFromMimeData(source);
}

void TextArea::enableSpellChecking(SpellChecker* checker) {
    // A second call keeps the first highlighter and its checker.
    if (spell_) return;
    if (!checker) checker = &SpellChecker::shared();
    // Without a dictionary no highlighter is made, so checksSpelling() stays false and a later
    // call tries again.
    if (!checker->hasDictionary()) return;
    spell_ = new SpellHighlighter(this, *checker);
    // Scrolling, resizing and editing all ask for a repaint first.
    connect(this, &QPlainTextEdit::updateRequest, this, &TextArea::checkSpellingNearView);
    checkSpellingNearView();
}

std::pair<QTextBlock, QTextBlock> TextArea::blocksNearView() const {
    // Blocks not yet laid out count as one line.
    const int lineHeight = qMax(1, fontMetrics().lineSpacing());
    // Lines the viewport holds, plus one: a 300-pixel viewport with 16-pixel lines gives 300/16+1
    // = 19.
    const int screen = viewport()->height() / lineHeight + 1;
    QTextBlock first = firstVisibleBlock();
    if (!first.isValid()) first = document()->firstBlock();
    QTextBlock top = first;
    for (int lines = 0; lines < screen && top.previous().isValid();) {
        top = top.previous();
        lines += qMax(1, top.lineCount());
    }
    QTextBlock bottom = first;
    // The first block's own lines count too, so the range ends about two screens of lines below
    // the view's top.
    for (int lines = qMax(1, bottom.lineCount()); lines < 2 * screen && bottom.next().isValid();) {
        bottom = bottom.next();
        lines += qMax(1, bottom.lineCount());
    }
    return {top, bottom};
}

void TextArea::checkSpellingNearView() {
    // Checking repaints what it underlines, which asks here again.
    if (!spell_ || checking_) return;
    // Set back to false when the function returns, however it returns.
    QScopedValueRollback guard(checking_, true);
    const auto [first, last] = blocksNearView();
    spell_->checkBlocks(first, last);
}

std::pair<int, int> TextArea::visibleRange() const {
    const QRect view = viewport()->rect();
    return {cursorForPosition(view.topLeft()).position(),
            cursorForPosition(view.bottomRight()).position()};
}

QMenu* TextArea::contextMenuAt(const QPoint& pos) {
    QMenu* menu = createStandardContextMenu(pos);
    // The spelling items are for the character under the click, not for the text cursor.
    if (spell_) spell_->addMenuItems(menu, cursorForPosition(pos).position());
    return menu;
}

void TextArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = contextMenuAt(event->pos());
    // popup() returns at once, so the menu cannot be deleted here; it frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextArea::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    checkSpellingNearView();
}

void TextArea::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    checkSpellingNearView();
}

void TextArea::keyPressEvent(QKeyEvent* event) {
    // The previous value comes back when the base class is done.
    QScopedValueRollback taking(takingInput_, Input::Key);
    QPlainTextEdit::keyPressEvent(event);
}

void TextArea::inputMethodEvent(QInputMethodEvent* event) {
    QScopedValueRollback taking(takingInput_, Input::InputMethod);
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace platform
