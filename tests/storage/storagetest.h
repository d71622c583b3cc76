#pragma once
// Small helpers shared by the storage tests.

#include "model/zelvobase.h"
#include "storage/progress.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace storagetest {

// An empty database as a reader wants it (Zelvobase::init done).
inline ZelvobaseRef freshDb() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    return db;
}

// Every record's values, in storage order.
inline QList<QStringList> rows(const Zelvobase& db) {
    QList<QStringList> out;
    for (const RecordRef& r : db.record) {
        QStringList l;
        for (const QString& v : r->values())
            l << v;
        out << l;
    }
    return out;
}

// A byte string literal with its NULs, its length taken from the literal.
template <size_t N> QByteArray lit(const char (&s)[N]) {
    return QByteArray(s, qsizetype(N - 1));
}

// Reads and writes in blocks of a few dozen bytes while it lives, so a small
// fixture has many blocks and many progress reports.
struct SmallBlocks {
    explicit SmallBlocks(qsizetype bytes = 64) { storage::detail::setBlockBytes(bytes); }
    ~SmallBlocks() { storage::detail::setBlockBytes(0); }
    SmallBlocks(const SmallBlocks&) = delete;
    SmallBlocks& operator=(const SmallBlocks&) = delete;
};

} // namespace storagetest
