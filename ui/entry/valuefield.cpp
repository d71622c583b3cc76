#include "ui/entry/valuefield.h"

#include "platform/gui/linestart.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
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
    // context menu): all of it is the value again, before anyone reads it,
    // also a popup that reads it on textEdited, which Qt sends first. Any
    // other edit ends what a redo could give back.
    const auto follow = [this] {
        if (setting_) return;
        if (replaced_ && text() == replaced_->piece)
            restoreReplaced();
        else if (undone_ && text() != undone_->piece)
            undone_.reset();
    };
    connect(this, &QLineEdit::textEdited, this, follow);
    connect(this, &QLineEdit::textChanged, this, [this, follow] {
        if (setting_) return;
        follow();
        if (changed_) changed_();
    });
}

void ValueField::setValue(const QString& value) {
    setValueQuietly(value);
    if (changed_) changed_();
}

void ValueField::setValueQuietly(const QString& value) {
    forgetReplaced();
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
        forgetReplaced();
        show(View::End, v.left(from), v.mid(from), QString());
    }
    end(false);
}

void ValueField::setWhole(const QString& text) {
    forgetReplaced();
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
    const int n = int(text().size());
    const bool cursorAtStart = cursorPosition() == 0;
    replaceWith({view_, head_, text(), tail_}, [&] {
        // The line's undo history starts here, so that undoing the typing
        // ends where the value was.
        setPiece(text());
        setSelection(cursorAtStart ? n : 0, cursorAtStart ? -n : n);
        deliver();
    });
}

void ValueField::cutValue() {
    if (showsWhole() || !valueSelected()) {
        cut();
        return;
    }
    const QString whole = value();
    takeInput([this] { cut(); });
    QGuiApplication::clipboard()->setText(whole);
}

void ValueField::copyValue() {
    if (showsWhole() || !valueSelected())
        copy();
    else
        QGuiApplication::clipboard()->setText(value());
}

void ValueField::redoValue() {
    if (undone_ && isRedoAvailable())
        replaceWith(*std::exchange(undone_, std::nullopt), [this] { redo(); });
    else
        redo();
}

void ValueField::replaceWith(Replaced was, const std::function<void()>& edit) {
    // The rest of the value goes with the piece, kept aside for an undo.
    undone_.reset();
    setView(View::Whole, QString(), QString());
    replaced_ = std::move(was);
    edit();
    // Nothing typed after all.
    if (replaced_ && text() == replaced_->piece) restoreReplaced();
}

void ValueField::restoreReplaced() {
    Replaced was = *std::exchange(replaced_, std::nullopt);
    setView(was.view, was.head, was.tail);
    // The line keeps its history, which a redo goes on through.
    undone_ = std::move(was);
}

void ValueField::forgetReplaced() {
    replaced_.reset();
    undone_.reset();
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
    if (event->matches(QKeySequence::Redo)) {
        redoValue();
        event->accept();
        return;
    }
    if (showsWhole() || !valueSelected()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // All of a long value is selected: copied and cut whole.
    if (event->matches(QKeySequence::Copy)) {
        copyValue();
        event->accept();
    } else if (event->matches(QKeySequence::Cut)) {
        cutValue();
        event->accept();
    } else if (mayEdit(event)) {
        takeInput([&] { QLineEdit::keyPressEvent(event); });
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

void ValueField::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() && event->preeditString().isEmpty())
        QLineEdit::inputMethodEvent(event);
    else
        takeInput([&] { QLineEdit::inputMethodEvent(event); });
}

void ValueField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's items edit the text the line holds, only a piece of a long value.
    const std::pair<QString, std::function<void()>> wholeValue[] = {
        {QLineEdit::tr("&Redo"), [this] { redoValue(); }},
        {QLineEdit::tr("Cu&t"), [this] { cutValue(); }},
        {QLineEdit::tr("&Copy"), [this] { copyValue(); }},
        {QLineEdit::tr("&Paste"), [this] { takeInput([this] { paste(); }); }},
        {QLineEdit::tr("Delete"), [this] { takeInput([this] { del(); }); }},
    };
    for (QAction* action : menu->actions()) {
        const QString name = action->text().section(u'\t', 0, 0);
        for (const auto& [text, act] : wholeValue) {
            if (name != text) continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, act);
        }
    }
    menu->popup(event->globalPos());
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
