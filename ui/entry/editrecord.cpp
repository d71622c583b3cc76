// The document window's entry point into record entry: one entry window for
// an existing record, or a series of them for new records until Cancel.
#include "ui/docwindow/w_base.h"

#include "ui/entry/w_input.h"
#include "platform/core/ui.h"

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
            newRecord = newRecord && window->wasAccepted();
        }
        // What the window wrote has refreshed the window already.
        if (!newRecord) return;
        // The series goes on: the record just made is the list's last row.
        listbox1_->scrollToBottom();
    }
}
