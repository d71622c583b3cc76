/*
 * Places a named control at its designed rectangle under its edge locks and records the page it
 * belongs to; also builds the window's unlimited-length text fields, text-only buttons that take
 * no focus, and the warning for a missing layout.
 */
#include "ui/docwindow/pageplace.h"

#include "platform/widgets/edgelocks.h"

#include <QLineEdit>
#include <QToolButton>

#include <limits>

void PagePlace::put(QWidget* control, const char* name, const QRect& where, int edgeLocks,
                    int page) const {
    control->setObjectName(QString::fromLatin1(name));
    locks->add(control, where, edgeLocks);
    // A negative page is left out of the page map.
    if (page >= 0) pages->insert(control, page);
}

QLineEdit* windowTextField(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    // Lifts QLineEdit's default limit of 32767 characters.
    e->setMaxLength(std::numeric_limits<int>::max());
    return e;
}

QToolButton* bevelButton(const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QString noLayoutWarning(qint64 currLay) {
    return QStringLiteral("Warning: non existing layout selected! (") + QString::number(currLay) +
           QStringLiteral(")");
}
