// The Database menu's commands on the document window. Each runs its model
// work through one UI-free function, then marks the document and refreshes.
#include "docwindow/w_base.h"

#include "commands/sortwindow.h"
#include "commands/w_search.h"
#include "commands/w_setvalue.h"
#include "docwindow/layoutcanvas.h"
#include "docwindow/yesno.h"
#include "commands/commandinput.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "storage/document.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Set value and serial numbers write into one field: without fields there is
// none to choose.
const QString noFieldMessage = QStringLiteral("There is no field that I can write into.");

} // namespace

// The work is done in DeleteSelection, which refuses an empty highlight and asks before it
// deletes. Like the other handlers here, it returns false.
bool w_Base::DatabaseDeleteSelection_Action() {
    DeleteSelection();
    return false;
}

bool w_Base::DatabaseDuplicateRecord_Action() {
    if (!base) return false;
    // The current row is passed as a position in the shown set. duplicateAt answers 0 when there
    // is nothing it can copy, and otherwise the copy's position, which DrawSelRecord then shows.
    const qint64 p = shownset::duplicateAt(*base, base->CrGet());
    if (p == 0) {
        // The current row may hold a record number after the entry window, or
        // nothing: only a position of the shown set is read.
        platform::ui().msgBox(QStringLiteral("Can't duplicate: No record selected."));
        return false;
    }
    DrawSelRecord(p);
    changed = true;
    initPage();
    return false;
}

bool w_Base::DatabaseHideSelection_Action() {
    if (!base) return false;
    shownset::hideSelection(*base);
    // The current row goes back to 0 because the positions of the shown set can change once
    // hideSelection has run.
    SetCr(0);
    initPage();
    return false;
}

bool w_Base::DatabaseInvertSelection_Action() {
    if (!base) return false;
    shownset::invertSelection(*base);
    initPage();
    return false;
}

bool w_Base::DatabaseNewRecord_Action() {
    bNewRecord_Action();
    return false;
}

bool w_Base::DatabaseSerialNumber_Action() {
    if (!base) return false;
    // An empty fieldName list means the document has no fields, so the dialog would offer nothing
    // to pick.
    if (base->fieldName.isEmpty()) {
        platform::ui().msgBox(noFieldMessage);
        return false;
    }
    w_serial d(this);
    d.init(*base);
    platform::ui().runModal(&d);
    // On cancel the page is still refreshed, unlike Set value, which returns without initPage.
    if (!d.OK) {
        initPage();
        return false;
    }
    // serialStart checks the typed text against the count of base->sel, so the last number first +
    // count - 1 still fits. For example, a start of 5 with 3 records gives 5, 6, 7.
    const commandinput::SerialStart start =
        commandinput::serialStart(d.e_start()->text(), base->sel.count());
    switch (start.status) {
    case commandinput::SerialStart::Ok:
        break;
    case commandinput::SerialStart::NotANumber:
        platform::ui().msgBox(QStringLiteral("The start value is not a number."));
        return false;
    case commandinput::SerialStart::StartOutOfRange:
        platform::ui().msgBox(QStringLiteral("The start value is too large for a serial number."));
        return false;
    case commandinput::SerialStart::EndOutOfRange:
        platform::ui().msgBox(
            QStringLiteral("The serial numbers would run past the largest possible number."));
        return false;
    }
    // The combo index counts from 0 and field numbers from 1, hence + 1. A false answer leaves the
    // window and the changed flag untouched.
    if (!shownset::numberShown(*base, d.p_field()->currentIndex() + 1, start.first)) return false;
    mycanvas_->update();
    changed = true;
    initPage();
    return false;
}

bool w_Base::DatabaseSetValue_Action() {
    if (!base) return false;
    if (base->fieldName.isEmpty()) {
        platform::ui().msgBox(noFieldMessage);
        return false;
    }
    w_setvalue d(this);
    d.init(*base);
    platform::ui().runModal(&d);
    if (!d.OK) return false;
    // The typed text goes through storage::safeValue before it reaches shownset::setValue. The
    // append flag comes from the Append radio button, which is checked by default.
    if (!shownset::setValue(*base, d.p_field()->currentIndex() + 1,
                            storage::safeValue(d.e_content()->text()),
                            d.b_append()->isChecked()))
        return false;
    // The canvas is redrawn and the document marked changed only after a write that succeeded.
    mycanvas_->update();
    changed = true;
    initPage();
    return false;
}

bool w_Base::DatabaseShowAll_Action() {
    ShowAll();
    return false;
}

bool w_Base::DatabaseShowSelection_Action() {
    if (!base) return false;
    SelectionOnly();
    initPage();
    return false;
}

bool w_Base::DatabaseSort_Action() {
    // The menu names no column, so it passes 0. Callers that have a column pass it on to the sort
    // window's init.
    DoSort(0);
    return false;
}

bool w_Base::DatabaseFind_Action() {
    if (!base) return false;
    if (base->fieldName.isEmpty()) {
        platform::ui().msgBox(QStringLiteral("There is no data that I can search."));
        return false;
    }
    w_Search d(this);
    d.init(base);
    platform::ui().runModal(&d);
    initPage();
    return false;
}

void w_Base::DoSort(qint64 column) {
    if (!base) return;
    // The sort window is created on first use and kept afterwards. After each run it is hidden,
    // not deleted.
    if (!mySortWindow) mySortWindow = new Sortwindow(this);
    mySortWindow->init(*base, column);
    platform::ui().runModal(mySortWindow);
    if (mySortWindow->OK) {
        // applySort does the model work. Unlike the other commands, nothing here sets changed.
        commandinput::applySort(*base, mySortWindow->chosenRows(),
                                mySortWindow->ascending()->isChecked());
        // The layout view too shows the new order at once, so that a click
        // acts on the record that is drawn there.
        if (tabPanel1_->currentIndex() == 0 || tabPanel1_->currentIndex() == 1) initPage();
    }
    mySortWindow->hide();
}

void w_Base::ShowAll() {
    if (!base) return;
    shownset::showAll(*base);
    // The current row goes back to 0 because showing every record moves the shown positions.
    SetCr(0);
    initPage();
}

void w_Base::DeleteSelection() {
    if (!base) return;
    // This check comes before the question, so the user is never asked to confirm deleting
    // nothing.
    if (shownset::highlightedShown(*base).isEmpty()) {
        platform::ui().msgBox(QStringLiteral("There are no selected records."));
        return;
    }
    if (!Globals::Question(QStringLiteral("Are you sure you want to delete all selected records?")))
        return;
    shownset::deleteHighlightedShown(*base);
    SetCr(0);
    changed = true;
    initPage();
}
