#include "model/globals.h"
#include "model/values.h"
#include "model/zelvobase.h"
#include "model/zelvobase_p.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

int sign(int c) { return (c > 0) - (c < 0); }
int sign(double a, double b) { return (a > b) - (a < b); }

QString unknownTypeMessage(qint64 typeCode) {
    return QStringLiteral("Unknown fieldtype (") + QString::number(typeCode) +
           QStringLiteral(") in zd_compare. Please contact ") + Globals::supportContact;
}

// Case-insensitive order. Folding first and comparing code units gives the
// same order as QString::compare(..., Qt::CaseInsensitive).
int compareText(const QString& a, const QString& b) {
    return sign(QString::compare(a, b, Qt::CaseInsensitive));
}

int compareDates(const zvalues::DateKey& a, const zvalues::DateKey& b, const QString& ta,
                 const QString& tb) {
    if (a.isDate && b.isDate) return sign(double(a.day), double(b.day));
    if (a.isDate) return -1;
    if (b.isDate) return 1;
    return compareText(ta, tb);
}

// One sort key with every shown record's value read once.
struct KeyColumn {
    enum Kind { Text, Number, Date, Unknown };
    Kind kind = Text;
    qint64 typeCode = 0;
    std::vector<QString> folded;        // Text, and Date values that are no date
    std::vector<double> number;         // Number
    std::vector<zvalues::DateKey> date; // Date

    int compare(size_t a, size_t b) const {
        switch (kind) {
        case Text:
            return sign(QString::compare(folded[a], folded[b], Qt::CaseSensitive));
        case Number:
            return sign(number[a], number[b]);
        case Date: {
            const auto& da = date[a];
            const auto& db = date[b];
            if (da.isDate && db.isDate) return (da.day > db.day) - (da.day < db.day);
            if (da.isDate) return -1;
            if (db.isDate) return 1;
            return sign(QString::compare(folded[a], folded[b], Qt::CaseSensitive));
        }
        case Unknown:
            return 0;
        }
        return 0;
    }
};

} // namespace

qint64 Zelvobase::zd_compare(qint64 a, qint64 b) {
    const Record* ra = record.inRange(a) ? record[a].get() : nullptr;
    const Record* rb = record.inRange(b) ? record[b].get() : nullptr;
    static const Record none;
    const Record& x = ra ? *ra : none;
    const Record& y = rb ? *rb : none;
    for (qint64 i = 1; i <= sortorder.count(); ++i) {
        const qint64 k = sortorder[i];
        // Key 0 reads element 0 of both records: two empty texts, a tie.
        if (k == 0 || !fieldType.inRange(k)) continue;
        const QString& va = x.value(k);
        const QString& vb = y.value(k);
        int c = 0;
        switch (fieldType[k]) {
        case 0:
        case 3:
            c = compareText(va, vb);
            break;
        case 1: {
            const QLocale locale;
            c = sign(zvalues::localeNumber(va, locale), zvalues::localeNumber(vb, locale));
            break;
        }
        case 2: {
            const auto& parser = zvalues::ShortDate::current();
            c = compareDates(zvalues::sortDateKey(va, parser), zvalues::sortDateKey(vb, parser), va,
                             vb);
            break;
        }
        default:
            reportOnce(unknownTypeMessage(fieldType[k]));
            break;
        }
        if (c != 0) return c;
    }
    return 0;
}

void Zelvobase::bubblesort() {
    ZelvobaseOperation op(*this);
    const qint64 d = sortAscending ? 1 : -1;
    const qint64 n = sel.count();
    bool swapped = n >= 2;
    while (swapped) {
        swapped = false;
        for (qint64 i = 1; i <= n - 1; ++i) {
            if (zd_compare(sel[i], sel[i + 1]) == d) {
                sel.swapItems(i, i + 1);
                swapped = true;
            }
        }
    }
    cr = 0;
}

void Zelvobase::qsort(qint64 low, qint64 high) {
    ZelvobaseOperation op(*this);
    low = std::max<qint64>(low, 1);
    high = std::min<qint64>(high, sel.count());
    // Recurses into the smaller part and loops over the larger, so the depth
    // stays logarithmic whatever the order.
    while (low < high) {
        const qint64 pivot = sel[low + (high - low) / 2];
        qint64 i = low, j = high;
        while (i <= j) {
            while (zd_compare(sel[i], pivot) < 0) ++i;
            while (zd_compare(sel[j], pivot) > 0) --j;
            if (i <= j) {
                sel.swapItems(i, j);
                ++i;
                --j;
            }
        }
        if (j - low < high - i) {
            qsort(low, j);
            low = i;
        } else {
            qsort(i, high);
            high = j;
        }
    }
}

// The same order as bubblesort (stable, ties keep their order in both
// directions), but each value is read once and the sort is O(n log n).
void Zelvobase::zd_sort() {
    ZelvobaseOperation op(*this);
    const qint64 n = sel.count();
    if (n >= 2) {
        static const Record none;
        std::vector<const Record*> rows(size_t(n), nullptr);
        for (qint64 p = 1; p <= n; ++p) {
            const qint64 s = sel[p];
            rows[size_t(p - 1)] = record.inRange(s) && record[s] ? record[s].get() : &none;
        }
        std::vector<KeyColumn> columns;
        const QLocale locale;
        const auto& parser = zvalues::ShortDate::current();
        for (qint64 i = 1; i <= sortorder.count(); ++i) {
            const qint64 k = sortorder[i];
            if (k == 0 || !fieldType.inRange(k)) continue;
            KeyColumn col;
            col.typeCode = fieldType[k];
            switch (col.typeCode) {
            case 0:
            case 3:
                col.kind = KeyColumn::Text;
                col.folded.reserve(size_t(n));
                for (const Record* r : rows) col.folded.push_back(r->value(k).toCaseFolded());
                break;
            case 1:
                col.kind = KeyColumn::Number;
                col.number.reserve(size_t(n));
                for (const Record* r : rows)
                    col.number.push_back(zvalues::localeNumber(r->value(k), locale));
                break;
            case 2:
                col.kind = KeyColumn::Date;
                col.date.reserve(size_t(n));
                col.folded.resize(size_t(n));
                for (size_t p = 0; p < rows.size(); ++p) {
                    const QString& v = rows[p]->value(k);
                    col.date.push_back(zvalues::sortDateKey(v, parser));
                    if (!col.date.back().isDate) col.folded[p] = v.toCaseFolded();
                }
                break;
            default:
                col.kind = KeyColumn::Unknown;
                break;
            }
            columns.push_back(std::move(col));
        }

        auto compare = [&](size_t a, size_t b, size_t upto) {
            for (size_t c = 0; c < upto; ++c)
                if (int r = columns[c].compare(a, b)) return r;
            return 0;
        };
        std::vector<size_t> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), size_t(0));
        const bool ascending = sortAscending;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int r = compare(a, b, columns.size());
            return ascending ? r < 0 : r > 0;
        });

        // A pairwise sort compares every pair of neighbours of the result, so
        // it reaches a key of an unknown type exactly when two neighbours tie
        // on all keys before it.
        for (size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].kind != KeyColumn::Unknown) continue;
            for (size_t p = 0; p + 1 < order.size(); ++p) {
                if (compare(order[p], order[p + 1], c) == 0) {
                    reportOnce(unknownTypeMessage(columns[c].typeCode));
                    break;
                }
            }
        }

        std::vector<qint64> before(sel.begin(), sel.end());
        for (qint64 p = 1; p <= n; ++p) sel[p] = before[order[size_t(p - 1)]];
    }
    cr = 0;
}
