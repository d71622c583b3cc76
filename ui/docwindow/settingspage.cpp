// The field definitions editor on the Settings page: the database name and the
// fields' names, types, popup flags, order and existence.
//
// Each real change is a step on the document's history (commands/fieldcommands),
// so the document counts as changed and the change can be undone; the window
// refreshes from the document's signal. Field objects of the layouts follow
// their fields through inserts, deletes and moves.

#include "ui/docwindow/settingspage.h"

#include "commands/commandinput.h"
#include "commands/fieldcommands.h"
#include "document/document.h"
#include "model/globals.h"
#include "platform/core/ui.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/longlists.h"
#include "platform/widgets/edgelocks.h"
#include "ui/docwindow/pageplace.h"
#include "ui/docwindow/yesno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <functional>

using platform::LockBottom;
using platform::LockLeft;
using platform::LockTop;
using platform::plainButton;
using platform::setPixelFont;

namespace {

int selectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

void selectRow(QListWidget* list, int row) {
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    else
        list->clearSelection();
}

// The field list signals where a dragged row starts and where it lands; the
// list moves the row itself.
class FieldList : public QListWidget {
public:
    FieldList(QWidget* parent, std::function<void(int)> dragStarted,
              std::function<void(int)> dropped)
        : QListWidget(parent), dragStarted_(std::move(dragStarted)), dropped_(std::move(dropped)) {}

protected:
    void startDrag(Qt::DropActions actions) override {
        dragged_ = currentItem();
        if (dragged_) dragStarted_(row(dragged_));
        QListWidget::startDrag(actions);
        dragged_ = nullptr;
    }
    void dropEvent(QDropEvent* event) override {
        QListWidgetItem* item = dragged_;
        QListWidget::dropEvent(event);
        if (item && event->source() == this) dropped_(row(item));
    }

private:
    std::function<void(int)> dragStarted_;
    std::function<void(int)> dropped_;
    QListWidgetItem* dragged_ = nullptr;
};

// Rows of a fixed height, whatever the font asks for.
class FixedRowHeight : public QStyledItemDelegate {
public:
    FixedRowHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// Key text as the handlers expect it: the arrows are characters 28 to 31.
QString keyText(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        return e->text();
    }
}

} // namespace

SettingsPage::SettingsPage(Document& doc, const PagePlace& place, int page, QObject* parent)
    : QObject(parent), doc_(doc) {
    QWidget* c = place.content;
    e_dbname_ = windowTextField(c);
    setPixelFont(e_dbname_, 12);
    place.put(e_dbname_, "e_dbname", {140, 35, 142, 22}, 0, page);

    fieldlist_ = new FieldList(
        c, [this](int row) { Fieldlist_DragRow(row); },
        [this](int row) { Fieldlist_DragReorderRows(row, -1); });
    setPixelFont(fieldlist_, 12);
    fieldlist_->setItemDelegate(new FixedRowHeight(16, fieldlist_));
    platform::alikeRows(fieldlist_);
    fieldlist_->setSelectionMode(QAbstractItemView::SingleSelection);
    fieldlist_->setDragDropMode(QAbstractItemView::InternalMove);
    fieldlist_->setDefaultDropAction(Qt::MoveAction);
    fieldlist_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldlist_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    place.put(fieldlist_, "Fieldlist", {10, 80, 270, 260}, LockLeft | LockTop | LockBottom, page);

    e_fieldname_ = windowTextField(c);
    e_fieldname_->setEnabled(false);
    place.put(e_fieldname_, "e_fieldname", {140, 350, 140, 20}, LockLeft | LockBottom, page);

    p_fieldtype_ = new QComboBox(c);
    p_fieldtype_->addItems({QStringLiteral("Text"), QStringLiteral("Number"),
                            QStringLiteral("Date"), QStringLiteral("Boolean")});
    p_fieldtype_->setCurrentIndex(0);
    p_fieldtype_->setEnabled(false);
    place.put(p_fieldtype_, "p_fieldtype", {140, 380, 140, 20}, LockLeft | LockBottom, page);

    b_delete_ = plainButton(QStringLiteral("Delete Fie&ld"), c);
    b_delete_->setEnabled(false);
    place.put(b_delete_, "b_delete", {294, 112, 90, 20}, 0, page);

    b_add_ = plainButton(QStringLiteral("&Add Field"), c);
    place.put(b_add_, "b_add", {294, 80, 90, 20}, 0, page);

    // The labels keep the window's own names as object names.
    auto* databaseNameLabel = new QLabel(QStringLiteral("&Name of Database:"), c);
    databaseNameLabel->setBuddy(e_dbname_);
    place.put(databaseNameLabel, "StaticText2", {10, 35, 126, 22}, 0, page);
    auto* fieldsLabel = new QLabel(QStringLiteral("Field&s:"), c);
    fieldsLabel->setBuddy(fieldlist_);
    place.put(fieldsLabel, "StaticText3", {10, 60, 60, 22}, 0, page);
    auto* fieldNameLabel = new QLabel(QStringLiteral("Fieldna&me:"), c);
    fieldNameLabel->setBuddy(e_fieldname_);
    place.put(fieldNameLabel, "StaticText4", {10, 350, 78, 20}, LockLeft | LockBottom, page);
    auto* fieldTypeLabel = new QLabel(QStringLiteral("Fieldt&ype:"), c);
    fieldTypeLabel->setBuddy(p_fieldtype_);
    place.put(fieldTypeLabel, "StaticText5", {10, 380, 78, 20}, LockLeft | LockBottom, page);

    c_popup_ = new QCheckBox(c);
    c_popup_->setChecked(false);
    c_popup_->setEnabled(false);
    place.put(c_popup_, "c_popup", {140, 410, 20, 20}, LockLeft | LockBottom, page);

    auto* popupLabel = new QLabel(QStringLiteral("Display as &popup:"), c);
    popupLabel->setBuddy(c_popup_);
    place.put(popupLabel, "StaticText6", {10, 410, 120, 20}, LockLeft | LockBottom, page);

    QWidget* order[] = {e_dbname_, fieldlist_, e_fieldname_, p_fieldtype_,
                        b_delete_, b_add_,     c_popup_};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    connect(e_dbname_, &QLineEdit::textChanged, this, [this] { e_dbname_TextChange(); });
    connect(fieldlist_, &QListWidget::itemSelectionChanged, this, [this] { Fieldlist_Change(); });
    connect(e_fieldname_, &QLineEdit::textChanged, this, [this] { e_fieldname_TextChange(); });
    connect(p_fieldtype_, &QComboBox::currentIndexChanged, this, [this] { p_fieldtype_Change(); });
    connect(b_delete_, &QPushButton::clicked, this, [this] { b_delete_Action(); });
    connect(b_add_, &QPushButton::clicked, this, [this] { b_add_Action(); });
    connect(c_popup_, &QCheckBox::clicked, this, [this] { c_popup_Action(); });
    e_dbname_->installEventFilter(this);
    e_fieldname_->installEventFilter(this);
}

bool SettingsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == e_dbname_ && event->type() == QEvent::FocusOut) {
        // Losing the focus to another window is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            e_dbname_LostFocus();
    } else if (watched == e_fieldname_ && event->type() == QEvent::KeyPress) {
        if (e_fieldname_KeyDown(keyText(static_cast<QKeyEvent*>(event)))) return true;
    }
    return QObject::eventFilter(watched, event);
}

const Zelvobase& SettingsPage::db() const {
    return doc_.db();
}

void SettingsPage::refresh(bool followingChange) {
    if (!followingChange) {
        // Turning to the page starts it afresh: no field chosen.
        {
            const QSignalBlocker blocker(e_dbname_);
            e_dbname_->setText(db().dbname);
        }
        fieldlist_->clear();
        fieldlist_->addItems(db().fieldNames());
        return;
    }
    // A change, often made on this page: what it already shows stays, so
    // typing and the list's selection go on.
    if (commandinput::fieldNameText(e_dbname_->text()) != db().dbname) {
        const QSignalBlocker blocker(e_dbname_);
        e_dbname_->setText(db().dbname);
    }
    const OneList<QString>& names = db().fieldName;
    const QSignalBlocker blocker(fieldlist_);
    if (fieldlist_->count() != names.count()) {
        const QList<QListWidgetItem*> chosen = fieldlist_->selectedItems();
        const int selected = chosen.isEmpty() ? -1 : fieldlist_->row(chosen.first());
        fieldlist_->clear();
        fieldlist_->addItems(db().fieldNames());
        if (selected >= 0 && selected < fieldlist_->count())
            fieldlist_->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
    } else {
        for (int r = 0; r < fieldlist_->count(); ++r)
            if (fieldlist_->item(r)->text() != names[r + 1])
                fieldlist_->item(r)->setText(names[r + 1]);
    }
    // An undo or redo changes what the editors stand for.
    showSelectedField(false);
}

void SettingsPage::e_dbname_TextChange() {
    fieldcommands::renameDatabase(doc_, e_dbname_->text());
}

void SettingsPage::e_dbname_LostFocus() {
    const QString text = Globals::addZd(e_dbname_->text());
    // Setting the same text again is no change: nothing runs then.
    if (text != e_dbname_->text()) e_dbname_->setText(text);
}

void SettingsPage::Fieldlist_Change() {
    showSelectedField(true);
}

void SettingsPage::showSelectedField(bool focus) {
    const int k = selectedRow(fieldlist_);
    const bool on = k >= 0 && k < db().fieldName.count();
    {
        // Showing a field is no edit of it.
        const QSignalBlocker b1(e_fieldname_);
        const QSignalBlocker b2(p_fieldtype_);
        const QSignalBlocker b3(c_popup_);
        if (on) {
            const qint64 f = k + 1;
            // After a change the text as typed stays while it stands for the
            // name, so that typing goes on undisturbed.
            if (focus || commandinput::fieldNameText(e_fieldname_->text()) != db().fieldName[f])
                e_fieldname_->setText(db().fieldName[f]);
            const qint64 t = db().fieldType.inRange(f) ? db().fieldType[f] : 0;
            // A type code the popup has no item for shows as no item.
            p_fieldtype_->setCurrentIndex(t >= 0 && t < p_fieldtype_->count() ? int(t) : -1);
            c_popup_->setChecked(db().fieldPop.inRange(f) && db().fieldPop[f]);
        } else {
            e_fieldname_->clear();
            p_fieldtype_->setCurrentIndex(-1);
            c_popup_->setChecked(false);
        }
    }
    e_fieldname_->setEnabled(on);
    p_fieldtype_->setEnabled(on);
    c_popup_->setEnabled(on);
    b_delete_->setEnabled(on);
    if (on && focus) {
        e_fieldname_->setFocus(Qt::OtherFocusReason);
        e_fieldname_->selectAll();
    }
}

bool SettingsPage::Fieldlist_DragRow(int row) {
    draggedRow_ = row;
    return false;
}

bool SettingsPage::Fieldlist_DragReorderRows(int newPosition, int) {
    const qint64 d = draggedRow_;
    const qint64 n = newPosition;
    if (n == d) {
        platform::ui().beep();
        return false;
    }
    // One pass over the records; the same as swapping neighbours one by one.
    // The list moved its row itself; its texts follow the model in the refresh.
    if (fieldcommands::moveField(doc_, d + 1, n + 1)) Fieldlist_Change();
    return false;
}

bool SettingsPage::e_fieldname_KeyDown(const QString& key) {
    if (key.size() != 1) return false;
    const int code = key.front().unicode();
    if (code != 30 && code != 31) return false;
    const int count = fieldlist_->count();
    const int k = selectedRow(fieldlist_);
    if (code == 30)
        selectRow(fieldlist_, k > 0 ? k - 1 : count - 1);
    else
        selectRow(fieldlist_, k < count - 1 ? k + 1 : 0);
    return true;
}

void SettingsPage::e_fieldname_TextChange() {
    const int k = selectedRow(fieldlist_);
    if (k >= 0) fieldcommands::renameField(doc_, k + 1, e_fieldname_->text());
}

void SettingsPage::p_fieldtype_Change() {
    const int k = selectedRow(fieldlist_);
    const int t = p_fieldtype_->currentIndex();
    if (k >= 0 && t >= 0) fieldcommands::setFieldType(doc_, k + 1, t);
}

void SettingsPage::c_popup_Action() {
    const int k = selectedRow(fieldlist_);
    if (k >= 0) fieldcommands::setFieldPopup(doc_, k + 1, c_popup_->isChecked());
}

void SettingsPage::b_add_Action() {
    const qint64 fields = db().fieldName.count();
    const int k = selectedRow(fieldlist_);
    const qint64 position = k >= 0 ? k + 1 : fields + 1;
    {
        // The new row is not the user's choice until it is selected below.
        const QSignalBlocker blocker(fieldlist_);
        if (!fieldcommands::addField(doc_, position)) return;
        fieldlist_->clearSelection();
    }
    if (position <= fields)
        selectRow(fieldlist_, int(position - 1));
    else
        Fieldlist_Change();
}

void SettingsPage::b_delete_Action() {
    const int k = selectedRow(fieldlist_);
    if (k < 0 || k >= db().fieldName.count()) return;
    if (!Globals::Question(QStringLiteral("Are you sure you want to delete ") +
                           db().fieldName[k + 1] +
                           QStringLiteral("? All data in this field will be lost!")))
        return;
    if (!fieldcommands::deleteField(doc_, k + 1)) return;
    selectRow(fieldlist_, k < fieldlist_->count() ? k : fieldlist_->count() - 1);
    Fieldlist_Change();
}
