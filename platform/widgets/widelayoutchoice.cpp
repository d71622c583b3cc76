/*
 * Builds three radio buttons under a caption, starts on fitting to the width, and maps the checked
 * button to and from a WideLayout. Only a click emits chosen().
 */
#include "platform/widgets/widelayoutchoice.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform {

WideLayoutChoice::WideLayoutChoice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WideLayoutChoice"));
    // The print dialog names its options tab after this.
    setWindowTitle(QStringLiteral("Wide layouts"));
    auto* box = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("A layout wider than the page:"), this);
    fit_ = new QRadioButton(QStringLiteral("Fit to page &width"), this);
    continue_ = new QRadioButton(QStringLiteral("Continue on further pa&ges"), this);
    cut_ = new QRadioButton(QStringLiteral("Cu&t off at the page edge"), this);
    fit_->setObjectName(QStringLiteral("fitToPageWidth"));
    continue_->setObjectName(QStringLiteral("continueOnFurtherPages"));
    cut_->setObjectName(QStringLiteral("cutOff"));
    box->addWidget(caption);
    for (QRadioButton* b : {fit_, continue_, cut_})
        box->addWidget(b);
    box->addStretch();
    // A single group gives one clicked signal for all three buttons.
    auto* group = new QButtonGroup(this);
    group->addButton(fit_);
    group->addButton(continue_);
    group->addButton(cut_);
    fit_->setChecked(true);
    // Clicks only: setting the value from the program tells no one.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { emit chosen(value()); });
}

WideLayout WideLayoutChoice::value() const {
    // Fit is the fallback, so a state with none checked reads as FitWidth.
    if (continue_->isChecked()) return WideLayout::Continue;
    if (cut_->isChecked()) return WideLayout::CutOff;
    return WideLayout::FitWidth;
}

// Checking one button of the group unchecks the others and emits no buttonClicked, so chosen()
// stays silent.
void WideLayoutChoice::setValue(WideLayout wide) {
    (wide == WideLayout::Continue ? continue_
     : wide == WideLayout::CutOff ? cut_
                                  : fit_)
        ->setChecked(true);
}

} // namespace platform
