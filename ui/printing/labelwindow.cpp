/*
 * Builds the label options dialog: a count of blank labels, a choice between all records and the
 * current record with a copy count, and OK, Cancel and Preview buttons. The copy field is enabled
 * only while the current-record choice is checked. The two radio handlers keep that up after each
 * click, and noCurrentRecord keeps it when that choice is barred. Every button ends the modal run:
 * Preview accepts like OK but sets previewRequested first, and Cancel clears it. After the run,
 * readLabelChoice turns the two field texts into numbers.
 */
#include "ui/printing/labelwindow.h"

#include "layout/printplan.h"
#include "model/values.h"
#include "platform/widgets/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QLabel* label(const QString& name, const QString& text, QRect r, QWidget* parent) {
    auto* l = platform::placed(new QLabel(text, parent), name, r);
    // Plain text keeps "&times" from being taken as markup, so the ampersand stays a mnemonic mark
    // and the label reads "times".
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLineEdit* field(const QString& name, const QString& text, QRect r, QWidget* parent) {
    // Any text is taken as typed; the caller converts it.
    return platform::placed(platform::longLineEdit(text, parent), name, r);
}

platform::DialogFrame labelFrame() {
    platform::DialogFrame f = platform::dialogFrame(
        QStringLiteral("LabelWindow"), QStringLiteral("Print Labels"), QSize(315, 150));
    f.background = QColor(0xEE, 0xEE, 0xEE);
    // No close box; a close from the window manager counts as Cancel, as Escape does.
    return f;
}

} // namespace

LabelWindow::LabelWindow(QWidget* parent) : ButtonDialog(parent, labelFrame()) {
    // Created in tab order.
    s_blank_ =
        label(QStringLiteral("s_blank"), QStringLiteral("&Number of blank labels at top of page:"),
              {13, 13, 258, 16}, this);
    r_all_ =
        platform::placed(new QRadioButton(QStringLiteral("&Print all records in selection"), this),
                         QStringLiteral("r_all"), {13, 39, 286, 20});
    // All records is the starting choice, so the copy field starts disabled to match.
    r_all_->setChecked(true);
    r_current_ =
        platform::placed(new QRadioButton(QStringLiteral("Print only the current &record"), this),
                         QStringLiteral("r_current"), {13, 67, 214, 20});
    s_ntimes_ =
        label(QStringLiteral("s_ntimes"), QStringLiteral("&times"), {262, 69, 39, 16}, this);
    e_blank_ = field(QStringLiteral("e_blank"), QStringLiteral("0"), {274, 10, 25, 22}, this);
    e_ntimes_ = field(QStringLiteral("e_ntimes"), QStringLiteral("1"), {226, 66, 33, 22}, this);
    e_ntimes_->setEnabled(false);
    // The buddies send the N and t mnemonics of the two labels to their fields.
    s_blank_->setBuddy(e_blank_);
    s_ntimes_->setBuddy(e_ntimes_);
    b_ok_ = addButton(QStringLiteral("b_ok"), QStringLiteral("&OK"), {199, 117, 100, 20});
    platform::setPixelFont(b_ok_, 12);
    b_cancel_ =
        addButton(QStringLiteral("b_cancel"), QStringLiteral("&Cancel"), {13, 117, 100, 20});
    b_preview_ =
        addButton(QStringLiteral("b_preview"), QStringLiteral("Pre&view…"), {120, 117, 72, 20});
    setDefaultButton(b_ok_);
    setCancelButton(b_cancel_);
    setAcceptButton(b_ok_);

    // The user's choice only: a program change of a radio button runs no handler.
    connect(r_all_, &QRadioButton::clicked, this, &LabelWindow::r_all_Action);
    connect(r_current_, &QRadioButton::clicked, this, &LabelWindow::r_current_Action);
    connect(b_ok_, &QPushButton::clicked, this, &LabelWindow::b_ok_Action);
    connect(b_cancel_, &QPushButton::clicked, this, &LabelWindow::b_cancel_Action);
    connect(b_preview_, &QPushButton::clicked, this, &LabelWindow::b_preview_Action);
}

void LabelWindow::noCurrentRecord() {
    // Checking r_all from code sends no clicked signal, so the copy field is switched off directly
    // below.
    r_all_->setChecked(true);
    e_ntimes_->setEnabled(false);
    r_current_->setEnabled(false);
    if (!s_noCurrent_) {
        // Made only here, so the dialog otherwise keeps its controls and tab order.
        s_noCurrent_ = label(QStringLiteral("s_noCurrent"), QStringLiteral("(no current record)"),
                             {32, 88, 190, 16}, this);
        // A child made after the dialog is shown stays hidden until it is shown itself.
        s_noCurrent_->show();
    }
}

void LabelWindow::r_all_Action() {
    // Runs after the click has checked r_all, so the copy field goes off and focus moves to the
    // blank count.
    e_ntimes_->setEnabled(!r_all_->isChecked());
    e_blank_->setFocus(Qt::OtherFocusReason);
}

void LabelWindow::r_current_Action() {
    e_ntimes_->setEnabled(r_current_->isChecked());
    e_ntimes_->setFocus(Qt::OtherFocusReason);
}

void LabelWindow::b_ok_Action() {
    accept();
}

void LabelWindow::b_cancel_Action() {
    // Cleared so a cancelled run never reports a preview, even after an earlier Preview.
    previewRequested = false;
    done(QDialog::Rejected);
}

void LabelWindow::b_preview_Action() {
    previewRequested = true;
    accept();
}

printing::LabelChoice readLabelChoice(const LabelWindow& dialog) {
    const zvalues::NumberReader reader;
    printing::LabelChoice c;
    // Each field is read whatever its enabled state, so copies is read even when all records are
    // chosen.
    c.blank = printplan::wholeCount(reader.read(dialog.e_blank()->text()));
    c.all = dialog.r_all()->isChecked();
    c.copies = printplan::wholeCount(reader.read(dialog.e_ntimes()->text()));
    return c;
}
