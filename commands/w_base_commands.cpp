// The Database menu's commands on the document window. Each runs its model
// work through one UI-free function, then marks the document and refreshes.
#include "docwindow/w_base.h"

#include "docwindow/yesno.h"
#include "model/shownset_ops.h"
#include "platform/core/ui.h"

#include <QTabWidget>

bool w_Base::DatabaseDeleteSelection_Action() {
    DeleteSelection();
    return false;
}

bool w_Base::DatabaseDuplicateRecord_Action() {
    if (!base) return false;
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
    return false;
}
bool w_Base::DatabaseSetValue_Action() {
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
    DoSort(0);
    return false;
}

bool w_Base::DatabaseFind_Action() {
    return false;
}

void w_Base::DoSort(qint64) {}

void w_Base::ShowAll() {
    if (!base) return;
    shownset::showAll(*base);
    SetCr(0);
    initPage();
}

void w_Base::DeleteSelection() {
    if (!base) return;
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
