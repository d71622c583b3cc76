#pragma once
// What a field holds, and the two kinds of record index the program passes
// around. The file stores a field's type as its code (0 to 3); a code of no
// known type is kept as it was read, so it is written back unchanged.

#include <QtGlobal>

enum class FieldType : qint64 { Text = 0, Number = 1, Date = 2, Boolean = 3 };

// The type a stored code names; an unknown code gives a value outside the four.
constexpr FieldType fieldTypeOf(qint64 code) {
    return FieldType(code);
}
// The code the file stores for a type.
constexpr qint64 typeCodeOf(FieldType type) {
    return qint64(type);
}

// A position in the shown set, from 1 (0: none).
using ShownPos = qint64;
// A record's number in the database, from 1 (0: none).
using RecordNo = qint64;
