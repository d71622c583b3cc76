/*
 * Builds the two small dialogs that write into one field of the shown records: Set value, with a
 * text and an Append or Overwrite choice, and Insert serialnumber, with a start value.
 * FieldValueDialog holds what both share: the frame, the field combo that init fills from the
 * database's field names, helpers for labels and text fields, and the two buttons. Each subclass
 * places its own widgets and must call placeButtons before it sets the tab order, because that
 * order names b_OK_ and b_cancel_, which placeButtons creates. The caller runs the dialog modally
 * and then reads OK, which the buttons set before they hide it.
 */
#include "commands/w_setvalue.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

namespace {

platform::DialogFrame valueFrame(const QString& name, const QString& title, int w, int h) {
    platform::DialogFrame f;
    f.name = name;
    f.title = title;
    f.size = QSize(w, h);
    f.fixedSize = false;
    f.flags = platform::kCloseBoxFlags;
    f.background.reset();
    // Escape presses no button; the close box cancels.
    f.escape = platform::DialogKey::Nothing;
    f.ctrlPeriod = platform::DialogKey::Nothing;
    f.closeBox = platform::DialogKey::Cancel;
    return f;
}

} // namespace

FieldValueDialog::FieldValueDialog(QWidget* parent, const QString& name, const QString& title,
                                   int w, int h)
    : platform::ButtonDialog(parent, valueFrame(name, title, w, h)) {
    setMinimumSize(64, 64);
    p_field_ = new QComboBox(this);
    p_field_->setObjectName(QStringLiteral("p_field"));
}

QLabel* FieldValueDialog::label(const char* name, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    return l;
}

QLineEdit* FieldValueDialog::textField(const char* name, const QString& text, int x, int y, int w,
                                       int h) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(QString::fromLatin1(name));
    // QLineEdit cuts input at 32767 characters by default; raising the limit to the int maximum
    // lets long values through whole.
    e->setMaxLength(std::numeric_limits<int>::max());
    e->setGeometry(x, y, w, h);
    return e;
}

void FieldValueDialog::placeButtons(int cancelX, int okX, int y) {
    b_OK_ = addButton(QStringLiteral("b_OK"), QStringLiteral("Do it!"), {okX, y, 100, 20});
    b_cancel_ =
        addButton(QStringLiteral("b_cancel"), QStringLiteral("cancel"), {cancelX, y, 100, 20});
    // The close box, Escape and the Cancel button all lead to the same cancel path, so OK stays
    // false unless Do it! is clicked.
    setCancelButton(b_cancel_);
    // Return cancels, also while typing: writing into every shown record
    // takes a deliberate click.
    setDefaultButton(b_cancel_);
    connect(b_OK_, &QPushButton::clicked, this, &FieldValueDialog::b_OK_Action);
    connect(b_cancel_, &QPushButton::clicked, this, &FieldValueDialog::b_cancel_Action);
}

void FieldValueDialog::b_OK_Action() {
    // OK is set before hide, so the caller reads the choice when the modal run returns.
    OK = true;
    hide();
}

void FieldValueDialog::b_cancel_Action() {
    OK = false;
    hide();
}

void FieldValueDialog::init(const Zelvobase& base) {
    for (const QString& name : base.fieldName)
        p_field_->addItem(name);
    // With no fields the combo shows no item (-1). The commands refuse to open these dialogs
    // without fields, so in practice the first field is preselected.
    p_field_->setCurrentIndex(p_field_->count() > 0 ? 0 : -1);
}

w_setvalue::w_setvalue(QWidget* parent)
    : FieldValueDialog(parent, QStringLiteral("w_setvalue"), QStringLiteral("Set value"), 310,
                       140) {
    label("StaticText2", QStringLiteral("Insert"), 13, 15, 46, 16);
    e_content_ = textField("e_content", QString(), 85, 13, 210, 20);
    label("StaticText1", QStringLiteral("Into field"), 13, 45, 66, 16);
    p_field_->setGeometry(85, 43, 210, 20);
    b_append_ = new QRadioButton(QStringLiteral("Append"), this);
    b_append_->setObjectName(QStringLiteral("b_append"));
    b_append_->setGeometry(13, 72, 71, 20);
    // Append starts checked. Both radio buttons have the same parent, so Qt's auto-exclusive radio
    // buttons make Overwrite the only other state, and the caller reads just b_append_.
    b_append_->setChecked(true);
    b_overwrite_ = new QRadioButton(QStringLiteral("Overwrite"), this);
    b_overwrite_->setObjectName(QStringLiteral("b_overwrite"));
    b_overwrite_->setGeometry(85, 72, 87, 20);
    placeButtons(13, 195, 106);
    // Each neighbour pair is linked, so Tab runs field, content, Do it!, cancel, Append,
    // Overwrite.
    QWidget* order[] = {p_field_, e_content_, b_OK_, b_cancel_, b_append_, b_overwrite_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

w_serial::w_serial(QWidget* parent)
    : FieldValueDialog(parent, QStringLiteral("w_serial"), QStringLiteral("Insert serialnumber"),
                       239, 170) {
    label("StaticText1", QStringLiteral("Insert a serial number into field"), 13, 13, 215, 16);
    p_field_->setGeometry(13, 36, 212, 20);
    label("StaticText2", QStringLiteral("start with"), 13, 68, 73, 16);
    // The start field opens with "1", so confirming at once numbers the shown records from 1.
    e_start_ = textField("e_start", QStringLiteral("1"), 96, 66, 50, 20);
    QLabel* warning =
        label("StaticText3", QStringLiteral("Attention: all data in this field will be lost!"), 13,
              93, 212, 44);
    // Word wrap with top-left alignment lets the warning spread over the 44-pixel-high label
    // instead of being cut on one line.
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeButtons(13, 125, 138);
    // The field combo comes first in the tab chain here, unlike Set value, where the content field
    // follows it.
    QWidget* order[] = {p_field_, e_start_, b_OK_, b_cancel_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}
