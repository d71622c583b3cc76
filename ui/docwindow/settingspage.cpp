// The field definitions editor on the Settings page: the database name and the
// fields' names, types, popup flags, order and existence.
//
// Each real change is a step on the document's history (commands/fieldcommands),
// so the document counts as changed and the change can be undone; the window
// refreshes from the document's signal. Field objects of the layouts follow
// their fields through inserts, deletes and moves.

#include "ui/docwindow/w_base.h"

#include "commands/commandinput.h"
#include "commands/fieldcommands.h"
#include "ui/docwindow/yesno.h"
#include "model/globals.h"
#include "platform/core/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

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

} // namespace

void w_Base::e_dbname_TextChange() {
    fieldcommands::renameDatabase(doc_, e_dbname_->text());
}

void w_Base::e_dbname_LostFocus() {
    const QString text = Globals::addZd(e_dbname_->text());
    // Setting the same text again is no change: nothing runs then.
    if (text != e_dbname_->text()) e_dbname_->setText(text);
}

void w_Base::Fieldlist_Change() {
    showSelectedField(true);
}

void w_Base::showSelectedField(bool focus) {
    const int k = selectedRow(fieldlist_);
    const bool on = k >= 0 && k < base()->fieldName.count();
    {
        // Showing a field is no edit of it.
        const QSignalBlocker b1(e_fieldname_);
        const QSignalBlocker b2(p_fieldtype_);
        const QSignalBlocker b3(c_popup_);
        if (on) {
            const qint64 f = k + 1;
            // After a change the text as typed stays while it stands for the
            // name, so that typing goes on undisturbed.
            if (focus || commandinput::fieldNameText(e_fieldname_->text()) != base()->fieldName[f])
                e_fieldname_->setText(base()->fieldName[f]);
            const qint64 t = base()->fieldType.inRange(f) ? base()->fieldType[f] : 0;
            // A type code the popup has no item for shows as no item.
            p_fieldtype_->setCurrentIndex(t >= 0 && t < p_fieldtype_->count() ? int(t) : -1);
            c_popup_->setChecked(base()->fieldPop.inRange(f) && base()->fieldPop[f]);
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

bool w_Base::Fieldlist_DragRow(int row) {
    draggedRow_ = row;
    return false;
}

bool w_Base::Fieldlist_DragReorderRows(int newPosition, int) {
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

bool w_Base::e_fieldname_KeyDown(const QString& key) {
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

void w_Base::e_fieldname_TextChange() {
    const int k = selectedRow(fieldlist_);
    if (k >= 0) fieldcommands::renameField(doc_, k + 1, e_fieldname_->text());
}

void w_Base::p_fieldtype_Change() {
    const int k = selectedRow(fieldlist_);
    const int t = p_fieldtype_->currentIndex();
    if (k >= 0 && t >= 0) fieldcommands::setFieldType(doc_, k + 1, t);
}

void w_Base::c_popup_Action() {
    const int k = selectedRow(fieldlist_);
    if (k >= 0) fieldcommands::setFieldPopup(doc_, k + 1, c_popup_->isChecked());
}

void w_Base::b_add_Action() {
    const qint64 fields = base()->fieldName.count();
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

void w_Base::b_delete_Action() {
    const int k = selectedRow(fieldlist_);
    if (k < 0 || k >= base()->fieldName.count()) return;
    if (!Globals::Question(QStringLiteral("Are you sure you want to delete ") +
                           base()->fieldName[k + 1] +
                           QStringLiteral("? All data in this field will be lost!")))
        return;
    if (!fieldcommands::deleteField(doc_, k + 1)) return;
    selectRow(fieldlist_, k < fieldlist_->count() ? k : fieldlist_->count() - 1);
    Fieldlist_Change();
}
