#pragma once
// The field definitions editor's edits as steps on a Document: the database
// name and each field's name, type, popup flag, place and existence. Adding,
// deleting and moving a field repair the layouts (field objects follow their
// fields; an object left with no field goes), and undoing puts the layouts
// back as they were. Each function returns whether it made a step: an edit
// that changes nothing makes none.

#include "document/document.h"

#include <QString>

#include <vector>

class FieldChange;

namespace fieldcommands {

// A new Text field named "Field N" (N = the number of fields after it) before
// field `position`, or after the last field when position names none.
bool addField(Document& doc, qint64 position);

// Field `field` goes with its value in every record.
bool deleteField(Document& doc, qint64 field);

// Field `from` moves to place `to`, its values with it; the fields between
// move one place toward `from`.
bool moveField(Document& doc, qint64 from, qint64 to);

// Names enter cleaned as typed text is (no Tab, NUL, record marker or CR).
// Renames of the same field one after another are one step, as typing in the
// name box gives one rename per key; so are those of the database.
bool renameField(Document& doc, qint64 field, const QString& name);
bool renameDatabase(Document& doc, const QString& name);

// The type code (0 Text, 1 Number, 2 Date, 3 Boolean) and the popup flag.
// The values stay as they are.
bool setFieldType(Document& doc, qint64 field, qint64 type);
bool setFieldPopup(Document& doc, qint64 field, bool popup);

// What the layouts' repair after a change of the fields altered: the objects
// of each layout it touched, and the numbers and places it rewrote. Undoing
// puts exactly these back.
class LayoutRepair {
public:
    // Maps every field object's numbers through the change, removes objects
    // left with no field, then Layout::update.
    void run(OneList<LayoutRef>& layouts, const FieldChange& change);
    void undo();
    qint64 memory() const;

private:
    struct Object {
        LayoutObjectRef object;
        qint64 x, y;
        OneList<qint64> fieldnr; // a field object's
    };
    struct Touched {
        LayoutRef layout;
        OneList<LayoutObjectRef> objects; // all of them, before
        std::vector<Object> altered;      // those rewritten, before
    };
    std::vector<Touched> touched_;
};

} // namespace fieldcommands
