// The document reader over any bytes: it must end with a database or a
// refusal. A database it reads must also survive a save and a second read
// with the same records and fields, whatever the input held.

#include "storage/document.h"

#include <QBuffer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

ZelvobaseRef fresh() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    return db;
}

} // namespace

// Roughly how many values the rows would make: the widest row times the rows.
// A few kilobytes can legitimately ask for millions of values; reading them is
// only slow, not wrong, and would stall the fuzzer.
static qint64 roughValues(const uint8_t* data, size_t size) {
    qint64 rows = 1, tabs = 0, widest = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\t') widest = std::max(widest, ++tabs);
        else if (data[i] == 0 || data[i] == '\r') ++rows, tabs = 0;
    }
    return (widest + 1) * rows;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (roughValues(data, size) > 200000) return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // The last byte's low bit stands for the Alt key.
    const bool alt = size > 0 && (data[size - 1] & 1) && (data[size - 1] & 0x80);
    auto db = fresh();
    const storage::ReadResult r = storage::readDocument(bytes, QStringLiteral("fuzz.zd"), db, alt);
    if (!r.ok) {
        if (db->fieldName.count() != 0 || db->record.count() != 0) std::abort();
        return 0;
    }

    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    if (!storage::save(buf, *db, r.lay, r.window, 0, false, false)) std::abort();
    for (qint64 mode : {1, 2}) {
        QByteArray other;
        QBuffer ob(&other);
        ob.open(QIODevice::WriteOnly);
        storage::save(ob, *db, r.lay, r.window, mode, false, true);
    }

    auto again = fresh();
    const storage::ReadResult r2 =
        storage::readDocument(out, QStringLiteral("fuzz.zd"), again, false);
    // What the writer wrote never reads as damaged.
    if (!r2.ok || r2.macRoman || r2.damaged) std::abort();
    if (again->fieldName.count() != db->fieldName.count()) std::abort();
    if (again->record.count() != db->record.count()) std::abort();
    if (r2.lay.count() != r.lay.count()) std::abort();
    for (qint64 k = 1; k <= db->fieldName.count(); ++k) {
        if (again->fieldName[k] != storage::safeFieldName(db->fieldName[k])) std::abort();
        if (again->fieldType[k] != db->fieldType[k]) std::abort();
    }
    for (qint64 i = 1; i <= db->record.count(); ++i)
        if (!again->record[i]->sameValues(*db->record[i])) std::abort();
    return 0;
}
