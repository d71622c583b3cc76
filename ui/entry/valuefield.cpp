#include "ui/entry/valuefield.h"

#include "platform/gui/linestart.h"

#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStyleOptionFrame>

#include <cmath>
#include <limits>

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
    while (from < value.size() && (value.at(from).isLowSurrogate() || value.at(from).isMark()))
        ++from;
    return from;
}

} // namespace

ValueField::ValueField(QWidget* parent) : QLineEdit(parent) {
    // Qt's default limit would cut a long value merely by showing it.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!setting_ && changed_) changed_();
    });
}

void ValueField::setValue(const QString& value) {
    {
        QScopedValueRollback guard(setting_, true);
        setValueQuietly(value);
    }
    if (changed_) changed_();
}

void ValueField::setValueQuietly(const QString& value) {
    if (showsEnd_) {
        showsEnd_ = false;
        head_ = QString();
        setTextMargins(0, 0, 0, 0);
    }
    if (value.size() <= kWholeInRow) {
        whole_ = QString();
        setReadOnly(false);
        setToolTip(QString());
        setText(value);
    } else {
        whole_ = value;
        setReadOnly(true);
        setToolTip(QStringLiteral("Only the start of this value is shown here: End shows its end, "
                                  "where typing goes on, and the triangle beside it opens all "
                                  "of it."));
        showStart();
    }
    setCursorPosition(0);
}

QString ValueField::value() const {
    if (showsStart()) return whole_;
    return showsEnd_ ? head_ + text() : text();
}

void ValueField::selectValue() {
    showStartAgain();
    if (showsStart())
        setSelection(int(text().size()), -int(text().size()));
    else
        selectAll();
}

void ValueField::goToEnd() {
    if (showsStart()) {
        QScopedValueRollback guard(setting_, true);
        showEnd(whole_);
    }
    end(false);
}

int ValueField::widest() const {
    return std::max(width(), contentsRect().width());
}

void ValueField::showStart() {
    // As far as the widest the row can show, and an ellipsis after it for
    // whoever moves to the end of the row.
    setText(platform::lineStart(whole_, QFontMetricsF(font()), widest()) + kEllipsis);
}

void ValueField::showEnd(QString value) {
    const QFontMetricsF metrics(font());
    const qsizetype from = endFrom(value, metrics, widest());
    whole_ = QString();
    head_ = value.left(from);
    showsEnd_ = true;
    setReadOnly(false);
    setToolTip(QStringLiteral("Only the end of this value is shown here, where typing goes on: "
                              "Home shows its start, and the triangle beside it opens all of it."));
    // Room for the ellipsis that stands for the rest.
    setTextMargins(int(std::ceil(metrics.horizontalAdvance(kEllipsis))) + 2, 0, 0, 0);
    setText(value.mid(from));
}

void ValueField::showStartAgain() {
    if (!showsEnd_) return;
    const QString v = value();
    QScopedValueRollback guard(setting_, true);
    setValueQuietly(v);
}

void ValueField::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_End && showsStart()) {
        goToEnd();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Home && showsEnd_) {
        showStartAgain();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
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
    if (!showsEnd_) return;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(
        QRect(contents.left() + 2, contents.top(), textMargins().left(), contents.height()),
        Qt::AlignLeft | Qt::AlignVCenter, QString(kEllipsis));
}

void ValueField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // A wider row may need more of the start; the selection stays as it was.
    if (!showsStart() ||
        QFontMetricsF(font()).horizontalAdvance(text()) > width() + 2 * fontMetrics().height())
        return;
    const bool all = hasSelectedText() && selectedText() == text();
    const int position = cursorPosition();
    showStart();
    if (all)
        selectValue();
    else
        setCursorPosition(position);
}
