/*
 * Builds the find dialog's controls at fixed positions and keeps its two condition rows in step
 * with their field choice. A field popup's change refills that row's comparator list and shows
 * either its check box or its line edit, depending on the field's type. init must run first, since
 * typeOf reads the stored database; it fills both field popups with their signals blocked, fills
 * the first row and hides the second. The joiner popup shows or hides the second row. The buttons
 * only end the dialog, and the caller then runs search, which hands both rows to zd_search.
 */
#include "ui/commands/w_search.h"

#include "commands/commandinput.h"
#include "platform/core/ui.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/longlists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The shared dialog frame, with its flags replaced and its background reset.
platform::DialogFrame searchFrame() {
    platform::DialogFrame f = platform::dialogFrame(QStringLiteral("w_Search"),
                                                    QStringLiteral("Search"), QSize(540, 150));
    // Movable modal, no close box: it ends through its two buttons.
    f.flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    f.background.reset();
    return f;
}

} // namespace

w_Search::w_Search(QWidget* parent) : platform::ButtonDialog(parent, searchFrame()) {
    using platform::longLineEdit;
    using platform::placed;
    p_Field1_ = placed(new QComboBox(this), QStringLiteral("p_Field1"), {10, 10, 150, 20});
    p_Comparator1_ =
        placed(new QComboBox(this), QStringLiteral("p_Comparator1"), {170, 10, 150, 20});
    // The line edit and the check box of a row share one origin: fillRow shows only one of them,
    // chosen by the field's type.
    EditField1_ = placed(longLineEdit({}, this), QStringLiteral("EditField1"), {330, 10, 200, 20});
    CheckBox1_ = placed(new QCheckBox(this), QStringLiteral("CheckBox1"), {330, 10, 20, 20});
    p_AndOr_ = placed(new QComboBox(this), QStringLiteral("p_AndOr"), {10, 40, 70, 20});
    // Row 0 is the empty joiner: p_AndOr_Change hides the second row for it, and initPopQuery
    // leaves that row unfilled.
    p_AndOr_->addItems({QString(), QStringLiteral("And"), QStringLiteral("Or")});
    p_Field2_ = placed(new QComboBox(this), QStringLiteral("p_Field2"), {10, 70, 150, 20});
    p_Comparator2_ =
        placed(new QComboBox(this), QStringLiteral("p_Comparator2"), {170, 70, 150, 20});
    EditField2_ = placed(longLineEdit({}, this), QStringLiteral("EditField2"), {330, 70, 200, 20});
    CheckBox2_ = placed(new QCheckBox(this), QStringLiteral("CheckBox2"), {330, 70, 20, 20});
    bCancel_ = addButton(QStringLiteral("bCancel"), QStringLiteral("&Cancel"), {10, 120, 100, 20});
    bSearch_ = addButton(QStringLiteral("bSearch"), QStringLiteral("&Search"), {430, 120, 100, 20});
    setCancelButton(bCancel_);
    // Return searches, also while typing a value.
    setDefaultButton(bSearch_);

    // Each control is chained after the one before it, so Tab runs from Cancel through the first
    // row and the joiner, then through the second row in reverse, ending on its field popup.
    QWidget* order[] = {bCancel_, bSearch_,   p_Field1_,   p_Comparator1_, CheckBox1_, EditField1_,
                        p_AndOr_, CheckBox2_, EditField2_, p_Comparator2_, p_Field2_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(bCancel_, &QPushButton::clicked, this, &w_Search::bCancel_Action);
    connect(bSearch_, &QPushButton::clicked, this, &w_Search::bSearch_Action);
    // These fire on every index change, including programmatic ones; init blocks them while it
    // fills the popups.
    connect(p_Field1_, &QComboBox::currentIndexChanged, this, &w_Search::p_Field1_Change);
    connect(p_AndOr_, &QComboBox::currentIndexChanged, this, &w_Search::p_AndOr_Change);
    connect(p_Field2_, &QComboBox::currentIndexChanged, this, &w_Search::p_Field2_Change);
}

void w_Search::bCancel_Action() {
    done(Rejected);
}

// Both the check box's state and the edit's text are handed on; conditionValue decides from the
// field type which of them counts.
QString w_Search::valueOf(const Row& row) const {
    return commandinput::conditionValue(typeOf(row.field), row.check->isChecked(),
                                        row.edit->text());
}

void w_Search::bSearch_Action() {
    done(Accepted);
}

// The field number is the popup row plus 1: row 0 gives field 1, and no chosen row (-1) gives 0.
// The joiner goes as its shown text, which is empty when none is chosen; the second row's values
// are passed in that case too.
void w_Search::search(Zelvobase& database) const {
    const Row row1{p_Field1_, p_Comparator1_, EditField1_, CheckBox1_};
    const Row row2{p_Field2_, p_Comparator2_, EditField2_, CheckBox2_};
    database.zd_search(p_Field1_->currentIndex() + 1, p_Comparator1_->currentText(), valueOf(row1),
                       p_AndOr_->currentText(), p_Field2_->currentIndex() + 1,
                       p_Comparator2_->currentText(), valueOf(row2));
}

void w_Search::p_Field1_Change() {
    initPopQuery(1);
}
void w_Search::p_Field2_Change() {
    initPopQuery(2);
}

void w_Search::p_AndOr_Change() {
    // The empty row (0) or no row (-1) hides all four controls of the second row. Otherwise only
    // its two popups are shown here, and initPopQuery(2) picks the edit or the check box.
    if (p_AndOr_->currentIndex() <= 0) {
        showRow2(false);
        return;
    }
    p_Field2_->setVisible(true);
    p_Comparator2_->setVisible(true);
    initPopQuery(2);
}

void w_Search::init(const Zelvobase& database) {
    // Only a pointer is kept; typeOf reads it on every field change.
    base_ = &database;
    {
        // Filling the popups is set-up; the rows are filled once below.
        const QSignalBlocker b1(p_Field1_);
        const QSignalBlocker b2(p_Field2_);
        const QStringList names = base_->fieldNames();
        platform::fillPopup(p_Field1_, names);
        platform::fillPopup(p_Field2_, names);
        // With no fields the popups keep no current row, so typeOf returns -1 for them.
        p_Field1_->setCurrentIndex(p_Field1_->count() > 0 ? 0 : -1);
        p_Field2_->setCurrentIndex(p_Field2_->count() > 0 ? 0 : -1);
    }
    // The first row is filled, and the second too while a joiner is chosen; showRow2 then hides
    // the second row regardless.
    initPopQuery(0);
    showRow2(false);
}

// The popup row plus 1 is the field number: row 2 looks up fieldType[3]. Without a database, or
// with a number outside fieldType's range (as 0 for no chosen row), the type is -1.
qint64 w_Search::typeOf(const QComboBox* field) const {
    const qint64 f = field->currentIndex() + 1;
    return base_ && base_->fieldType.inRange(f) ? base_->fieldType[f] : -1;
}

// Both value controls are hidden and the comparators cleared first, so an empty comparator list
// leaves the row with no value control and only the message.
void w_Search::fillRow(const Row& row) {
    row.comparator->clear();
    row.edit->setVisible(false);
    row.check->setVisible(false);
    const qint64 t = typeOf(row.field);
    const QStringList comparators = commandinput::comparatorsFor(t);
    if (comparators.isEmpty()) {
        platform::ui().msgBox(QStringLiteral("Oops..."));
        return;
    }
    row.comparator->addItems(comparators);
    // The first comparator is preselected, so the row is usable without a choice.
    row.comparator->setCurrentIndex(0);
    // Hidden controls also leave the Tab chain.
    if (fieldTypeOf(t) == FieldType::Boolean)
        row.check->setVisible(true);
    else
        row.edit->setVisible(true);
}

// Row 2 is filled only while a joiner is chosen, for 0 as well as 2.
void w_Search::initPopQuery(int rows) {
    if (rows == 0 || rows == 1) fillRow({p_Field1_, p_Comparator1_, EditField1_, CheckBox1_});
    if ((rows == 0 || rows == 2) && p_AndOr_->currentIndex() > 0)
        fillRow({p_Field2_, p_Comparator2_, EditField2_, CheckBox2_});
}

// The four controls of the second row are always shown or hidden together.
void w_Search::showRow2(bool on) {
    for (QWidget* c : {static_cast<QWidget*>(p_Field2_), static_cast<QWidget*>(p_Comparator2_),
                       static_cast<QWidget*>(EditField2_), static_cast<QWidget*>(CheckBox2_)})
        c->setVisible(on);
}
