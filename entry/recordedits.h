#pragma once
// What the record entry window writes, as steps on a Document. An entry
// window writes a record back before every move to another one; all it wrote
// until it closes is one step ("Edit record", "Edit 3 records"), and a new
// record is a step of its own ("New record").

#include "document/document.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace entry {

// The records an open entry window has written. A record written for the
// first time is replaced by a copy that takes the values; the record as it
// was is kept aside, so the step only has to exchange the two.
class RecordEdits {
public:
    explicit RecordEdits(Document& doc) : doc_(doc) {}
    RecordEdits(const RecordEdits&) = delete;
    RecordEdits& operator=(const RecordEdits&) = delete;

    // Writes values 1..n of record `number` (one per field, made safe for the
    // file first). Returns the fields whose value changed.
    QList<qint64> write(RecordNo number, const QStringList& values);

    // Makes what was written one step. False when the user declined a step
    // too large to undo: the records stay as written, for another commit or
    // a discard.
    bool commit();
    // Puts back the records as they were before anything was written.
    void discard();

private:
    struct Entry {
        qint64 number;
        RecordRef other; // the record as it was
    };
    void exchange();

    Document& doc_;
    std::vector<Entry> entries_;
};

// Appends a record of the given values (one per field, made safe for the
// file) to the records and to the end of the shown set, as a step. False when
// the database has no fields.
bool newRecord(Document& doc, const QStringList& values);

// The step of RecordEdits::commit: each record and the one it replaced
// change places, in both directions.
class EditRecords : public UndoCommand {
public:
    struct Exchange {
        qint64 number;
        RecordRef other; // the record not in the database at the moment
    };
    EditRecords(Document& doc, std::vector<Exchange> records);
    void redo() override { exchange(); }
    void undo() override { exchange(); }
    qint64 memory() const override { return memory_; }

private:
    void exchange();

    Document& doc_;
    std::vector<Exchange> records_;
    qint64 memory_ = 0;
};

// The step of newRecord.
class NewRecord : public UndoCommand {
public:
    NewRecord(Document& doc, RecordRef record);
    void redo() override;
    void undo() override;
    qint64 memory() const override;

private:
    Document& doc_;
    RecordRef record_;  // kept while undone
    qint64 number_ = 0; // the number it has while done
};

} // namespace entry
