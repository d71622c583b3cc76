#pragma once
// Field objects name fields by position. When fields are inserted, deleted or
// moved, each object's numbers follow their fields, so a layout keeps showing
// the same data instead of whatever moved into the old positions.

#include <QtGlobal>

class Layout;

// One change of the database's field order and where it moves a field number.
class FieldChange {
public:
    // A field inserted at position p: numbers at or above p move up by one.
    static FieldChange inserted(qint64 p) { return {Insert, p, 0}; }
    // Field d deleted: d is gone, higher numbers move down by one.
    static FieldChange deleted(qint64 d) { return {Delete, d, 0}; }
    // Field `from` now stands at `to`; the fields between move one place toward `from`.
    static FieldChange moved(qint64 from, qint64 to) { return {Move, from, to}; }

    // The number field n has after the change; 0 when it was deleted.
    qint64 map(qint64 n) const;

private:
    enum Kind { Insert, Delete, Move };
    FieldChange(Kind k, qint64 a, qint64 b) : kind_(k), a_(a), b_(b) {}
    Kind kind_;
    qint64 a_;
    qint64 b_;
};

// Maps the field numbers of every field object of the layout through the change
// and drops numbers of a deleted field; an object left without any field number
// is removed. Call Layout::update afterwards.
void renumberFieldObjects(Layout& layout, const FieldChange& change);
