// The field definitions editor on the Settings page: the database name and the
// fields' names, types, popup flags, order and existence.
//
// Every real change marks the document as changed, so that a document whose
// fields were edited is not closed without the save question; the window
// refreshes from the document's signal. Field objects of the layouts follow
// their fields through inserts, deletes and moves.

#include "docwindow/w_base.h"

#include "docwindow/yesno.h"
#include "layout/fieldrenumber.h"
#include "commands/commandinput.h"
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

// Field objects keep naming the same fields; one left with no field goes.
static void followFieldChange(OneList<LayoutRef>& layouts, const FieldChange& change) {
    for (const LayoutRef& l : layouts) {
        if (!l) continue;
        renumberFieldObjects(*l, change);
        l->update();
    }
}

void w_Base::e_dbname_TextChange() {
    const QString name = commandinput::fieldNameText(e_dbname_->text());
    if (name != base()->dbname) {
        base()->dbname = name;
        doc_.changedApart(Document::DatabaseName);
    }
}

void w_Base::e_dbname_LostFocus() {
    const QString text = Globals::addZd(e_dbname_->text());
    // Setting the same text again is no change: nothing runs then.
    if (text != e_dbname_->text()) e_dbname_->setText(text);
}

void w_Base::Fieldlist_Change() {
    const int k = selectedRow(fieldlist_);
    const bool on = k >= 0 && k < base()->fieldName.count();
    {
        // Showing a field is no edit of it.
        const QSignalBlocker b1(e_fieldname_);
        const QSignalBlocker b2(p_fieldtype_);
        const QSignalBlocker b3(c_popup_);
        if (on) {
            const qint64 f = k + 1;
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
    if (on) {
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
    const qint64 fields = base()->fieldName.count();
    if (n == d) {
        platform::ui().beep();
        return false;
    }
    if (d < 0 || d >= fields || n < 0 || n >= fields) return false;
    // One pass over the records; the same as swapping neighbours one by one.
    base()->movefield(d + 1, n + 1);
    followFieldChange(doc_.layouts(), FieldChange::moved(d + 1, n + 1));
    // The list moved its row itself; its texts follow the model in the refresh.
    doc_.changedApart(Document::Fields | Document::Layouts);
    Fieldlist_Change();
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
    if (k < 0 || k >= base()->fieldName.count()) return;
    const QString name = commandinput::fieldNameText(e_fieldname_->text());
    if (name != base()->fieldName[k + 1]) {
        base()->fieldName[k + 1] = name;
        doc_.changedApart(Document::Fields);
    }
}

void w_Base::p_fieldtype_Change() {
    const int k = selectedRow(fieldlist_);
    const int t = p_fieldtype_->currentIndex();
    if (k < 0 || t < 0 || !base()->fieldType.inRange(k + 1)) return;
    if (base()->fieldType[k + 1] != t) {
        base()->fieldType[k + 1] = t;
        doc_.changedApart(Document::Fields);
    }
}

void w_Base::c_popup_Action() {
    const int k = selectedRow(fieldlist_);
    if (k < 0 || !base()->fieldPop.inRange(k + 1)) return;
    const bool on = c_popup_->isChecked();
    if (base()->fieldPop[k + 1] != on) {
        base()->fieldPop[k + 1] = on;
        doc_.changedApart(Document::Fields);
    }
}

void w_Base::b_add_Action() {
    const qint64 fields = base()->fieldName.count();
    const int k = selectedRow(fieldlist_);
    const qint64 position = k >= 0 ? k + 1 : fields + 1;
    const QString name = QStringLiteral("Field ") + QString::number(fields + 1);
    base()->addfield(position, name, 0, false);
    if (position <= fields) followFieldChange(doc_.layouts(), FieldChange::inserted(position));
    {
        // The new row is not the user's choice until it is selected below.
        const QSignalBlocker blocker(fieldlist_);
        doc_.changedApart(Document::Fields | Document::Layouts);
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
    base()->deletefield(k + 1);
    followFieldChange(doc_.layouts(), FieldChange::deleted(k + 1));
    doc_.changedApart(Document::Fields | Document::Records | Document::Layouts);
    selectRow(fieldlist_, k < fieldlist_->count() ? k : fieldlist_->count() - 1);
    Fieldlist_Change();
}
