/*
 * Each function is a pure conversion from what a dialog holds (a type code, a check box, text, a
 * database's field and sort lists) to values the model takes or a status; sortPresetRows only
 * reads the database it is given.
 */
#include "commands/commandinput.h"

#include "storage/document.h"

#include <cmath>
#include <limits>

namespace commandinput {

QStringList comparatorsFor(qint64 typeCode) {
    // Number and Date share the four ordering comparators, while Boolean gets only equality.
    switch (fieldTypeOf(typeCode)) {
    case FieldType::Text:
        return {QStringLiteral("="),        QStringLiteral("#"),
                QStringLiteral("<="),       QStringLiteral(">="),
                QStringLiteral("contains"), QStringLiteral("does not contain")};
    case FieldType::Number:
    case FieldType::Date:
        return {QStringLiteral("="), QStringLiteral("#"), QStringLiteral("<="),
                QStringLiteral(">=")};
    case FieldType::Boolean:
        return {QStringLiteral("=")};
    default:
        return {};
    }
}

QString conditionValue(qint64 typeCode, bool checked, const QString& text) {
    if (fieldTypeOf(typeCode) == FieldType::Boolean) return checked ? QStringLiteral("Yes") : QStringLiteral("No");
    return text;
}

std::array<int, 3> sortPresetRows(const Zelvobase& db, qint64 field) {
    const qint64 fields = db.fieldName.count();
    // Field f maps to row f - 1 when it lies in 1..fields, else to -1; with 4 fields, a key of 0
    // or 5 gives -1.
    auto rowOf = [fields](qint64 f) { return f >= 1 && f <= fields ? int(f - 1) : -1; };
    std::array<int, 3> rows{};
    for (int i = 0; i < 3; ++i)
        rows[size_t(i)] = db.sortorder.count() > i ? rowOf(db.sortorder[i + 1]) : rowOf(i + 1);
    // An out-of-range field gives -1 for the first popup.
    if (field > 0) rows[0] = rowOf(field);
    return rows;
}

std::array<qint64, 3> sortKeys(const std::array<int, 3>& rows) {
    std::array<qint64, 3> keys{};
    for (size_t i = 0; i < rows.size(); ++i)
        keys[i] = rows[i] >= 0 ? rows[i] + 1 : 0;
    return keys;
}

SerialStart serialStart(const QString& text, qint64 count, const QLocale& locale) {
    SerialStart out;
    bool ok = false;
    // The whole-number reading comes first, so integers above 2^53 keep the exactness a double
    // would lose.
    qint64 first = locale.toLongLong(text, &ok);
    if (!ok) {
        const double d = locale.toDouble(text, &ok);
        // NaN would also fail the range test below; checking it here reports it as NotANumber
        // instead.
        if (!ok || std::isnan(d)) return out;
        const double t = std::trunc(d);
        // 2^63 is exact as a double; every double below it and at or above
        // -2^63 converts without overflow.
        constexpr double limit = 9223372036854775808.0;
        // Written as a negated range so that infinities fail it too.
        if (!(t >= -limit && t < limit)) {
            out.status = SerialStart::StartOutOfRange;
            return out;
        }
        first = qint64(t);
    }
    out.first = first;
    // The last number is first + count - 1; comparing against max - (count - 1) keeps the check
    // itself from overflowing. With count 10, any first above max - 9 fails, and a count of 1 or
    // less needs no check.
    if (count > 1 && first > std::numeric_limits<qint64>::max() - (count - 1)) {
        out.status = SerialStart::EndOutOfRange;
        return out;
    }
    out.status = SerialStart::Ok;
    return out;
}

QString fieldNameText(const QString& text) {
    QString s = storage::safeValue(text);
    s.replace(QChar(13), QLatin1Char(' '));
    return s;
}

} // namespace commandinput
