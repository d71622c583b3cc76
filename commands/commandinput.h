#pragma once
// What the Database menu's dialogs hand to the model, worked out without a
// window: find's comparators and values, sort's presets and keys, the start of
// a serial numbering, and the cleaning of text that enters the database.

#include "model/zelvobase.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>

namespace commandinput {

// Find: the comparators offered for a field type, in order; none for a type
// code outside 0 to 3.
QStringList comparatorsFor(qint64 typeCode);

// Find: the value of one condition: "Yes"/"No" from the check box for a
// Boolean field, else the typed text as it is.
QString conditionValue(qint64 typeCode, bool checked, const QString& text);

// Sort: the rows the three field popups start with (-1 = no row). Stored keys
// when a sort was confirmed (a key 0 or naming a field that is gone gives -1),
// else fields 1, 2, 3 as far as they exist; field > 0 presets the first popup.
std::array<int, 3> sortPresetRows(const Zelvobase& db, qint64 field);

// Sort: the keys the three popups' rows stand for (row + 1, no row = key 0).
std::array<qint64, 3> sortKeys(const std::array<int, 3>& rows);

// Serial numbers: the first number for a start text, read by the locale (a
// whole number exactly, else a decimal number truncated toward zero), checked
// so that `count` numbers counting up from it all exist.
struct SerialStart {
    enum Status { Ok, NotANumber, StartOutOfRange, EndOutOfRange };
    Status status = NotANumber;
    qint64 first = 0;
};
SerialStart serialStart(const QString& text, qint64 count, const QLocale& locale = QLocale());

// A field or database name as typed: a value's cleaning (storage::safeValue),
// and CR -> blank as well.
QString fieldNameText(const QString& text);

} // namespace commandinput
