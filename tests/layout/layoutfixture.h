#pragma once
// Small databases built member by member, so layout tests depend only on the
// database's data and not on its operations.

#include "layout/layout.h"
#include "model/zelvobase.h"

#include <QStringList>
#include <memory>

namespace layouttest {

// A database with the given field names and records (one list of values per
// record), every record shown in storage order.
inline ZelvobaseRef makeBase(const QStringList& names, const QList<QStringList>& rows = {}) {
    auto db = std::make_shared<Zelvobase>();
    db->fieldDelim = QStringLiteral("\t");
    db->recDelim = QString(QChar(0));
    for (const QString& n : names) {
        db->fieldName.append(n);
        db->fieldType.append(0);
        db->fieldPop.append(false);
    }
    for (const QStringList& values : rows) {
        auto r = newRecord();
        for (const QString& v : values)
            r->appendValue(v);
        db->record.append(r);
        db->sel.append(db->record.count());
    }
    return db;
}

inline OneList<qint64> ints(std::initializer_list<qint64> values) {
    OneList<qint64> out;
    for (qint64 v : values)
        out.append(v);
    return out;
}

inline QList<qint64> toList(const OneList<qint64>& l) {
    return QList<qint64>(l.begin(), l.end());
}

} // namespace layouttest
