#include "model/globals.h"
#include "model/values.h"
#include "model/zelvobase.h"
#include "model/zelvobase_p.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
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
int compareText(ValueView a, ValueView b) {
    return sign(compareValues(a, b, Qt::CaseInsensitive));
}

int compareDates(const zvalues::DateKey& a, const zvalues::DateKey& b, ValueView ta, ValueView tb) {
    if (a.isDate && b.isDate) return sign(double(a.day), double(b.day));
    if (a.isDate) return -1;
    if (b.isDate) return 1;
    return compareText(ta, tb);
}

// Appends the text as QString::compare(..., Qt::CaseInsensitive) sees it:
// every unit folded, a low surrogate by the code point it completes.
void appendFolded(QLatin1StringView s, std::vector<char16_t>& out) {
    for (const char ch : s) {
        const char16_t c = uchar(ch);
        if (c < 0x80)
            out.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        else
            out.push_back(char16_t(QChar::toCaseFolded(char32_t(c))));
    }
}

void appendFolded(QStringView s, std::vector<char16_t>& out) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    char16_t last = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            out.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last)) {
            out.push_back(QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(last, c))));
        } else if (QChar::isSurrogate(c)) {
            out.push_back(c);
        } else {
            out.push_back(char16_t(QChar::toCaseFolded(char32_t(c))));
        }
        last = c;
    }
}

// Dense ranks of the values in the case-insensitive order: values equal
// apart from letter case share a rank.
std::vector<quint64> textRanks(const std::vector<ValueView>& values) {
    const size_t n = values.size();
    std::vector<char16_t> arena;
    std::vector<size_t> start(n + 1);
    for (size_t p = 0; p < n; ++p) {
        start[p] = arena.size();
        values[p].visit([&](auto text) { appendFolded(text, arena); });
    }
    start[n] = arena.size();

    // The first eight folded units decide most comparisons; two texts of at
    // most eight units with equal words differ at most in length.
    struct Entry {
        quint64 w0, w1;
        size_t length;
        size_t pos;
    };
    auto word = [&](size_t p, size_t from) {
        quint64 w = 0;
        const size_t len = start[p + 1] - start[p];
        for (size_t k = from; k < from + 4; ++k) w = (w << 16) | (k < len ? arena[start[p] + k] : 0);
        return w;
    };
    std::vector<Entry> entries(n);
    for (size_t p = 0; p < n; ++p) entries[p] = {word(p, 0), word(p, 4), start[p + 1] - start[p], p};
    auto compare = [&](const Entry& a, const Entry& b) {
        if (a.w0 != b.w0) return a.w0 < b.w0 ? -1 : 1;
        if (a.w1 != b.w1) return a.w1 < b.w1 ? -1 : 1;
        if (a.length <= 8 && b.length <= 8) return (a.length > b.length) - (a.length < b.length);
        const std::u16string_view va(arena.data() + start[a.pos], a.length);
        const std::u16string_view vb(arena.data() + start[b.pos], b.length);
        return sign(va.compare(vb));
    };
    std::sort(entries.begin(), entries.end(),
              [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
    std::vector<quint64> rank(n);
    quint64 r = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && compare(entries[i - 1], entries[i]) != 0) ++r;
        rank[entries[i].pos] = r;
    }
    return rank;
}

// A double as an unsigned number of the same order.
quint64 orderedBits(double d) {
    if (d == 0) d = 0; // -0 ties with 0
    quint64 u;
    std::memcpy(&u, &d, sizeof u);
    return (u >> 63) ? ~u : (u | (quint64(1) << 63));
}

// One sort key: for every shown record a number that orders exactly as the
// key's comparison does (equal numbers tie).
struct KeyColumn {
    qint64 typeCode = 0;
    bool unknown = false;
    std::vector<quint64> summary;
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
        const ValueView va = x.value(k);
        const ValueView vb = y.value(k);
        int c = 0;
        switch (typeOf(k)) {
        case FieldType::Text:
        case FieldType::Boolean:
            c = compareText(va, vb);
            break;
        case FieldType::Number: {
            const zvalues::NumberReader reader;
            c = sign(reader.read(va), reader.read(vb));
            break;
        }
        case FieldType::Date: {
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
        const zvalues::NumberReader reader;
        const auto& parser = zvalues::ShortDate::current();
        std::vector<qint64> keys;
        for (qint64 i = 1; i <= sortorder.count(); ++i) {
            const qint64 k = sortorder[i];
            // Key 0 reads element 0 of both records: two empty texts, a tie.
            if (k == 0 || !fieldType.inRange(k)) continue;
            keys.push_back(k);
        }
        auto makeColumn = [&](qint64 k) {
            KeyColumn col;
            col.typeCode = fieldType[k];
            std::vector<ValueView> values;
            values.reserve(size_t(n));
            for (const Record* r : rows)
                values.push_back(r->value(k));
            switch (fieldTypeOf(col.typeCode)) {
            case FieldType::Text:
            case FieldType::Boolean:
                col.summary = textRanks(values);
                break;
            case FieldType::Number:
                col.summary.reserve(size_t(n));
                for (const ValueView v : values)
                    col.summary.push_back(orderedBits(reader.read(v)));
                break;
            case FieldType::Date: {
                // Dates first by day, then the values that are no date by
                // text; only those need ranking.
                col.summary.resize(size_t(n));
                std::vector<ValueView> notDates;
                std::vector<size_t> notDateAt;
                for (size_t p = 0; p < values.size(); ++p) {
                    const zvalues::DateKey d = zvalues::sortDateKey(values[p], parser);
                    if (d.isDate) {
                        col.summary[p] = quint64(d.day) + (quint64(1) << 62);
                    } else {
                        notDates.push_back(values[p]);
                        notDateAt.push_back(p);
                    }
                }
                const std::vector<quint64> ranks = textRanks(notDates);
                for (size_t q = 0; q < ranks.size(); ++q)
                    col.summary[notDateAt[q]] = (quint64(1) << 63) + ranks[q];
                break;
            }
            default:
                col.unknown = true;
                col.summary.assign(size_t(n), 0);
                break;
            }
            return col;
        };
        // The keys are independent of each other: with many records each is
        // prepared on a thread of its own. Nothing here reports or writes
        // outside its own column.
        std::vector<KeyColumn> columns(keys.size());
        std::vector<std::thread> workers;
        size_t c = 1;
        if (n >= 20000 && keys.size() > 1 && std::thread::hardware_concurrency() > 1) {
            workers.reserve(keys.size() - 1);
            try {
                for (; c < keys.size(); ++c)
                    workers.emplace_back([&, c] { columns[c] = makeColumn(keys[c]); });
            } catch (const std::system_error&) {
                // No thread to be had: this one does the rest below.
            }
        }
        for (size_t rest = c; rest < keys.size(); ++rest)
            columns[rest] = makeColumn(keys[rest]);
        if (!keys.empty()) columns[0] = makeColumn(keys[0]);
        for (std::thread& w : workers)
            w.join();

        // Each item carries the summaries of the first keys, so comparing two
        // items touches nothing else. The position breaks ties, which makes the
        // order that of a stable sort.
        constexpr size_t inlineKeys = 3;
        struct Item {
            quint64 summary[inlineKeys];
            size_t index;
        };
        const size_t all = columns.size();
        const size_t inlined = std::min(all, inlineKeys);
        std::vector<Item> items(static_cast<size_t>(n));
        for (size_t p = 0; p < items.size(); ++p) {
            Item& it = items[p];
            it.index = p;
            for (size_t c = 0; c < inlineKeys; ++c)
                it.summary[c] = c < inlined ? columns[c].summary[p] : 0;
        }
        const bool ascending = sortAscending;
        std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            for (size_t c = 0; c < inlined; ++c)
                if (a.summary[c] != b.summary[c])
                    return ascending ? a.summary[c] < b.summary[c] : a.summary[c] > b.summary[c];
            for (size_t c = inlined; c < all; ++c) {
                const quint64 x = columns[c].summary[a.index], y = columns[c].summary[b.index];
                if (x != y) return ascending ? x < y : x > y;
            }
            return a.index < b.index;
        });

        // A pairwise sort compares every pair of neighbours of the result, so
        // it reaches a key of an unknown type exactly when two neighbours tie
        // on all keys before it.
        for (size_t c = 0; c < all; ++c) {
            if (!columns[c].unknown) continue;
            for (size_t p = 0; p + 1 < items.size(); ++p) {
                const size_t a = items[p].index, b = items[p + 1].index;
                bool tie = true;
                for (size_t e = 0; e < c && tie; ++e) tie = columns[e].summary[a] == columns[e].summary[b];
                if (tie) {
                    reportOnce(unknownTypeMessage(columns[c].typeCode));
                    break;
                }
            }
        }

        std::vector<qint64> before(sel.begin(), sel.end());
        for (qint64 p = 1; p <= n; ++p) sel[p] = before[items[size_t(p - 1)].index];
    }
    cr = 0;
}
