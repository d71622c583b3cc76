/*
 * Lays out the sort dialog at fixed positions: three field popups, an ascending and a descending
 * choice, and buttons to cancel or sort. init fills the popups from a database's field names and
 * selects preset rows. chosenRows reads back the three selected rows, and the buttons end the
 * dialog as accepted or rejected.
 */
#include "ui/commands/sortwindow.h"

#include "commands/commandinput.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/longlists.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The usual frame: movable, grey, only a minimise button; it ends through
// its buttons.
platform::DialogFrame sortFrame() {
    return platform::dialogFrame(QStringLiteral("Sortwindow"), QStringLiteral("sort"),
                                 QSize(159, 230));
}

} // namespace

Sortwindow::Sortwindow(QWidget* parent) : platform::ButtonDialog(parent, sortFrame()) {

    using platform::placed;
    s_fields_ = placed(new QLabel(QStringLiteral("Sort &by which fields?"), this),
                       QStringLiteral("s_fields"), {10, 10, 140, 16});
    for (int i = 0; i < 3; ++i)
        p_field_[size_t(i)] = placed(new QComboBox(this), QStringLiteral("p_field%1").arg(i),
                                     {13, 40 + 30 * i, 132, 20});
    // With the buddy set, the label's mnemonic moves focus to the first popup.
    s_fields_->setBuddy(p_field_[0]);
    ascending_ = placed(new QRadioButton(QStringLiteral("&ascending"), this),
                        QStringLiteral("ascending"), {13, 130, 100, 20});
    descending_ = placed(new QRadioButton(QStringLiteral("&descending"), this),
                         QStringLiteral("descending"), {13, 160, 100, 20});
    b_cancel_ = addButton(QStringLiteral("b_cancel"), QStringLiteral("&cancel"), {13, 195, 60, 20});
    b_ok_ = addButton(QStringLiteral("b_ok"), QStringLiteral("&sort"), {85, 195, 60, 20});
    setCancelButton(b_cancel_);
    setAcceptButton(b_ok_);
    setDefaultButton(b_ok_);

    // Tab goes from the first popup straight to the buttons, and only then to the other two popups
    // and the direction choices.
    QWidget* order[] = {p_field_[0], b_cancel_,  b_ok_,      p_field_[1],
                        p_field_[2], ascending_, descending_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(b_cancel_, &QPushButton::clicked, this, &Sortwindow::b_cancel_Action);
    connect(b_ok_, &QPushButton::clicked, this, &Sortwindow::b_ok_Action);
}

QComboBox* Sortwindow::p_field(int index) const {
    // An index outside 0 to 2 gives nullptr, not an element out of range.
    return index >= 0 && index < 3 ? p_field_[size_t(index)] : nullptr;
}

void Sortwindow::b_cancel_Action() {
    done(QDialog::Rejected);
}

void Sortwindow::b_ok_Action() {
    accept();
}

void Sortwindow::init(const Zelvobase& base, qint64 field) {
    const std::array<int, 3> rows = commandinput::sortPresetRows(base, field);
    const QStringList names = base.fieldNames();
    for (int i = 0; i < 3; ++i) {
        QComboBox* p = p_field_[size_t(i)];
        // Cleared first, so calling init again does not list the fields twice.
        p->clear();
        platform::fillPopup(p, names);
        p->setCurrentIndex(rows[size_t(i)]);
    }
    // A direction chosen in an earlier use is kept; ascending is set only when neither option is
    // checked.
    if (!ascending_->isChecked() && !descending_->isChecked()) ascending_->setChecked(true);
}

std::array<int, 3> Sortwindow::chosenRows() const {
    // Each entry is a popup's current row, which is -1 when that popup has nothing selected.
    return {p_field_[0]->currentIndex(), p_field_[1]->currentIndex(), p_field_[2]->currentIndex()};
}
