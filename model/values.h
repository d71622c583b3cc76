#pragma once
// Reading numbers, dates and Boolean words out of record values. Every reader
// of a value as a number, a date or a Boolean goes through these, so sorting,
// find, the date normalising and the entry window agree on what a value means.

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringMatcher>
#include <QStringView>
#include <QByteArray>

#include "model/valueview.h"

class Record;

#include <optional>

namespace zvalues {

// The number written at the start of the text (leading blanks skipped, an
// optional sign, digits, a point and digits, an exponent); 0 when the text
// does not begin with a number. The point is always ".", whatever the locale.
// Values beyond the range of a double are clamped to the largest finite one.
double leadingNumber(QStringView text);
double leadingNumber(ValueView text);

// leadingNumber truncated toward zero and clamped to the range of qint64.
qint64 leadingInteger(QStringView text);

// What a Boolean field's value reads as: true for "Yes", "true" and "1",
// false for "No", "false" and "0", letter case ignored; nothing for any other
// text, the empty one included.
std::optional<bool> booleanValue(ValueView value);

// The locale-aware conversion (decimal point and digit grouping of the
// locale). A text it cannot read, and a NaN, count as 0, so values always
// order transitively.
class NumberReader {
public:
    explicit NumberReader(const QLocale& locale = QLocale());
    double read(QStringView text) const;
    double read(ValueView text) const;

private:
    template <class Char> std::optional<double> readPlain(const Char* p, qsizetype n) const;

    QLocale locale_;
    bool plainDigits_ = false; // the locale writes ASCII digits
    QChar decimalPoint_;
    bool minusSign_ = false; // the locale's negative sign is "-"
};

// Substring search ignoring letter case, with the same answers as
// QString::contains(..., Qt::CaseInsensitive) but a fast path for ASCII.
class TextFinder {
public:
    explicit TextFinder(const QString& needle);
    bool foundIn(QStringView text) const;
    bool foundIn(QLatin1StringView text) const;
    bool foundIn(ValueView text) const;
    // Whether one of the values 1..last of the record contains the needle.
    // Values of one byte per character are searched in one run, the values
    // side by side, with a hit that reaches over a value's end not counted.
    bool foundInValues(const Record& r, qint64 last) const;

private:
    // The first position from `from` on at which the needle (ASCII) starts,
    // or -1.
    template <class Char> qsizetype findAscii(const Char* p, qsizetype n, qsizetype from) const;
    template <class Char> bool foundAscii(const Char* p, qsizetype n) const {
        return findAscii(p, n, 0) >= 0;
    }

    QString needle_;
    QStringMatcher matcher_;
    bool ascii_ = true;
    QByteArray lower_; // the needle in lower case, when ascii_
    QByteArray fold_;  // per needle character 0x20 for a letter, else 0
    bool foldsIntoNeedle_ = false; // some non-ASCII character folds into the needle
};

// Dates in the user's short-date format. Beside what the locale writes, the
// parser reads back what the date normalising writes: day and month with one
// or two digits, a year with one to four digits, the locale's separators with
// or without their blanks. A year of one or two digits lies in 1951..2050.
class ShortDate {
public:
    explicit ShortDate(const QLocale& locale = QLocale());

    // The parser of the default locale, built again when that changes.
    static const ShortDate& current();

    // An invalid QDate when the text is no date.
    QDate parse(QStringView text) const;
    QDate parse(ValueView text) const;

    // Learned from the locale's short date of 7 August 2013, as the date
    // normalising needs them.
    bool monthFirst() const { return monthFirst_; }
    bool yearFirst() const { return yearFirst_; }
    QChar separator() const { return separator_; }

    // Day, month and year written with at least 2, 2 and 4 digits, in the
    // locale's order and joined by its separator. No range check.
    QString compose(qint64 day, qint64 month, qint64 year) const;

private:
    enum class Part { Day, Month, Year };
    QDate parseNumeric(QStringView text) const;
    QDate parseWithQt(QStringView text) const;

    QLocale locale_;
    QString format_;
    // The numeric reading: three parts and the literals before, between and
    // after them, blanks removed.
    bool numeric_ = false;
    Part order_[3] = {Part::Day, Part::Month, Part::Year};
    QString literal_[4];

    bool monthFirst_ = false;
    bool yearFirst_ = false;
    QChar separator_ = QLatin1Char('.');
};

// A value as a sort key of a Date field: parsed, two-digit years read by
// twoDigitYear, compared as days.
struct DateKey {
    bool isDate = false;
    qint64 day = 0; // Julian day
};
DateKey sortDateKey(QStringView value, const ShortDate& parser);
DateKey sortDateKey(ValueView value, const ShortDate& parser);

// Years of one or two digits: 51..99 are 1951..1999, 0..50 are 2000..2050.
inline int twoDigitYear(qint64 y) { return int(y > 50 ? 1900 + y : 2000 + y); }

} // namespace zvalues
