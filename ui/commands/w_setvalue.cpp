/*
 * Builds the set-value and serial-number dialogs on a common base that owns the field popup and
 * the two buttons. Each subclass constructor places its labels and edits at fixed coordinates,
 * positions the base's popup, and then calls placeButtons, which creates and wires both buttons;
 * the Tab chain comes last because it names those buttons. init fills the popup from the
 * database's field names. The buttons only end the dialog, accepted or rejected; the caller reads
 * the chosen field and the typed values through the accessors.
 */
#include "ui/commands/w_setvalue.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/longlists.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A resizable frame of the given size; name and title are passed through.
platform::DialogFrame valueFrame(const QString& name, const QString& title, int w, int h) {
    // Escape, Ctrl+period and the close box cancel, as in the other dialogs
    // of the Database menu.
    return platform::resizableFrame(name, title, QSize(w, h));
}

} // namespace

FieldValueDialog::FieldValueDialog(QWidget* parent, const QString& name, const QString& title,
                                   int w, int h)
    : platform::ButtonDialog(parent, valueFrame(name, title, w, h)) {
    // The window can shrink to 64 x 64, much smaller than either layout.
    setMinimumSize(64, 64);
    // The popup is created without a place; each subclass sets its geometry.
    p_field_ = new QComboBox(this);
    p_field_->setObjectName(QStringLiteral("p_field"));
}

// The Latin-1 name becomes the object name of a label placed at (x, y) with size w x h.
QLabel* FieldValueDialog::label(const char* name, const QString& text, int x, int y, int w, int h) {
    return platform::placed(new QLabel(text, this), QString::fromLatin1(name), {x, y, w, h});
}

QLineEdit* FieldValueDialog::textField(const char* name, const QString& text, int x, int y, int w,
                                       int h) {
    return platform::placed(platform::longLineEdit(text, this), QString::fromLatin1(name),
                            {x, y, w, h});
}

// Must run before a subclass builds its Tab chain: until then b_OK_ and b_cancel_ are null.
void FieldValueDialog::placeButtons(int cancelX, int okX, int y) {
    // Both buttons are 100 x 20 on the same row y, at their own x positions.
    b_OK_ = addButton(QStringLiteral("b_OK"), QStringLiteral("&Do it!"), {okX, y, 100, 20});
    b_cancel_ =
        addButton(QStringLiteral("b_cancel"), QStringLiteral("&cancel"), {cancelX, y, 100, 20});
    setCancelButton(b_cancel_);
    // Return cancels, also while typing: writing into every shown record
    // takes a deliberate click.
    setDefaultButton(b_cancel_);
    connect(b_OK_, &QPushButton::clicked, this, &FieldValueDialog::b_OK_Action);
    connect(b_cancel_, &QPushButton::clicked, this, &FieldValueDialog::b_cancel_Action);
}

void FieldValueDialog::b_OK_Action() {
    accept();
}

void FieldValueDialog::b_cancel_Action() {
    done(QDialog::Rejected);
}

void FieldValueDialog::init(const Zelvobase& base) {
    platform::fillPopup(p_field_, base.fieldNames());
    // An empty field list leaves the popup with no current row.
    p_field_->setCurrentIndex(p_field_->count() > 0 ? 0 : -1);
}

w_setvalue::w_setvalue(QWidget* parent)
    : FieldValueDialog(parent, QStringLiteral("w_setvalue"), QStringLiteral("Set value"), 310,
                       140) {
    // The ampersand gives Alt+I, which focuses the buddy set next.
    QLabel* insert = label("s_content", QStringLiteral("&Insert"), 13, 15, 46, 16);
    e_content_ = textField("e_content", QString(), 85, 13, 210, 20);
    insert->setBuddy(e_content_);
    label("s_field", QStringLiteral("I&nto field"), 13, 45, 66, 16)->setBuddy(p_field_);
    p_field_->setGeometry(85, 43, 210, 20);
    b_append_ = platform::placed(new QRadioButton(QStringLiteral("&Append"), this),
                                 QStringLiteral("b_append"), {13, 72, 71, 20});
    // Append is preset; the two radio buttons share a parent, so Qt keeps only one checked.
    b_append_->setChecked(true);
    b_overwrite_ = platform::placed(new QRadioButton(QStringLiteral("&Overwrite"), this),
                                    QStringLiteral("b_overwrite"), {85, 72, 87, 20});
    placeButtons(13, 195, 106);
    // Each control is chained after the one before it: field, text, Do it!, cancel, then the two
    // radio buttons.
    QWidget* order[] = {p_field_, e_content_, b_OK_, b_cancel_, b_append_, b_overwrite_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // What is typed at once is the text to insert.
    e_content_->setFocus(Qt::OtherFocusReason);
}

w_serial::w_serial(QWidget* parent)
    : FieldValueDialog(parent, QStringLiteral("w_serial"), QStringLiteral("Insert serialnumber"),
                       239, 170) {
    label("s_field", QStringLiteral("&Insert a serial number into field"), 13, 13, 215, 16)
        ->setBuddy(p_field_);
    p_field_->setGeometry(13, 36, 212, 20);
    QLabel* start = label("s_start", QStringLiteral("&start with"), 13, 68, 73, 16);
    // The start number is preset to "1".
    e_start_ = textField("e_start", QStringLiteral("1"), 96, 66, 50, 20);
    start->setBuddy(e_start_);
    QLabel* warning =
        label("s_warning", QStringLiteral("Attention: all data in this field will be lost!"), 13,
              93, 212, 44);
    // The warning wraps within its 212 x 44 box, top-left aligned.
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeButtons(13, 125, 138);
    QWidget* order[] = {p_field_, e_start_, b_OK_, b_cancel_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // What is typed at once replaces the start value.
    e_start_->setFocus(Qt::OtherFocusReason);
    // Selected after focusing, so the first key typed replaces the "1".
    e_start_->selectAll();
}
