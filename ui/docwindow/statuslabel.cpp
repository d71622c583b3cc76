/*
 * Paints the label's text shortened in the middle to fit the contents width, while text() keeps
 * the whole string.
 */
#include "ui/docwindow/statuslabel.h"

#include <QPainter>
#include <QStyle>

QString StatusLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize StatusLabel::minimumSizeHint() const {
    // Width 0 with QLabel's own height, so the status bar may squeeze the label to nothing.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void StatusLabel::paintEvent(QPaintEvent*) {
    const QString shown = shownText();
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
