#pragma once
// The start of a text or of a record's value, for views that show only the
// beginning of what may be a very long value: the rest is never copied.

#include "model/record.h"

#include <QString>
#include <QStringView>

#include <algorithm>

namespace zvalues {

// Appends at most `room` characters of text to out, one fewer rather than
// half a surrogate pair; returns whether the text holds more.
inline bool appendStart(QString& out, QStringView text, qsizetype room) {
    if (text.size() <= room) {
        out.append(text);
        return false;
    }
    qsizetype n = room < 0 ? 0 : room;
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    out.append(text.first(n));
    return true;
}

// The same for value `field` of a record, read in whatever form the record keeps it.
inline bool appendValueStart(QString& out, const Record& record, qint64 field, qsizetype room) {
    const ValueView v = record.value(field);
    if (!v.isLatin1()) return appendStart(out, v.utf16(), room);
    // One byte per character: no pair to keep whole.
    const QLatin1StringView text = v.latin1();
    out.append(text.first(std::clamp<qsizetype>(room, 0, text.size())));
    return text.size() > room;
}

} // namespace zvalues
