#pragma once
// The record commands of the Database menu as steps on a Document: each runs
// through Document::push, so it can be undone and redone, and tells the views
// once per do, undo and redo. Dialogs gather the input; these do the work.

#include "document/document.h"

#include <QList>
#include <QString>

#include <vector>

namespace recordcommands {

// Deletes the highlighted records of the shown set. Returns how many went (0:
// none was highlighted, or the user declined a step too large to undo).
qint64 deleteHighlighted(Document& doc);

// Field `field` of every shown record becomes `text`, or its old value
// followed by `text` when append. False when the field does not exist or the
// user declined a step too large to undo.
bool setValue(Document& doc, qint64 field, const QString& text, bool append);

// The step of deleteHighlighted: the deleted records themselves are kept
// (shared, not copied) with their numbers and places in the shown set.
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
    qint64 currentRow_ = 0;                // before the deletion
    qint64 memory_ = 0;
};

// The step of setValue: the old values of the one field, for the records
// written, in one buffer.
class SetValue : public UndoCommand {
public:
    // Reads the shown set; the field must exist.
    SetValue(Document& doc, qint64 field, const QString& text, bool append);
    void redo() override;
    void undo() override;
    qint64 memory() const override;
    // How many records the step writes.
    qsizetype count() const { return qsizetype(written_.size()); }

private:
    struct Written {
        qint64 number; // the record
        quint32 end;   // where its old value ends in old_
        quint32 count; // its number of values before (it may have been padded)
    };
    Document& doc_;
    qint64 field_;
    QString text_;
    bool append_;
    std::vector<Written> written_;
    QString old_;         // the old values, read by the first run
    bool captured_ = false;
    qint64 estimate_ = 0; // the size of old_ before it is read
};

} // namespace recordcommands
