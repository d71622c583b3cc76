/*
 * Builds the Export dialog by hand, placing a format combo with its label, two option checkboxes
 * and OK/cancel buttons at fixed pixel positions. The frame from exportFrame reaches the
 * ButtonDialog base before any child exists. OK and cancel end the modal run through done(), so
 * exec() returns Accepted or Rejected.
 */
#include "ui/storage/w_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Fixed, grey, no close box; Escape answers "cancel", Ctrl+period nothing.
platform::DialogFrame exportFrame() {
    platform::DialogFrame f = platform::dialogFrame(QStringLiteral("w_export"),
                                                    QStringLiteral("Export data"), QSize(300, 140));
    // This is the only field changed from what platform::dialogFrame returns.
    f.ctrlPeriod = platform::DialogKey::Nothing;
    return f;
}

} // namespace

w_export::w_export(QWidget* parent) : ButtonDialog(parent, exportFrame()) {
    cb_selonly_ = new QCheckBox(QStringLiteral("Export &selection only"), this);
    cb_selonly_->setGeometry(20, 46, 260, 20);

    p_type_ = new QComboBox(this);
    // The list index is the mode the document window's Save writes in.
    p_type_->addItems({QStringLiteral("ZelvoData file"), QStringLiteral("Tabtext"),
                       QStringLiteral("HTML table"), QStringLiteral("CSV")});
    // The dialog starts on the first entry, the ZelvoData file format.
    p_type_->setCurrentIndex(0);
    p_type_->setGeometry(100, 12, 180, 24);

    s_type_ = new QLabel(QStringLiteral("&Export as"), this);
    s_type_->setObjectName(QStringLiteral("s_type"));
    // A label cannot take focus, so the buddy makes the &E mnemonic focus the combo box instead.
    s_type_->setBuddy(p_type_);
    s_type_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    s_type_->setGeometry(20, 14, 76, 20);
    QPalette lp = s_type_->palette();
    lp.setColor(QPalette::WindowText, Qt::black);
    s_type_->setPalette(lp);

    b_ok_ = addButton(QStringLiteral("b_ok"), QStringLiteral("&OK"), QRect(200, 104, 80, 26));
    b_cancel_ =
        addButton(QStringLiteral("b_cancel"), QStringLiteral("&cancel"), QRect(20, 104, 80, 26));

    cb_Headers_ = new QCheckBox(QStringLiteral("Export &fieldnames in first row"), this);
    cb_Headers_->setGeometry(20, 72, 260, 20);

    setCancelButton(b_cancel_);
    setAcceptButton(b_ok_);
    // Return presses OK whichever control has the focus.
    setDefaultButton(b_ok_);

    // The fieldnames checkbox comes last in tab order even though it sits above the buttons on
    // screen.
    setTabOrder(cb_selonly_, p_type_);
    setTabOrder(p_type_, b_ok_);
    setTabOrder(b_ok_, b_cancel_);
    setTabOrder(b_cancel_, cb_Headers_);

    connect(b_ok_, &QPushButton::clicked, this, &w_export::b_ok_Action);
    connect(b_cancel_, &QPushButton::clicked, this, &w_export::b_cancel_Action);
}

// done() hides the dialog without destroying it, so the controls can still be read after exec()
// returns.
void w_export::b_ok_Action() {
    done(QDialog::Accepted);
}

void w_export::b_cancel_Action() {
    done(QDialog::Rejected);
}
