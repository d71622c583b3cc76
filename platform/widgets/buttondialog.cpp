#include "platform/widgets/buttondialog.h"

#include "platform/widgets/controls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>

namespace platform {

ButtonDialog::ButtonDialog(QWidget* parent, const DialogFrame& frame)
    : QDialog(parent, frame.flags), frame_(frame) {
    setObjectName(frame.name);
    setWindowTitle(frame.title);
    if (frame.fixedSize)
        setFixedSize(frame.size);
    else
        resize(frame.size);
    setModal(true);
    if (frame.background) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, *frame.background);
        setPalette(pal);
        setAutoFillBackground(true);
    }
}

QPushButton* ButtonDialog::addButton(const QString& name, const QString& caption,
                                     const QRect& geometry) {
    QPushButton* b = plainButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

void ButtonDialog::setDefaultButton(QPushButton* b) {
    for (QPushButton* other : findChildren<QPushButton*>())
        other->setDefault(false);
    if (b) b->setDefault(true);
}

void ButtonDialog::act(DialogKey what) {
    switch (what) {
    case DialogKey::Nothing:
        return;
    case DialogKey::Cancel:
        if (cancel_)
            cancel_->click();
        else
            done(QDialog::Rejected);
        return;
    case DialogKey::Accept:
        if (accept_)
            accept_->click();
        else
            done(QDialog::Accepted);
        return;
    }
}

void ButtonDialog::reject() {
    act(frame_.escape);
}

void ButtonDialog::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        act(frame_.escape);
        return;
    }
    if (event->key() == Qt::Key_Period && (event->modifiers() & Qt::ControlModifier)) {
        act(frame_.ctrlPeriod);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ButtonDialog::closeEvent(QCloseEvent* event) {
    if (!isVisible()) {
        event->accept();
        return;
    }
    act(frame_.closeBox);
    // A choice that left the dialog open keeps it open.
    if (isVisible())
        event->ignore();
    else
        event->accept();
}

} // namespace platform
