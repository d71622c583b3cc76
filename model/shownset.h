#pragma once
// Operations on the shown set and the highlight that need no window: the
// window's commands call them, then mark the document changed and refresh.

#include "model/zelvobase.h"

#include <QString>

namespace shownset {

// Clears the highlight of every shown record; hidden records keep theirs.
void deselectAll(Zelvobase& db);

// The shown set becomes the highlighted records, in storage order.
void selectionOnly(Zelvobase& db);

// The position of a record number in the shown set, 0 when it is not shown.
qint64 positionOf(const Zelvobase& db, qint64 recordNumber);

// The index of the last entry of a one-based list of named items (layouts)
// whose name is `name` in any letter case; 0 when there is none.
template <class Items> qint64 lastNamed(const Items& items, const QString& name) {
    for (qint64 i = items.count(); i >= 1; --i)
        if (items[i] && items[i]->name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

} // namespace shownset
