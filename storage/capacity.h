#pragma once
// How large a database a file may make. A few bytes can ask for a huge
// database: a row of 8,000 Tabs makes 8,000 fields, and every other row,
// however short, is filled up to all of them, so 8,000 empty rows more come to
// 64 million values. Such a file is refused before anything is made.

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace storage {

// Far beyond any real document (a million records of ten fields is ten
// million values). An empty value costs its record four bytes, so a file of a
// few kilobytes that asks for this many empty values makes about 200 MB.
inline constexpr qint64 kBytesPerEmptyValue = 4;
inline constexpr qint64 kMaxValues = 50'000'000;
static_assert(kMaxValues * kBytesPerEmptyValue <= 256LL * 1024 * 1024);

// The database that rows would make when added to one.
struct DatabaseSize {
    qint64 fields = 0;
    qint64 records = 0;
    bool tooLarge() const; // fields × records above kMaxValues
};

// The size after adding the rows of text to a database of `fields` fields and
// `records` records. Every piece that `end` closes is a row, empty ones too;
// the rest after the last `end` is none. A row has one value more than it
// holds `sep` and makes fields up to its number of values; an empty row makes
// none, as a database without fields writes its records.
DatabaseSize sizeAfterRows(qint64 fields, qint64 records, QStringView text, QChar end, QChar sep);

// The same over bytes in an encoding where `end` and `sep` (ASCII) stand for
// themselves and are never part of another character (UTF-8, Mac Roman).
DatabaseSize sizeAfterRows(qint64 fields, qint64 records, QByteArrayView bytes, char end, char sep);

// "This file would make a database of F fields and R records ..."
QString tooLargeMessage(const DatabaseSize& size);

} // namespace storage
