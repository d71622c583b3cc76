#include "ui/entry/valuefield.h"

#include "platform/gui/linestart.h"

#include <QResizeEvent>
#include <QScopedValueRollback>

#include <limits>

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
    if (value.size() <= kWholeInRow) {
        whole_ = QString();
        setReadOnly(false);
        setToolTip(QString());
        setText(value);
    } else {
        whole_ = value;
        setReadOnly(true);
        setToolTip(QStringLiteral("Only the start of this value is shown here; the triangle "
                                  "beside it opens all of it."));
        showStart();
    }
    setCursorPosition(0);
}

QString ValueField::value() const {
    return showsStart() ? whole_ : text();
}

void ValueField::selectValue() {
    if (showsStart())
        setSelection(int(text().size()), -int(text().size()));
    else
        selectAll();
}

void ValueField::showStart() {
    // As far as the widest the row can show, and an ellipsis after it for
    // whoever moves to the end of the row.
    const int widest = std::max(width(), contentsRect().width());
    setText(platform::lineStart(whole_, QFontMetricsF(font()), widest) + QChar(0x2026));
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
