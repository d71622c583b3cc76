// The record list page: the user's selection becomes the records' highlight,
// double click, heading click, the live filter and the record buttons.

#include "docwindow/w_base.h"

#include "docwindow/recordlist.h"
#include "model/shownset.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QLineEdit>
#include <QTableView>

#include <vector>

bool w_Base::Listbox1_MouseDown(int, int) {
    mouseSelected_ = true;
    return false;
}

bool w_Base::Listbox1_KeyDown(const QString&) {
    mouseSelected_ = true;
    return false;
}

void w_Base::Listbox1_Change() {
    // mouseSelected_ stays set until the user's press or key has been handled
    // whole, so a drag or a Shift-extension is copied with all its changes.
    if (mouseSelected_)
        copyListSelection();
    else
        // Only the user chooses rows: any other change would leave rows
        // selected that no command acts on, or hide rows that one does.
        setListSelection();
    writeStatus();
}

void w_Base::copyListSelection() {
    const qint64 shown = base()->sel.count();
    std::vector<char> selected(size_t(shown), 0);
    const QItemSelection selection = listbox1_->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        // Rows beyond the shown set (a refresh pending) do not count.
        const qint64 last = std::min<qint64>(range.bottom(), shown - 1);
        for (qint64 r = std::max(range.top(), 0); r <= last; ++r)
            selected[size_t(r)] = 1;
    }
    base()->CrSet(0);
    for (qint64 i = 1; i <= shown; ++i) {
        const qint64 nr = base()->sel[i];
        if (!base()->record.inRange(nr) || !base()->record[nr]) continue;
        Record& rec = *base()->record[nr];
        if (selected[size_t(i - 1)]) {
            rec.doselect();
            if (base()->CrGet() == 0) base()->CrSet(i);
        } else {
            rec.dodeselect();
        }
    }
}

qint64 w_Base::positionOf(qint64 recordNumber) const {
    return shownset::positionOf(*base(), recordNumber);
}

void w_Base::currentRowToPosition() {
    base()->CrSet(positionOf(base()->CrGet()));
}

void w_Base::Listbox1_DoubleClick(int column) {
    // The entry window's own changes of the list selection are not the user's.
    mouseSelected_ = false;
    qint64 row = -1;
    for (const QItemSelectionRange& range : listbox1_->selectionModel()->selection())
        if (row < 0 || range.top() < row) row = range.top();
    const qint64 position = row + 1;
    // The entry window reads the current row as a record number.
    base()->CrSet(base()->sel.inRange(position) ? base()->sel[position] : 0);
    editRecord(column);
    mouseSelected_ = false;
    currentRowToPosition();
    writeStatus();
}

bool w_Base::Listbox1_SortColumn(int) {
    // Row order is always the order of the shown set.
    return true;
}

bool w_Base::Listbox1_HeaderPressed(int column) {
    listbox1_->horizontalHeader()->setSortIndicatorShown(false);
    DoSort(column + 1);
    return true;
}

void w_Base::e_filter_TextChange() {
    const QString text = e_filter_->text();
    if (text.isEmpty()) {
        ShowAll();
    } else {
        doc_.filter(text);
        doc_.notify(Document::ShownSet);
    }
}

void w_Base::bNewRecord_Action() {
    base()->CrSet(0);
    editRecord(0);
    currentRowToPosition();
    writeStatus();
}

void w_Base::bDeleteRecord_Action() {
    DeleteSelection();
}
