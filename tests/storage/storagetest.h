#pragma once
// Small helpers shared by the storage tests.

#include "model/zelvobase.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace storagetest {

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

} // namespace storagetest
