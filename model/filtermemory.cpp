/*
 * Caches, per database, the record sets that earlier filter texts found, and answers a new text
 * from them. An equal text is shown again at once, and a longer one is searched only among what
 * its longest kept start found.
 */
#include "model/filtermemory.h"

#include <QStringList>

#include <algorithm>

void FilterMemory::filter(Zelvobase& db, const QString& text) {
    // A new database, or a changed record or field count, makes every kept set stale.
    if (&db != db_ || db.record.count() != records_ || db.fieldName.count() != fields_) {
        clear();
        db_ = &db;
        records_ = db.record.count();
        fields_ = db.fieldName.count();
    }
    if (text.isEmpty()) {
        db.filterRecords(text);
        return;
    }
    const Kept* start = nullptr;
    for (const Kept& k : kept_) {
        if (k.text == text) {
            db.showRecords(k.found);
            return;
        }
        // kept_ runs shortest first, so the last start met is the longest one.
        if (text.startsWith(k.text)) start = &k;
    }
    RecordSet found = db.filterRecords(text, start ? &start->found : nullptr);
    // Texts of another line of typing go; those this one starts or continues stay.
    std::erase_if(kept_, [&](const Kept& k) {
        return !text.startsWith(k.text) && !k.text.startsWith(text);
    });
    const auto at = std::find_if(kept_.begin(), kept_.end(),
                                 [&](const Kept& k) { return k.text.size() > text.size(); });
    // Inserting before the first longer text keeps the shortest-first order.
    kept_.insert(at, Kept{text, std::move(found)});
    // The longest texts are the cheapest to find again.
    while (kept_.size() > kMaxKept)
        kept_.pop_back();
}

void FilterMemory::clear() {
    kept_.clear();
    db_ = nullptr;
}

qint64 FilterMemory::memory() const {
    qint64 n = 0;
    for (const Kept& k : kept_)
        n += k.found.memory() + k.text.size() * 2;
    return n;
}

QStringList FilterMemory::texts() const {
    QStringList out;
    for (const Kept& k : kept_)
        out << k.text;
    return out;
}
