/*
 * Builds each dialog from a DialogFrame: the constructor applies the frame's name, title, size and
 * background. act carries out the frame's Escape, Ctrl+period and close-box choices by clicking
 * the cancel or accept button, so their clicked handlers run, or it ends the dialog directly when
 * no such button is set. keyPressEvent, reject and closeEvent all go through act, and showEvent
 * chooses where the focus opens.
 */
#include "platform/widgets/buttondialog.h"

#include "platform/widgets/controls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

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
    // Clearing every other button first leaves at most one default among all of the dialog's
    // buttons, including those not made by addButton.
    for (QPushButton* other : findChildren<QPushButton*>())
        other->setDefault(false);
    if (b) b->setDefault(true);
}

void ButtonDialog::act(DialogKey what) {
    switch (what) {
    case DialogKey::Nothing:
        return;
    case DialogKey::Cancel:
        // Clicking rather than rejecting lets the cancel button's own handler decide whether the
        // dialog closes.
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
    // Qt presses a focused button on Return only when it is auto-default,
    // which these buttons are not; so the dialog does it, as Space would.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so it counts as unmodified. Ctrl+Return is not plain
    // and goes on to QDialog.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier);
    if (enter && plain) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // Only a visible, enabled button of this window is pressed. Otherwise Return goes on to
        // QDialog, which presses the default button.
        if (focused && focused->window() == this && focused->isVisible() && focused->isEnabled()) {
            focused->click();
            return;
        }
    }
    // Escape is handled here rather than in QDialog, so it goes straight to act with the Escape
    // choice.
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

void ButtonDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The focus is chosen only when the program shows the dialog.
    if (event->spontaneous()) return;
    QWidget* chosen = focusWidget();
    // A focus already on a control that is not a push button is the dialog's own choice and is
    // kept.
    if (chosen && chosen != this && !qobject_cast<QPushButton*>(chosen)) return;
    QWidget* first = nullptr;
    // Walks the focus chain in tab order from the dialog until it comes back round to it.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
            w->isEnabled() && !qobject_cast<QPushButton*>(w)) {
            first = w;
            break;
        }
    }
    if (!first) {
        // There is no break here, so the last default button found would win.
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->isDefault() && b->isVisible() && b->isEnabled()) first = b;
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ButtonDialog::closeEvent(QCloseEvent* event) {
    // A hidden dialog has already ended, so its close goes through without a choice.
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
