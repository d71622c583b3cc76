/*
 * A dialog that asks how a new layout should start. Three grouped radio buttons each set kind when
 * clicked, and only the third enables p_layout. init fills p_layout with the document's layout
 * names and resets kind. Create accepts the dialog and Cancel rejects it, so a caller reads kind
 * and p_layout's row only after an accepted run.
 */
#include "ui/designer/w_newlayout.h"

#include "document/document.h"
#include "platform/widgets/controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
platform::DialogFrame newLayoutFrame() {
    // Escape, Ctrl+period and the close box are "Cancel".
    return platform::resizableFrame(QStringLiteral("w_newLayout"),
                                    QStringLiteral("Create new layout"), QSize(310, 150));
}
} // namespace

w_newLayout::w_newLayout(QWidget* parent) : platform::ButtonDialog(parent, newLayoutFrame()) {
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    // Each radio button is 125 by 20 at x 13; the y values 13, 43 and 73 space them 30 apart, and
    // the third lines up with p_layout at y 73.
    auto radio = [this](const char* name, const QString& caption, int y) {
        return platform::placed(new QRadioButton(caption, this), QString::fromLatin1(name),
                                {13, y, 125, 20});
    };
    r_empty_ = radio("r_empty", QStringLiteral("&empty layout"), 13);
    r_standard_ = radio("r_standard", QStringLiteral("&standard layout"), 43);
    r_duplicate_ = radio("r_duplicate", QStringLiteral("&duplicate layout"), 73);
    // The group makes the three buttons exclusive: checking one unchecks the others.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : {r_empty_, r_standard_, r_duplicate_})
        group->addButton(r);
    r_empty_->setChecked(true);

    p_layout_ =
        platform::placed(new QComboBox(this), QStringLiteral("p_layout"), {150, 73, 150, 20});
    // p_layout stays disabled until r_duplicate_Action enables it.
    p_layout_->setEnabled(false);

    pushButton1_ = addButton(QStringLiteral("PushButton1"), QStringLiteral("C&reate"),
                             QRect(200, 117, 100, 20));
    pushButton2_ = addButton(QStringLiteral("PushButton2"), QStringLiteral("&Cancel"),
                             QRect(13, 117, 100, 20));
    setAcceptButton(pushButton1_);
    setCancelButton(pushButton2_);
    // "Create" is the default button: Return confirms from anywhere in the dialog.
    setDefaultButton(pushButton1_);

    setTabOrder(r_empty_, r_standard_);
    setTabOrder(r_standard_, r_duplicate_);
    setTabOrder(r_duplicate_, p_layout_);
    setTabOrder(p_layout_, pushButton1_);
    setTabOrder(pushButton1_, pushButton2_);

    connect(r_empty_, &QRadioButton::clicked, this, &w_newLayout::r_empty_Action);
    connect(r_standard_, &QRadioButton::clicked, this, &w_newLayout::r_standard_Action);
    connect(r_duplicate_, &QRadioButton::clicked, this, &w_newLayout::r_duplicate_Action);
    connect(pushButton1_, &QPushButton::clicked, this, &w_newLayout::PushButton1_Action);
    connect(pushButton2_, &QPushButton::clicked, this, &w_newLayout::PushButton2_Action);
}

void w_newLayout::init(const Document& w) {
    QStringList names;
    // Layouts are counted from 1. A null entry still takes a row, with an empty name, so row i - 1
    // always stands for layout i.
    for (qint64 i = 1; i <= w.layouts().count(); ++i)
        names << (w.layouts()[i] ? w.layouts()[i]->name : QString());
    p_layout_->addItems(names);
    // The first row is chosen when there are names; otherwise the combo has no current row (-1).
    p_layout_->setCurrentIndex(p_layout_->count() > 0 ? 0 : -1);
    // With no layout to copy, a copy cannot be chosen.
    r_duplicate_->setEnabled(p_layout_->count() > 0);
    kind = 0;
}

// These handlers run on clicked, which Qt emits for user clicks but not for setChecked, so kind
// follows only what the user picks.
void w_newLayout::r_empty_Action() {
    p_layout_->setEnabled(false);
    kind = 0;
}

void w_newLayout::r_standard_Action() {
    p_layout_->setEnabled(false);
    kind = 1;
}

void w_newLayout::r_duplicate_Action() {
    p_layout_->setEnabled(true);
    kind = 2;
}

void w_newLayout::PushButton1_Action() {
    accept();
}

// Rejection leaves kind at its last value; only the dialog's result tells a cancel apart.
void w_newLayout::PushButton2_Action() {
    done(QDialog::Rejected);
}
