#include "platform/widgets/spellhighlighter.h"

#include "platform/core/ui.h"
#include "platform/spell/spellwords.h"
#include "platform/widgets/textarea.h"

#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextLayout>

#include <optional>

namespace platform {

namespace {

constexpr int kMostSuggestions = 7;
// A paragraph longer than this is checked only around the cursor or the
// view: underlines all through it slow down each of its layouts, which a key
// typed in it makes.
constexpr int kLongBlock = 20000;
// How far around, in characters (a few screens).
constexpr int kReach = 6000;
// A long paragraph scrolled to or set anew is checked once the view rests.
constexpr int kLongCheckDelayMs = 60;

bool isLong(const QTextBlock& block) {
    return block.length() - 1 > kLongBlock;
}

// Which verdicts a block's underlines were made under, and over which of its
// characters.
struct CheckedUnder : QTextBlockUserData {
    quint64 generation = 0;
    int from = 0;
    int to = 0;
};

QTextCharFormat misspeltFormat() {
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    f.setUnderlineColor(Qt::red);
    return f;
}

bool isMisspeltRange(const QTextLayout::FormatRange& r) {
    return r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
}

// A menu item's caption for a word: an ampersand is shown, not a mnemonic.
QString caption(QString word) {
    return word.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

SpellHighlighter::SpellHighlighter(TextArea* area, SpellChecker& checker)
    : QSyntaxHighlighter(static_cast<QObject*>(area)), area_(area), checker_(checker) {
    // Before the highlighter's own connection, so that a key typed is known
    // when its block is checked.
    connect(area->document(), &QTextDocument::contentsChange, this,
            &SpellHighlighter::contentsChanged);
    connect(area, &QPlainTextEdit::cursorPositionChanged, this, &SpellHighlighter::cursorMoved);
    connect(&checker_, &SpellChecker::changed, this, &SpellHighlighter::recheck);
    // Once the window is up, not while it is being built or a word checked;
    // also what was waiting when no editor was open.
    connect(&checker_, &SpellChecker::noticesWaiting, this, &SpellHighlighter::showNotices,
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &SpellHighlighter::showNotices, Qt::QueuedConnection);
    longCheck_.setSingleShot(true);
    longCheck_.setInterval(kLongCheckDelayMs);
    connect(&longCheck_, &QTimer::timeout, this, &SpellHighlighter::checkLongBlocks);
    setDocument(area->document());
    // Now, quietly, instead of the full pass Qt would make later as an edit.
    QSignalBlocker quiet(area->document());
    rehighlight();
}

void SpellHighlighter::highlightBlock(const QString& text) {
    const QTextBlock block = currentBlock();
    auto* checked = static_cast<CheckedUnder*>(currentBlockUserData());
    if (!checked) {
        checked = new CheckedUnder;
        setCurrentBlockUserData(checked);
    }
    const int number = block.blockNumber();
    const bool wanted =
        (number >= firstWanted_ && number <= lastWanted_) || area_->textCursor().block() == block;
    if (!wanted || !checker_.isReady()) {
        checked->generation = 0;
        return;
    }
    int from = 0, to = int(text.size());
    if (text.size() > kLongBlock) {
        const int centre = centreIn(block);
        if (centre < 0) {
            checked->generation = 0;
            longCheck_.start();
            return;
        }
        // From space to space, so that no word is cut.
        from = qMax(0, centre - kReach);
        to = qMin(int(text.size()), centre + kReach);
        while (from > 0 && !text[from - 1].isSpace())
            --from;
        while (to < text.size() && !text[to].isSpace())
            ++to;
    }
    checked->generation = generation_;
    checked->from = from;
    checked->to = to;
    const qsizetype typing =
        typingAt_ >= block.position() && typingAt_ < block.position() + block.length()
            ? typingAt_ - block.position() - from
            : -1;
    static const QTextCharFormat misspelt = misspeltFormat();
    const QStringView part = QStringView(text).mid(from, to - from);
    for (const WordSpan& w : wordsToCheck(part)) {
        if (typing >= w.start && typing <= w.end()) continue;
        const QStringView word = part.mid(w.start, w.length);
        if (checker_.knows(word)) continue;
        if (isIgnored(word)) continue;
        setFormat(from + int(w.start), int(w.length), misspelt);
    }
}

int SpellHighlighter::centreIn(const QTextBlock& block) const {
    const int start = block.position(), end = start + block.length();
    if (centre_ >= start && centre_ < end) return centre_ - start;
    if (typingAt_ >= start && typingAt_ < end) return typingAt_ - start;
    return -1;
}

bool SpellHighlighter::coversView(const QTextBlock& block, std::pair<int, int> view) const {
    const int start = qMax(view.first, block.position());
    const int end = qMin(view.second, block.position() + block.length());
    if (start >= end) return true; // nothing of it in view
    auto* checked = static_cast<CheckedUnder*>(block.userData());
    return checked && checked->generation == generation_ &&
           checked->from <= start - block.position() && end - block.position() <= checked->to;
}

void SpellHighlighter::checkBlocks(const QTextBlock& first, const QTextBlock& last) {
    firstWanted_ = first.blockNumber();
    lastWanted_ = last.blockNumber();
    if (!checker_.isReady()) return;
    std::optional<std::pair<int, int>> view;
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= lastWanted_; b = b.next()) {
        if (isLong(b)) {
            // Laid out again when checked: not while the view moves.
            if (!view) view = area_->visibleRange();
            if (!coversView(b, *view)) longCheck_.start();
            continue;
        }
        auto* checked = static_cast<CheckedUnder*>(b.userData());
        if (!checked || checked->generation != generation_) rehighlightQuietly(b);
    }
}

void SpellHighlighter::checkLongBlocks() {
    if (!checker_.isReady()) return;
    const std::pair<int, int> view = area_->visibleRange();
    const QTextCursor cursor = area_->textCursor();
    const bool cursorShown = area_->viewport()->rect().intersects(area_->cursorRect());
    for (QTextBlock b = document()->findBlockByNumber(firstWanted_);
         b.isValid() && b.blockNumber() <= lastWanted_; b = b.next()) {
        if (!isLong(b) || coversView(b, view)) continue;
        // Around the cursor when it is in view, else around the middle of the view.
        const int start = qMax(view.first, b.position());
        const int end = qMin(view.second, b.position() + b.length());
        const int centre =
            cursorShown && cursor.block() == b ? cursor.position() : (start + end) / 2;
        QScopedValueRollback around(centre_, centre);
        rehighlightQuietly(b);
    }
}

// Underlines are no edit: the area's textChanged, which says the user
// changed the text, stays silent.
void SpellHighlighter::rehighlightQuietly(const QTextBlock& block) {
    QSignalBlocker quiet(document());
    rehighlightBlock(block);
}

void SpellHighlighter::recheck() {
    ++generation_;
    area_->checkSpellingNearView();
}

void SpellHighlighter::contentsChanged(int, int removed, int added) {
    // A key typed (or deleted) adds at most one character, a character an
    // input method types one more than it removes (Qt reports the change of
    // its whole paragraph); a paste, a correction or the text set anew more.
    bool typed = false;
    switch (area_->takingInput()) {
    case TextArea::Input::Key:
        typed = added <= 1;
        break;
    case TextArea::Input::InputMethod:
        typed = qAbs(added - removed) <= 1;
        break;
    case TextArea::Input::None:
        break;
    }
    typingAt_ = typed ? area_->textCursor().position() : -1;
}

void SpellHighlighter::cursorMoved() {
    if (typingAt_ < 0) return;
    const QTextBlock block = document()->findBlock(typingAt_);
    const int cursor = area_->textCursor().position();
    if (block.isValid()) {
        const QString text = block.text();
        const qsizetype at = typingAt_ - block.position();
        // The stretch between spaces around the typing point holds its word.
        qsizetype from = at, to = at;
        while (from > 0 && !text[from - 1].isSpace())
            --from;
        while (to < text.size() && !text[to].isSpace())
            ++to;
        const QList<WordSpan> words = wordsToCheck(QStringView(text).mid(from, to - from));
        if (const WordSpan* w = wordTouching(words, at - from)) {
            const int start = block.position() + int(from + w->start);
            if (cursor >= start && cursor <= start + int(w->length)) return;
            QScopedValueRollback around(centre_, typingAt_);
            typingAt_ = -1;
            rehighlightQuietly(block);
            return;
        }
    }
    typingAt_ = -1;
}

void SpellHighlighter::ignore(const QString& word) {
    ignored_.insert(word);
    recheck();
}

void SpellHighlighter::showNotices() {
    for (const QString& notice : checker_.takeNotices())
        ui().msgBox(notice);
}

bool SpellHighlighter::isIgnored(QStringView word) const {
    if (ignored_.contains(QString::fromRawData(word.data(), word.size()))) return true;
    // "Teh" at the start of a sentence is the "teh" ignored.
    const QString small = withSmallFirstLetter(word);
    return !small.isEmpty() && ignored_.contains(small);
}

void SpellHighlighter::replace(int position, const QString& word, const QString& with) {
    QTextCursor c(document());
    c.setPosition(position);
    c.setPosition(position + int(word.size()), QTextCursor::KeepAnchor);
    // The text may have changed while the menu was open.
    if (c.selectedText() != word) return;
    // One step for the editor's Undo.
    QScopedValueRollback around(centre_, position);
    c.beginEditBlock();
    c.insertText(with);
    c.endEditBlock();
    area_->setTextCursor(c);
}

void SpellHighlighter::addMenuItems(QMenu* menu, int position) {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid()) return;
    const int at = position - block.position();
    const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
    const auto hit = std::find_if(ranges.cbegin(), ranges.cend(), [at](const auto& r) {
        return isMisspeltRange(r) && at >= r.start && at <= r.start + r.length;
    });
    if (hit == ranges.cend()) return;
    const int start = block.position() + hit->start;
    const QString word = block.text().mid(hit->start, hit->length);

    QAction* before = menu->actions().value(0);
    auto add = [&](const QString& text, auto&& slot) {
        auto* a = new QAction(text, menu);
        connect(a, &QAction::triggered, this, slot);
        menu->insertAction(before, a);
        return a;
    };
    const QStringList corrections = checker_.suggestions(word, kMostSuggestions);
    for (const QString& s : corrections)
        add(caption(s), [this, start, word, s] { replace(start, word, s); });
    if (!corrections.isEmpty()) menu->insertSeparator(before);
    add(QStringLiteral("&Add to dictionary"), [this, word] { checker_.addWord(word); });
    add(QStringLiteral("&Ignore"), [this, word] { ignore(word); });
    if (before) menu->insertSeparator(before);
}

} // namespace platform
