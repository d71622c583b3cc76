#pragma once
// File > Import as a step: the records and fields a conversion appended to
// the open document. Undone, they go and the document is as it was, its file
// included; redone, the same records and fields come back.

#include "document/document.h"

#include <QString>

#include <functional>
#include <vector>

namespace importcommand {

// Runs convert on the document's database (it appends records and fields and
// tells the user what went wrong) and makes what it appended one step "Import".
// A conversion that succeeded leaves the document without a file, so that
// the next save asks where. Returns what convert returned.
bool importInto(Document& doc, const std::function<bool(Zelvobase&)>& convert);

// The step of importInto. It is made after the conversion ran, so its first
// run only tells the views.
class Import : public UndoCommand {
public:
    // recordsBefore, fieldsBefore: what the database held before the
    // conversion. clearsFile: the step leaves the document without a file.
    Import(Document& doc, qint64 recordsBefore, qint64 fieldsBefore, bool clearsFile);
    void redo() override;
    void undo() override;
    qint64 memory() const override;

private:
    Document& doc_;
    qint64 recordsBefore_, fieldsBefore_;
    qint64 addedFields_;
    QString fileBefore_;
    bool clearsFile_;
    bool done_ = true;
    // While undone: what the conversion appended.
    std::vector<RecordRef> records_;
    std::vector<QString> names_;
    std::vector<qint64> types_;
    std::vector<bool> popups_;
};

} // namespace importcommand
