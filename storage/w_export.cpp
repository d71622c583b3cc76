/*
 * Builds the export dialog: a fixed-size grey window with a chooser of three output kinds, two
 * check boxes and OK and cancel buttons, all placed by absolute geometry. OK and cancel both end
 * the modal run through done(), each setting the public OK flag first so a caller can read the
 * answer once the dialog returns. Escape reaches reject(), which takes the same path as cancel.
 */
#include "storage/w_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

// With CustomizeWindowHint only the listed hints show, title and minimize, so the window has no
// close box and is left through its buttons or Escape.
w_export::w_export(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("w_export"));
    setWindowTitle(QStringLiteral("Export data"));
    setFixedSize(300, 140);
    // Setting the Window role and turning on autofill paints the whole background in this grey,
    // whatever the style would use.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xE5));
    setPalette(pal);
    setAutoFillBackground(true);

    cb_selonly_ = new QCheckBox(QStringLiteral("Export selection only"), this);
    cb_selonly_->setGeometry(20, 46, 260, 20);

    p_type_ = new QComboBox(this);
    p_type_->addItems({QStringLiteral("ZelvoData file"), QStringLiteral("Tabtext"),
                       QStringLiteral("HTML table")});
    // Index 0, the program's own file format, is the preset choice.
    p_type_->setCurrentIndex(0);
    p_type_->setGeometry(100, 12, 180, 24);

    staticText1_ = new QLabel(QStringLiteral("Export as"), this);
    staticText1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    staticText1_->setGeometry(20, 14, 76, 20);
    QPalette lp = staticText1_->palette();
    lp.setColor(QPalette::WindowText, Qt::black);
    staticText1_->setPalette(lp);

    b_ok_ = new QPushButton(QStringLiteral("OK"), this);
    b_ok_->setGeometry(200, 104, 80, 26);

    b_cancel_ = new QPushButton(QStringLiteral("cancel"), this);
    b_cancel_->setGeometry(20, 104, 80, 26);

    cb_Headers_ = new QCheckBox(QStringLiteral("Export fieldnames in first row"), this);
    cb_Headers_->setGeometry(20, 72, 260, 20);

    // Return presses OK whichever control has the focus.
    b_cancel_->setAutoDefault(false);
    b_ok_->setAutoDefault(false);
    b_ok_->setDefault(true);

    // Tab runs selection box, type, OK, cancel, then the field names box, which comes last though
    // it sits above the buttons.
    setTabOrder(cb_selonly_, p_type_);
    setTabOrder(p_type_, b_ok_);
    setTabOrder(b_ok_, b_cancel_);
    setTabOrder(b_cancel_, cb_Headers_);

    connect(b_ok_, &QPushButton::clicked, this, &w_export::b_ok_Action);
    connect(b_cancel_, &QPushButton::clicked, this, &w_export::b_cancel_Action);
}

void w_export::b_ok_Action() {
    OK = true;
    done(QDialog::Accepted);
}

void w_export::b_cancel_Action() {
    OK = false;
    done(QDialog::Rejected);
}

// Escape and any other reject path go through the cancel handler, so OK is set to false before the
// dialog ends.
void w_export::reject() {
    b_cancel_Action();
}
