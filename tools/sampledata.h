#pragma once
// Deterministic sample databases for tests and benchmarks: N records of ten
// fields (ID, names, city, street, numbers, a date, a Boolean, free text).

#include "model/zelvobase.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sampledata {

// The ten fields: names and type codes (0 Text, 1 Number, 2 Date, 3 Boolean).
QStringList fieldNames();
QList<qint64> fieldTypes();

// Field numbers of the sample database, for callers that sort or search it.
enum Field : qint64 {
    ID = 1,
    FirstName,
    LastName,
    City,
    Street,
    Amount,
    Quantity,
    Born,
    Member,
    Notes
};

// A three-letter text that about 40% of the records contain somewhere.
inline const QString filterText = QStringLiteral("ber");

// The records as lines of values joined by the separator, without a line of
// field names. Dates are written in the default locale's short date with a
// four-digit year; Amount has two decimals after a point.
QStringList recordLines(qint64 n, const QString& separator = QStringLiteral("\t"),
                        quint64 seed = 1);

// An initialised database with the ten fields and n records, all shown.
ZelvobaseRef makeDatabase(qint64 n, quint64 seed = 1);

// A pasted text of exactly `chars` characters: words and blanks, with a line
// break now and then.
QString longText(qint64 chars, quint64 seed = 1);

} // namespace sampledata
