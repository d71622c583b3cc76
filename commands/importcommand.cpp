#include "commands/importcommand.h"

#include "model/shownset.h"

namespace importcommand {

Import::Import(Document& doc, qint64 recordsBefore, qint64 fieldsBefore, bool clearsFile)
    : doc_(doc), recordsBefore_(recordsBefore), fieldsBefore_(fieldsBefore),
      addedFields_(doc.db().fieldName.count() - fieldsBefore), fileBefore_(doc.filePath()),
      clearsFile_(clearsFile) {
    setText(QStringLiteral("Import"));
    const Zelvobase& db = doc_.db();
    for (qint64 k = fieldsBefore_ + 1; k <= db.fieldName.count(); ++k) {
        names_.push_back(db.fieldName[k]);
        types_.push_back(typeCodeOf(db.typeOf(k)));
        popups_.push_back(db.fieldPop.inRange(k) && db.fieldPop[k]);
    }
}

qint64 Import::memory() const {
    // While done the document holds what was imported; the step keeps the
    // new fields' definitions.
    qint64 names = 0;
    for (const QString& n : names_)
        names += 2 * n.size() + qint64(sizeof(QString)) + 16;
    return qint64(sizeof(Import)) + names;
}

void Import::redo() {
    if (!done_) {
        Zelvobase& db = doc_.db();
        for (size_t i = 0; i < names_.size(); ++i) {
            db.fieldName.append(names_[i]);
            db.fieldType.append(types_[i]);
            db.fieldPop.append(popups_[i]);
        }
        // The conversion gave every record it found an empty value per new field.
        if (addedFields_ > 0)
            for (qint64 n = 1; n <= recordsBefore_; ++n)
                if (Record* r = db.record[n].get()) r->resize(r->count() + addedFields_);
        for (RecordRef& r : records_)
            db.addRecord(std::move(r));
        records_.clear();
        done_ = true;
    }
    if (clearsFile_ && doc_.filePath() == fileBefore_) doc_.setFilePath(QString());
    doc_.notify(Document::Records | Document::Fields | Document::ShownSet);
}

void Import::undo() {
    Zelvobase& db = doc_.db();
    const qint64 total = db.record.count();
    const qint64 shownBefore = db.sel.count();
    records_.reserve(size_t(total - recordsBefore_));
    for (qint64 n = recordsBefore_ + 1; n <= total; ++n)
        records_.push_back(std::move(db.record[n]));
    db.record.truncate(recordsBefore_);
    shownset::dropLastRecords(db, recordsBefore_ + 1, total);
    // A view that listed every record once lost just the imported ones.
    if (shownBefore - db.sel.count() != total - recordsBefore_) shownset::keepDocumentOrder(db);
    if (addedFields_ > 0)
        for (qint64 n = 1; n <= recordsBefore_; ++n)
            if (Record* r = db.record[n].get()) r->resize(r->count() - addedFields_);
    db.fieldName.truncate(fieldsBefore_);
    db.fieldType.truncate(fieldsBefore_);
    db.fieldPop.truncate(fieldsBefore_);
    done_ = false;
    // No file chosen since: the one the document had is its file again.
    if (clearsFile_ && doc_.filePath().isEmpty()) doc_.setFilePath(fileBefore_);
    doc_.notify(Document::Records | Document::Fields | Document::ShownSet);
}

bool importInto(Document& doc, const std::function<bool(Zelvobase&)>& convert) {
    const Zelvobase& db = doc.db();
    const qint64 records = db.record.count(), fields = db.fieldName.count();
    const bool ok = convert(doc.db());
    // A conversion that stopped halfway has still added what it read.
    if (ok || db.record.count() != records || db.fieldName.count() != fields)
        doc.push(std::make_unique<Import>(doc, records, fields, ok));
    return ok;
}

} // namespace importcommand
