#pragma once
// The record commands of the Database menu as steps on a Document: each runs
// through Document::push, so it can be undone and redone, and tells the views
// once per do, undo and redo. Dialogs gather the input; these do the work.

#include "commands/packedvalues.h"
#include "document/document.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace recordcommands {

// Deletes the highlighted records of the shown set. Returns how many went (0:
// none was highlighted, or the user declined a step too large to undo).
qint64 deleteHighlighted(Document& doc);

// Field `field` of every shown record becomes `text`, or its old value
// followed by `text` when append. False when the field does not exist or the
// user declined a step too large to undo. Where nothing would be written (no
// record shown, or nothing to append) the document is marked changed, as the
// command asked for it, but no step is kept: it would undo nothing.
bool setValue(Document& doc, qint64 field, const QString& text, bool append);

// Field `field` of the shown records, in display order, gets first, first + 1,
// ... The caller makes sure the last number exists (commandinput::serialStart).
// False when the field does not exist or the user declined. With no record
// shown it only marks the document changed, as setValue does.
bool serialNumbers(Document& doc, qint64 field, qint64 first);

// Appends a copy of the record at shown position p; the shown records lose
// their highlight, the copy alone is highlighted and current. Returns the
// copy's position, 0 when p is no position of the shown set or the user
// declined.
ShownPos duplicateRecord(Document& doc, ShownPos p);

// Stores the sort keys (field numbers, 0 for none) and the direction, then
// sorts the shown set; the current record stays current, at its new place. When every record is
// shown (each once), the records themselves take the sorted order and are shown in storage order:
// Show all, find, the filter and Save keep it. Otherwise only the shown set is ordered. Undone, the
// records and the shown records take their order from before back; redone, the sorted order,
// whatever the views showed in between: the records shown then that the sort ordered take its order
// among themselves, in the places they have. A sort of some records never changes the order Save
// writes: where every record is shown at its undo or redo, it shows the records as they were shown
// right before it or right after it. A sort that leaves the order as it was is no step. False when
// the user declined a step too large to undo.
bool sort(Document& doc, const std::array<qint64, 3>& keys, bool ascending);

// The step of deleteHighlighted: the deleted records themselves are kept
// (shared, not copied) with their numbers and places in the shown set.
// Undone, each record is back at its place among all records and shown again
// where it belongs in what is shown then: at its place from before where the
// shown set is as the deletion left it or in another sorted view, by its
// number where it lists records in storage order.
class DeleteRecords : public UndoCommand {
public:
    // numbers: the records to delete, in ascending order, each existing.
    DeleteRecords(Document& doc, QList<qint64> numbers);
    void redo() override;
    void undo() override;
    qint64 memory() const override { return memory_; }

private:
    Document& doc_;
    QList<qint64> numbers_;
    std::vector<Zelvobase::Removed> gone_; // filled while done
    qint64 memory_ = 0;
    // The shown set as the last run left it: its length and a fingerprint.
    qint64 leftCount_ = -1;
    quint64 leftShown_ = 0;
};

// A step that writes one field of the shown records: it keeps the old values
// of that field for the records it writes, packed.
class WriteField : public UndoCommand {
public:
    void redo() override;
    void undo() override;
    qint64 memory() const override;
    // How many records the step writes.
    qsizetype count() const { return qsizetype(written_.size()); }

protected:
    // Reads the shown set; the field must exist.
    WriteField(Document& doc, qint64 field);
    // Writes the new value of the i-th record written (from 0).
    virtual void write(Record& r, qsizetype i) = 0;
    qint64 field_;

private:
    struct Written {
        qint64 number; // the record
        qint64 count;  // its number of values before (it may have been padded)
    };
    Document& doc_;
    std::vector<Written> written_;
    PackedValues old_; // the old values, read by the first run
    bool captured_ = false;
    qint64 estimatedChars_ = 0; // of the old values, before they are read
};

// The step of setValue.
class SetValue : public WriteField {
public:
    SetValue(Document& doc, qint64 field, const QString& text, bool append);
    qint64 memory() const override { return WriteField::memory() + 2 * text_.size(); }

private:
    void write(Record& r, qsizetype i) override;
    QString text_;
    bool append_;
    QString joined_;
};

// The step of serialNumbers.
class SerialNumbers : public WriteField {
public:
    SerialNumbers(Document& doc, qint64 field, qint64 first);

private:
    void write(Record& r, qsizetype i) override;
    qint64 first_;
};

} // namespace recordcommands
