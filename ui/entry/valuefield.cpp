#include "ui/entry/valuefield.h"

#include "platform/gui/linestart.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStyleOptionFrame>

#include <cmath>
#include <limits>
#include <utility>

namespace {

const QChar kEllipsis(0x2026);

// Where the end of a long value that a row `width` wide shows begins: a
// little more than fits, at most what a row holds whole, and never inside a
// character.
qsizetype endFrom(const QString& value, const QFontMetricsF& metrics, qreal width) {
    const qsizetype most = std::min(value.size(), ValueField::kWholeInRow);
    qsizetype n = std::min<qsizetype>(most, 64);
    while (n < most && metrics.horizontalAdvance(value.right(n)) < width)
        n = std::min(n * 2, most);
    qsizetype from = value.size() - n;
    while (from < value.size() &&
           (value.at(from).isLowSurrogate() || value.at(from).isMark() ||
            (from > 0 && value.at(from) == u'\n' && value.at(from - 1) == u'\r')))
        ++from;
    return from;
}

// The start of a long value that a row `width` wide shows, never ending
// between the two characters of a CR LF.
QString startOf(const QString& value, const QFontMetricsF& metrics, qreal width) {
    QString start = platform::lineStart(value, metrics, width);
    if (start.endsWith(u'\r') && value.size() > start.size() && value.at(start.size()) == u'\n')
        start += u'\n';
    return start;
}

// Keys that may change the text of a line edit; the others move or select.
bool mayEdit(const QKeyEvent* e) {
    if (!e->text().isEmpty() && e->text().at(0).isPrint()) return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) return true;
    for (QKeySequence::StandardKey k :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine})
        if (e->matches(k)) return true;
    return false;
}

} // namespace

ValueField::ValueField(QWidget* parent) : QLineEdit(parent) {
    // Qt's default limit would cut a long value merely by showing it.
    setMaxLength(std::numeric_limits<int>::max());
    // Undone back to the long value that typing replaced (also from the
    // context menu): all of it is the value again, before anyone reads it.
    const auto undone = [this] {
        if (!setting_ && replaced_ && text() == replaced_->piece) restoreReplaced();
    };
    connect(this, &QLineEdit::textEdited, this, undone);
    connect(this, &QLineEdit::textChanged, this, [this, undone] {
        if (setting_) return;
        undone();
        if (changed_) changed_();
    });
}

void ValueField::setValue(const QString& value) {
    setValueQuietly(value);
    if (changed_) changed_();
}

void ValueField::setValueQuietly(const QString& value) {
    replaced_.reset();
    if (value.size() <= kWholeInRow)
        show(View::Whole, QString(), value, QString());
    else {
        // As far as the widest the row can show; an ellipsis beside it stands for the rest.
        const QString start = startOf(value, QFontMetricsF(font()), widest());
        show(View::Start, QString(), start, value.mid(start.size()));
    }
    setCursorPosition(0);
}

void ValueField::show(View view, QString head, const QString& piece, QString tail) {
    setView(view, std::move(head), std::move(tail));
    setPiece(piece);
}

void ValueField::setPiece(const QString& piece) {
    QScopedValueRollback guard(setting_, true);
    setText(piece);
}

void ValueField::setView(View view, QString head, QString tail) {
    head_ = std::move(head);
    tail_ = std::move(tail);
    // Most rows stay whole: their margins and tips stay as they are.
    if (std::exchange(view_, view) == view) return;
    const int room = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(kEllipsis))) + 2;
    setTextMargins(view == View::End ? room : 0, 0, view == View::Start ? room : 0, 0);
    switch (view) {
    case View::Whole:
        setToolTip(QString());
        break;
    case View::Start:
        setToolTip(QStringLiteral("Only the start of this value is shown here: End shows its "
                                  "end, and the triangle beside it opens all of it."));
        break;
    case View::End:
        setToolTip(QStringLiteral("Only the end of this value is shown here: Home shows its "
                                  "start, and the triangle beside it opens all of it."));
        break;
    }
}

bool ValueField::valueSelected() const {
    const qsizetype n = text().size();
    return n > 0 && selectionStart() == 0 && selectionLength() == n;
}

void ValueField::selectValue() {
    showStartAgain();
    if (showsWhole()) {
        selectAll();
    } else {
        const int n = int(text().size());
        setSelection(n, -n);
    }
}

void ValueField::goToEnd() {
    if (showsStart()) {
        const QString v = value();
        const qsizetype from = endFrom(v, QFontMetricsF(font()), widest());
        replaced_.reset();
        show(View::End, v.left(from), v.mid(from), QString());
    }
    end(false);
}

void ValueField::setWhole(const QString& text) {
    replaced_.reset();
    show(View::Whole, QString(), text, QString());
}

int ValueField::widest() const {
    return std::max(width(), contentsRect().width());
}

void ValueField::showStartAgain() {
    if (!showsEnd()) return;
    setValueQuietly(value());
}

void ValueField::takeInput(const std::function<void()>& deliver) {
    if (showsWhole() || !valueSelected()) {
        deliver();
        return;
    }
    // What is typed replaces all of the value: the rest goes with the piece,
    // kept aside for an undo. The line's undo history starts here, so that
    // undoing the typing ends where the value was.
    const int n = int(text().size());
    const bool cursorAtStart = cursorPosition() == 0;
    Replaced was{view_, head_, text(), tail_};
    show(View::Whole, QString(), text(), QString());
    setSelection(cursorAtStart ? n : 0, cursorAtStart ? -n : n);
    replaced_ = std::move(was);
    deliver();
    // Nothing typed after all.
    if (replaced_ && text() == replaced_->piece) restoreReplaced();
}

void ValueField::restoreReplaced() {
    const Replaced was = *std::exchange(replaced_, std::nullopt);
    const int start = selectionStart();
    const int length = int(selectionLength());
    const int cursor = cursorPosition();
    setView(was.view, was.head, was.tail);
    // The line could otherwise redo the typing over the piece alone.
    setPiece(text());
    if (length > 0)
        setSelection(cursor == start ? start + length : start, cursor == start ? -length : length);
    else
        setCursorPosition(cursor);
}

void ValueField::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_End && showsStart()) {
        goToEnd();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Home && showsEnd()) {
        showStartAgain();
        event->accept();
        return;
    }
    if (showsWhole() || !valueSelected()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // All of a long value is selected: copied and cut whole.
    const QString whole = value();
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(whole);
        event->accept();
        return;
    }
    if (!mayEdit(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    takeInput([&] { QLineEdit::keyPressEvent(event); });
    if (event->matches(QKeySequence::Cut)) QGuiApplication::clipboard()->setText(whole);
}

void ValueField::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() && event->preeditString().isEmpty())
        QLineEdit::inputMethodEvent(event);
    else
        takeInput([&] { QLineEdit::inputMethodEvent(event); });
}

void ValueField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Qt selects all with the cursor at the end, which would show a piece
    // from the middle of a long value: the row shows its start.
    if (!showsWhole() && valueSelected()) {
        const int n = int(text().size());
        setSelection(n, -n);
    }
}

void ValueField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A message box or the long-text editor takes the focus only for a while;
    // a row the user left shows its start, as the other rows do.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        showStartAgain();
}

void ValueField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (showsWhole()) return;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const QRect room = showsEnd()
                           ? QRect(contents.left() + 2, contents.top(), textMargins().left() - 2,
                                   contents.height())
                           : QRect(contents.right() + 1 - textMargins().right(), contents.top(),
                                   textMargins().right() - 2, contents.height());
    QPainter painter(this);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // It stands for the rest of the value, selected with it.
    const bool selected = hasFocus() && valueSelected();
    if (selected) painter.fillRect(room, palette().color(group, QPalette::Highlight));
    painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(room, Qt::AlignCenter, QString(kEllipsis));
}

void ValueField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // A wider row may need more of the start; the selection stays as it was,
    // and a start the user edited stays too.
    if (!showsStart() || isUndoAvailable() ||
        QFontMetricsF(font()).horizontalAdvance(text()) > width() + 2 * fontMetrics().height())
        return;
    const bool all = valueSelected();
    const int position = cursorPosition();
    setValueQuietly(value());
    if (all)
        selectValue();
    else
        setCursorPosition(position);
}
