// The document reader as a user's file meets it: the input is written to a
// file and read from there. The outcome must be the one the same bytes give
// when read from memory, record for record and message for message, also when
// the file is read in small pieces on several threads.

#include "storage/document.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

ZelvobaseRef fresh() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    return db;
}

// Roughly how many values the rows would make, as in the in-memory target.
qint64 roughValues(const uint8_t* data, size_t size) {
    qint64 rows = 1, tabs = 0, widest = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\t')
            widest = std::max(widest, ++tabs);
        else if (data[i] == 0 || data[i] == '\r')
            ++rows, tabs = 0;
    }
    return (widest + 1) * rows;
}

bool same(const storage::ReadResult& a, const ZelvobaseRef& da, const storage::ReadResult& b,
          const ZelvobaseRef& db) {
    if (a.ok != b.ok || a.macRoman != b.macRoman || a.version != b.version ||
        a.damaged != b.damaged)
        return false;
    if (a.lay.count() != b.lay.count()) return false;
    if (da->fieldName.raw() != db->fieldName.raw()) return false;
    if (da->fieldType.raw() != db->fieldType.raw()) return false;
    if (da->record.count() != db->record.count() || da->sel.raw() != db->sel.raw()) return false;
    for (qint64 i = 1; i <= da->record.count(); ++i)
        if (!da->record[i]->sameValues(*db->record[i])) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (roughValues(data, size) > 200000) return 0;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.zd"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        if (f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const bool alt = size > 0 && (data[size - 1] & 1) && (data[size - 1] & 0x80);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    auto inMemory = fresh();
    const storage::ReadResult m =
        storage::readDocument(bytes, QStringLiteral("fuzz.zd"), inMemory, alt);
    auto fromFile = fresh();
    const storage::ReadResult f = storage::readDocumentFile(path, fromFile, alt);
    // Small pieces on three threads reach the seams between pieces and blocks.
    auto inPieces = fresh();
    const storage::ReadResult p =
        storage::detail::readDocumentFile(path, inPieces, alt, {3, 1 + qint64(size % 7), 1});
    // An empty file is refused before reading; the bytes reader says it is no document.
    if (size == 0) {
        if (f.ok || m.ok || fromFile->record.count() != 0) std::abort();
        return 0;
    }
    if (!same(m, inMemory, f, fromFile) || m.messages != f.messages) std::abort();
    if (!same(f, fromFile, p, inPieces) || f.messages != p.messages) std::abort();
    if (!f.ok && (fromFile->fieldName.count() != 0 || fromFile->record.count() != 0)) std::abort();
    return 0;
}
