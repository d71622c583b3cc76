#pragma once
// Underlines the misspelt words of a TextArea and offers their corrections
// in its context menu. Only the blocks near the view, and the one being
// edited, are checked (of a very long one, the part around the cursor or the
// view), so a long text opens, scrolls and takes keys as fast as without it.

#include "platform/spell/spellchecker.h"

#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>

#include <utility>

class QMenu;

namespace platform {

class TextArea;

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SpellHighlighter(TextArea* area, SpellChecker& checker);

    // Checks the blocks from first to last (the ones near the view) that were
    // not checked since the words' verdicts last changed.
    void checkBlocks(const QTextBlock& first, const QTextBlock& last);

    // Puts the items for a misspelt word at `position` of the document before
    // the menu's own: its corrections, "Add to dictionary" and "Ignore".
    void addMenuItems(QMenu* menu, int position);

    // The word is not flagged again in this editor.
    void ignore(const QString& word);

protected:
    void highlightBlock(const QString& text) override;

private:
    // Where in a long block to check: the position of the document to check
    // around, as a character of the block, or -1 to wait for the view.
    int centreIn(const QTextBlock& block) const;
    bool coversView(const QTextBlock& block, std::pair<int, int> view) const;
    void checkLongBlocks();
    void contentsChanged(int position, int removed, int added);
    void cursorMoved();
    void recheck();
    void rehighlightQuietly(const QTextBlock& block);
    void replace(int position, const QString& word, const QString& with);
    void showNotices();
    bool isIgnored(QStringView word) const;

    TextArea* area_;
    SpellChecker& checker_;
    QSet<QString> ignored_;
    // Block numbers near the view.
    int firstWanted_ = 0;
    int lastWanted_ = -1;
    // Where the cursor was after the last key typed, while it stays in its
    // word.
    int typingAt_ = -1;
    // Where the check of a long block is centred while it is made.
    int centre_ = -1;
    QTimer longCheck_;
    // Raised whenever the verdicts may change; a block checked under an
    // older one is checked again when it comes near the view.
    quint64 generation_ = 1;
};

} // namespace platform
