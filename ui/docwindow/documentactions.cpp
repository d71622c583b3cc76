// The Database menu's commands on the document window. Each gathers its
// input, then runs one window-free function on the document; the window
// refreshes from the document's signal.
#include "ui/docwindow/documentactions.h"

#include "document/document.h"
#include "model/globals.h"
#include "ui/docwindow/layoutpage.h"
#include "ui/docwindow/recordlistpage.h"
#include "ui/docwindow/w_base.h"

#include "ui/commands/sortwindow.h"
#include "ui/commands/w_search.h"
#include "ui/commands/w_setvalue.h"
#include "ui/docwindow/yesno.h"
#include "commands/commandinput.h"
#include "commands/recordcommands.h"
#include "model/shownset.h"
#include "platform/core/ui.h"
#include "storage/document.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Set value and serial numbers write into one field: without fields there is
// none to choose.
const QString noFieldMessage = QStringLiteral("There is no field that I can write into.");

} // namespace

bool DocumentActions::DatabaseDeleteSelection_Action() {
    DeleteSelection();
    return false;
}

bool DocumentActions::DatabaseDuplicateRecord_Action() {
    const ShownPos current = base()->CrGet();
    if (!base()->sel.inRange(current)) {
        // No current record: nothing is highlighted, or several are and the
        // one chosen last is not among them.
        platform::ui().msgBox(shownset::soleHighlighted(*base()) < 0
                                  ? QStringLiteral("Can't duplicate: Several records are "
                                                   "selected. Select the one to duplicate.")
                                  : QStringLiteral("Can't duplicate: No record selected."));
        return false;
    }
    // The copy, highlighted alone, is what Delete would act on next: it comes into view.
    if (const ShownPos p = recordcommands::duplicateRecord(doc_, current)) window_.showInView(p);
    return false;
}

bool DocumentActions::DatabaseHideSelection_Action() {
    doc_.changeShownSet(shownset::hideSelection);
    return false;
}

bool DocumentActions::DatabaseInvertSelection_Action() {
    doc_.changeShownSet(shownset::invertSelection);
    return false;
}

bool DocumentActions::DatabaseNewRecord_Action() {
    list_.bNewRecord_Action();
    return false;
}

bool DocumentActions::DatabaseSerialNumber_Action() {
    if (base()->fieldName.isEmpty()) {
        platform::ui().msgBox(noFieldMessage);
        return false;
    }
    w_serial d(&window_);
    d.init(*base());
    platform::ui().runModal(&d);
    if (!d.wasAccepted()) {
        // A cancelled numbering still shows the records as they are now.
        doc_.notify(Document::ShownSet);
        return false;
    }
    const commandinput::SerialStart start =
        commandinput::serialStart(d.e_start()->text(), base()->sel.count());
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
    recordcommands::serialNumbers(doc_, d.p_field()->currentIndex() + 1, start.first);
    return false;
}

bool DocumentActions::DatabaseSetValue_Action() {
    if (base()->fieldName.isEmpty()) {
        platform::ui().msgBox(noFieldMessage);
        return false;
    }
    w_setvalue d(&window_);
    d.init(*base());
    platform::ui().runModal(&d);
    if (!d.wasAccepted()) return false;
    recordcommands::setValue(doc_, d.p_field()->currentIndex() + 1,
                             storage::safeValue(d.e_content()->text()), d.b_append()->isChecked());
    return false;
}

bool DocumentActions::DatabaseShowAll_Action() {
    ShowAll();
    return false;
}

bool DocumentActions::DatabaseShowSelection_Action() {
    doc_.changeShownSet(shownset::selectionOnly);
    return false;
}

bool DocumentActions::DatabaseSort_Action() {
    DoSort(0);
    return false;
}

bool DocumentActions::DatabaseFind_Action() {
    if (base()->fieldName.isEmpty()) {
        platform::ui().msgBox(QStringLiteral("There is no data that I can search."));
        return false;
    }
    w_Search d(&window_);
    d.init(doc_.db());
    platform::ui().runModal(&d);
    // Find changes the shown set and highlight; the views refresh also after Cancel.
    doc_.changeShownSet([&](Zelvobase& db) {
        if (d.searchChosen()) d.search(db);
    });
    return false;
}

void DocumentActions::DoSort(qint64 column) {
    if (!mySortWindow_) mySortWindow_ = new Sortwindow(&window_);
    mySortWindow_->init(*base(), column);
    platform::ui().runModal(mySortWindow_);
    if (mySortWindow_->wasAccepted()) {
        // The layout view too shows the new order at once (the step tells
        // every page), so that a click acts on the record that is drawn there.
        recordcommands::sort(doc_, commandinput::sortKeys(mySortWindow_->chosenRows()),
                             mySortWindow_->ascending()->isChecked());
    }
    mySortWindow_->hide();
}

void DocumentActions::ShowAll() {
    doc_.changeShownSet(shownset::showAll);
}

void DocumentActions::DeleteSelection() {
    if (shownset::highlightedShown(*base()).isEmpty()) {
        platform::ui().msgBox(QStringLiteral("There are no selected records."));
        return;
    }
    if (!Globals::Question(QStringLiteral("Are you sure you want to delete all selected records?")))
        return;
    recordcommands::deleteHighlighted(doc_);
}

bool DocumentActions::DatabaseResetWindows_Action() {
    QRect g = window_.geometry();
    g.moveTopLeft(QPoint(10, 50));
    window_.setGeometry(g);
    storage::Geometry input = doc_.windowNumbers().input;
    input.top = 50;
    input.left = 10;
    doc_.setInputGeometry(input);
    storage::Geometry designer = doc_.windowNumbers().layouter;
    designer.top = 50;
    designer.left = 10;
    doc_.setDesignerGeometry(designer);
    return false;
}
