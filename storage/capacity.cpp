/*
 * Works out how large a database delimited rows would make, over decoded text or raw bytes, and
 * words the refusal when fields × records exceeds kMaxValues. Both sizeAfterRows overloads start
 * from an existing size and add row after row; the result's tooLarge() then decides whether
 * tooLargeMessage is needed.
 */
#include "storage/capacity.h"

#include <algorithm>
#include <cstring>

namespace storage {

bool DatabaseSize::tooLarge() const {
    if (fields <= 0 || records <= 0) return false;
    // Dividing rather than multiplying cannot overflow: with 8,000 fields the limit is 6,250
    // records, so 6,251 is too large.
    return records > kMaxValues / fields;
}

DatabaseSize sizeAfterRows(qint64 fields, qint64 records, QStringView text, QChar end, QChar sep) {
    DatabaseSize s{fields, records};
    for (qsizetype from = 0, at; (at = text.indexOf(end, from)) >= 0; from = at + 1) {
        ++s.records;
        // "a,b,c" with sep ',' counts two separators, so 3 fields; an empty row leaves the fields
        // as they were.
        if (at > from)
            s.fields = std::max<qint64>(s.fields, text.sliced(from, at - from).count(sep) + 1);
    }
    return s;
}

DatabaseSize sizeAfterRows(qint64 fields, qint64 records, QByteArrayView bytes, char end,
                           char sep) {
    DatabaseSize s{fields, records};
    const char* p = bytes.data();
    const char* const e = p + bytes.size();
    while (p < e) {
        // Bytes after the last `end` make no row, so the loop stops when no further `end` is
        // found.
        const char* at = static_cast<const char*>(std::memchr(p, end, size_t(e - p)));
        if (!at) break;
        ++s.records;
        if (at > p) s.fields = std::max<qint64>(s.fields, qint64(std::count(p, at, sep)) + 1);
        p = at + 1;
    }
    return s;
}

QString tooLargeMessage(const DatabaseSize& size) {
    return QStringLiteral("This file would make a database of ") + QString::number(size.fields) +
           QStringLiteral(" fields and ") + QString::number(size.records) +
           QStringLiteral(" records, more values than ZelvoData can hold (at most 50,000,000). "
                          "Nothing was read.");
}

} // namespace storage
