// The document window's entry point into record entry: one entry window for
// an existing record, or a series of them for new records until Cancel.
#include "docwindow/w_base.h"

#include "entry/w_input.h"
#include "platform/core/ui.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

#include <memory>

void w_Base::editRecord(qint64 startField) {
    if (base()->fieldName.count() < 1) {
        platform::ui().msgBox(
            QStringLiteral("You have to define at least one field before you can enter data."));
        return;
    }
    bool newRecord = base()->CrGet() == 0;
    for (;;) {
        {
            auto window = std::make_unique<w_Input>(this);
            const storage::Geometry& g = doc_.windowNumbers().input;
            window->init(&doc_, g.top, g.left, g.width, g.height, startField);
            platform::ui().runModal(window.get());
            newRecord = newRecord && window->OK;
        }
        // The list's selection changes here for the user to see where the
        // series stands; it is not the user's choice, so no highlight follows it.
        QScopedValueRollback guard(settingListSelection_, true);
        QItemSelectionModel* selection = listbox1_->selectionModel();
        const int rows = listbox1_->model() ? listbox1_->model()->rowCount() : 0;
        if (newRecord && rows > 0)
            selection->select(listbox1_->model()->index(rows - 1, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            selection->clearSelection();
        writeStatus();
        if (!newRecord) return;
    }
}
