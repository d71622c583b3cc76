#include "model/shownset.h"

namespace shownset {

void deselectAll(Zelvobase& db) {
    for (qint64 i = 1; i <= db.sel.count(); ++i) {
        const qint64 nr = db.sel[i];
        if (db.record.inRange(nr) && db.record[nr]) db.record[nr]->dodeselect();
    }
}

void selectionOnly(Zelvobase& db) {
    db.sel.clear();
    for (qint64 i = 1; i <= db.record.count(); ++i)
        if (db.record[i] && db.record[i]->sel()) db.sel.append(i);
}

qint64 positionOf(const Zelvobase& db, qint64 recordNumber) {
    if (recordNumber < 1) return 0;
    for (qint64 i = 1; i <= db.sel.count(); ++i)
        if (db.sel[i] == recordNumber) return i;
    return 0;
}

} // namespace shownset
