/*
 * Builds two modal button dialogs: YesNo, a confirmation that needs a click on Do it! or
 * Ctrl+Return, and SaveChanges, the save prompt with Cancel, Save and Don't Save. Each button's
 * handler ends the dialog with its result. SaveChanges also sets save, which its caller reads
 * after the dialog returns to decide whether to write the document before closing.
 * Globals::Question wraps YesNo to ask a question in one call.
 */
#include "ui/docwindow/yesno.h"

#include "platform/core/ui.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// ---- YesNo ------------------------------------------------------------------

namespace {

// Every button is 100 by 20, with its top-left corner at the given point.
QRect buttonAt(int x, int y) {
    return QRect(x, y, 100, 20);
}

} // namespace

// The usual frame: movable and modal without a close box; the cancel button
// answers Escape, Ctrl+period and the close box.
YesNo::YesNo(QWidget* parent)
    : ButtonDialog(parent, platform::dialogFrame(QStringLiteral("YesNo"),
                                                 QStringLiteral("Attention"), {300, 150})) {
    st_question_ = new QLabel(QStringLiteral("Sure?"), this);
    st_question_->setObjectName(QStringLiteral("st_question"));
    st_question_->setGeometry(13, 13, 274, 90);
    st_question_->setWordWrap(true);
    // Plain text, so the question is shown as given and never read as rich text.
    st_question_->setTextFormat(Qt::PlainText);
    st_question_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    b_cancel_ = addButton(QStringLiteral("b_cancel"), QStringLiteral("&cancel"), buttonAt(13, 117));
    b_OK_ = addButton(QStringLiteral("b_OK"), QStringLiteral("&Do it!"), buttonAt(187, 117));
    setCancelButton(b_cancel_);
    setAcceptButton(b_OK_);
    setDefaultButton(nullptr); // Return alone must not confirm
    setTabOrder(b_cancel_, b_OK_);

    connect(b_cancel_, &QPushButton::clicked, this, &YesNo::b_cancel_Action);
    connect(b_OK_, &QPushButton::clicked, this, &YesNo::b_OK_Action);
}

void YesNo::b_cancel_Action() {
    done(QDialog::Rejected);
}

void YesNo::b_OK_Action() {
    accept();
}

bool YesNo::Event_KeyDown(QKeyEvent* event) {
    // Only keys pressed with Control are handled here; every other key goes on to ButtonDialog's
    // own handling.
    if (!platform::ui().modifiers().control) return false;
    // Return only: the keypad's Enter does not confirm.
    if (event->key() == Qt::Key_Return) {
        // click() runs b_OK_Action through the clicked connection, so the key and the button
        // accept alike.
        b_OK_->click();
        return true;
    }
    return false;
}

void YesNo::keyPressEvent(QKeyEvent* event) {
    if (Event_KeyDown(event)) return;
    ButtonDialog::keyPressEvent(event);
}

bool Globals::Question(const QString& text) {
    YesNo d;
    d.st_question()->setText(text);
    platform::ui().runModal(&d);
    // True only when the dialog ended accepted, for example through Do it! or Ctrl+Return.
    return d.wasAccepted();
}

// ---- SaveChanges ------------------------------------------------------------

SaveChanges::SaveChanges(QWidget* parent)
    : ButtonDialog(parent, platform::dialogFrame(QStringLiteral("SaveChanges"),
                                                 QStringLiteral("Save changes?"), {350, 100})) {
    s_text_ = new QLabel(QStringLiteral("Save changes before closing the window?"), this);
    s_text_->setObjectName(QStringLiteral("s_text"));
    s_text_->setGeometry(13, 13, 324, 20);
    s_text_->setAlignment(Qt::AlignCenter);
    s_text_->setTextFormat(Qt::PlainText);

    b_cancel_ = addButton(QStringLiteral("b_cancel"), QStringLiteral("&Cancel"), buttonAt(125, 67));
    b_OK_ = addButton(QStringLiteral("b_OK"), QStringLiteral("&Save"), buttonAt(237, 67));
    // Don't Save sits leftmost but comes last in the tab order set below.
    b_dont_ = addButton(QStringLiteral("b_dont"), QStringLiteral("&Don't Save"), buttonAt(13, 67));
    setCancelButton(b_cancel_);
    setAcceptButton(b_OK_);
    setDefaultButton(b_OK_); // Return and Enter save
    setTabOrder(b_cancel_, b_OK_);
    setTabOrder(b_OK_, b_dont_);

    connect(b_cancel_, &QPushButton::clicked, this, &SaveChanges::b_cancel_Action);
    connect(b_OK_, &QPushButton::clicked, this, &SaveChanges::b_OK_Action);
    connect(b_dont_, &QPushButton::clicked, this, &SaveChanges::b_dont_Action);
}

void SaveChanges::b_cancel_Action() {
    save = false;
    // A rejected prompt keeps the window open, because the close request returns !wasAccepted(),
    // which is true here.
    done(QDialog::Rejected);
}

void SaveChanges::b_OK_Action() {
    save = true;
    accept();
}

void SaveChanges::b_dont_Action() {
    // Accepted without saving: the close request sees save false and wasAccepted true, so the
    // window closes and its changes are dropped.
    save = false;
    accept();
}
