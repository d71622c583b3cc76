#include "entry/recordedits.h"

#include "model/shownset.h"
#include "storage/document.h"

#include <algorithm>

namespace entry {

namespace {

QString editText(qsizetype n) {
    return n == 1 ? QStringLiteral("Edit record") : QStringLiteral("Edit %1 records").arg(n);
}

} // namespace

QList<qint64> RecordEdits::write(RecordNo number, const QStringList& values) {
    Zelvobase& db = doc_.db();
    QList<qint64> changed;
    if (!db.record.inRange(number) || !db.record[number]) return changed;
    const auto seen = std::find_if(entries_.begin(), entries_.end(),
                                   [number](const Entry& e) { return e.number == number; });
    for (qint64 k = 1; k <= values.size(); ++k) {
        const QString v = storage::safeValue(values[k - 1]);
        if (db.record[number]->value(k) == ValueView(v)) continue;
        if (changed.isEmpty() && seen == entries_.end()) {
            // The first write to this record: the copy takes it, the original stays whole.
            RecordRef aside = newRecord(*db.record[number]);
            db.exchangeRecord(number, aside);
            entries_.push_back({number, std::move(aside)});
        }
        db.record[number]->setValue(k, v);
        changed.append(k);
    }
    return changed;
}

void RecordEdits::exchange() {
    Zelvobase& db = doc_.db();
    for (Entry& e : entries_)
        db.exchangeRecord(e.number, e.other);
}

bool RecordEdits::commit() {
    Zelvobase& db = doc_.db();
    // The database goes back to what it was and the step does the writing,
    // so that a declined step leaves nothing half done.
    exchange();
    std::vector<EditRecords::Exchange> written;
    for (const Entry& e : entries_) {
        // A record whose values ended as they were (typed, then typed back)
        // is no change.
        if (!db.record[e.number]->sameValues(*e.other)) written.push_back({e.number, e.other});
    }
    if (written.empty() || doc_.push(std::make_unique<EditRecords>(doc_, std::move(written)))) {
        entries_.clear();
        return true;
    }
    exchange();
    return false;
}

void RecordEdits::discard() {
    if (entries_.empty()) return;
    exchange();
    entries_.clear();
    // The views may have drawn what was written.
    doc_.notify(Document::Records);
}

EditRecords::EditRecords(Document& doc, std::vector<Exchange> records)
    : doc_(doc), records_(std::move(records)) {
    setText(editText(qsizetype(records_.size())));
    // Done, the step keeps the records that are in the database now.
    for (const Exchange& x : records_)
        memory_ += Document::recordMemory(*doc_.db().record[x.number]);
}

void EditRecords::exchange() {
    Zelvobase& db = doc_.db();
    // The highlight and the current record belong to the views, not to the step.
    for (Exchange& x : records_)
        db.exchangeRecord(x.number, x.other);
    if (runsOnce()) records_.clear();
    doc_.notify(Document::Records);
}

bool newRecord(Document& doc, const QStringList& values) {
    const qint64 fields = doc.db().fieldName.count();
    if (fields < 1) return false;
    QStringList safe;
    safe.reserve(fields);
    for (qint64 k = 1; k <= fields; ++k)
        safe << (k <= values.size() ? storage::safeValue(values[k - 1]) : QString());
    return doc.push(std::make_unique<NewRecord>(doc, newRecord(safe)));
}

NewRecord::NewRecord(Document& doc, RecordRef record) : doc_(doc), record_(std::move(record)) {
    setText(QStringLiteral("New record"));
}

qint64 NewRecord::memory() const {
    // While done the database holds the record; the step only names it.
    return qint64(sizeof(NewRecord));
}

void NewRecord::redo() {
    Zelvobase& db = doc_.db();
    db.addRecord(std::move(record_));
    number_ = db.record.count();
    doc_.notify(Document::Records | Document::ShownSet);
}

void NewRecord::undo() {
    Zelvobase& db = doc_.db();
    // The newest record: later steps that added records are undone already.
    const qint64 shownBefore = db.sel.count();
    record_ = db.record[number_];
    db.record.truncate(number_ - 1);
    shownset::dropLastRecords(db, number_, number_);
    // A view that listed every record once lost just this one.
    if (shownBefore - db.sel.count() != 1) shownset::keepDocumentOrder(db);
    doc_.notify(Document::Records | Document::ShownSet);
}

} // namespace entry
