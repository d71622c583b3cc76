#include "model/globals.h"
#include "model/parallel.h"
#include "model/recordscan.h"
#include "model/values.h"
#include "model/zelvobase.h"
#include "model/zelvobase_p.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>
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

// Calls f(unit) for every unit of the text as QString::compare(...,
// Qt::CaseInsensitive) sees it: every unit folded, a low surrogate by the code
// point it completes.
template <class F> void forEachFolded(QLatin1StringView s, F&& f) {
    for (const char ch : s) {
        const char16_t c = uchar(ch);
        if (c < 0x80)
            f(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        else
            f(char16_t(QChar::toCaseFolded(char32_t(c))));
    }
}

template <class F> void forEachFolded(QStringView s, F&& f) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    char16_t last = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            f(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last)) {
            f(QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(last, c))));
        } else if (QChar::isSurrogate(c)) {
            f(c);
        } else {
            f(char16_t(QChar::toCaseFolded(char32_t(c))));
        }
        last = c;
    }
}

template <class F> void forEachFolded(ValueView v, F&& f) {
    v.visit([&](auto text) { forEachFolded(text, f); });
}

using Folded = QVarLengthArray<char16_t, 64>;

void fold(ValueView v, Folded& out) {
    out.clear();
    forEachFolded(v, [&](char16_t c) { out.append(c); });
}

quint64 foldedHash(ValueView v) {
    quint64 h = 0x9e3779b97f4a7c15ULL ^ quint64(v.size());
    forEachFolded(v, [&](char16_t c) { h = (h ^ c) * 0xff51afd7ed558ccdULL; });
    return h ^ (h >> 29);
}

// Folding keeps the number of units, so values of different sizes differ.
bool sameFolded(ValueView a, ValueView b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    Folded x, y;
    fold(a, x);
    fold(b, y);
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

int compareFolded(ValueView a, ValueView b) {
    Folded x, y;
    fold(a, x);
    fold(b, y);
    return sign(std::u16string_view(x.data(), size_t(x.size()))
                    .compare(std::u16string_view(y.data(), size_t(y.size()))));
}

// Distinct values by their folded text: an id for each, and the position of
// the value met first. Open addressing on a hash of the folded text; values
// of equal hash are compared, so a collision costs a probe, never a mistake.
class DistinctFolded {
public:
    // The table grows with what it holds: most keys hold few values.
    explicit DistinctFolded(size_t limit) : slots_(64, Slot{0, 0}), limit_(limit) {}
    // The id of the value's folded text, a new one for a text not met
    // before; -1 when that would make more than the limit.
    template <class ValueAt>
    qint64 add(quint64 hash, ValueView v, size_t position, const ValueAt& valueAt) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.id == 0) {
                if (first_.size() >= limit_) return -1;
                first_.push_back(position);
                hashes_.push_back(hash);
                s = {hash, quint32(first_.size())};
                if (2 * first_.size() > slots_.size()) grow();
                return qint64(first_.size() - 1);
            }
            if (s.hash == hash && sameFolded(valueAt(first_[s.id - 1]), v)) return qint64(s.id - 1);
        }
    }
    size_t size() const { return first_.size(); }
    size_t firstAt(size_t id) const { return first_[id]; }
    quint64 hashOf(size_t id) const { return hashes_[id]; }

private:
    struct Slot {
        quint64 hash;
        quint32 id; // 0: free; else the id + 1
    };
    void grow() {
        std::vector<Slot> old(slots_.size() * 2, Slot{0, 0});
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.id == 0) continue;
            size_t i = size_t(s.hash) & mask;
            while (slots_[i].id != 0) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    std::vector<size_t> first_;
    std::vector<quint64> hashes_;
    size_t limit_;
};

// Dense ranks of the values valueAt(0..n-1) in the case-insensitive order:
// values equal apart from letter case share a rank; *ranks receives their
// number. valueAt is called from several threads at once.
template <class ValueAt>
std::vector<quint32> textRanks(size_t n, const ValueAt& valueAt, quint32* ranks) {
    std::vector<quint32> rank(n);
    *ranks = 0;
    if (n == 0) return rank;
    // Most sort keys hold few distinct values (names, places, yes and no):
    // each piece gathers its distinct values, the pieces' lists are joined
    // and only those are sorted. A piece that meets too many gives up, and
    // the values are sorted as they are.
    const recordscan::Pieces pieces(qint64(n), 4096);
    const size_t limit = std::max<size_t>(16, n / size_t(pieces.count()) / 8);
    std::vector<std::unique_ptr<DistinctFolded>> local(size_t(pieces.count()));
    // Each value's id in its piece's list, until it becomes its rank.
    std::vector<quint32>& localId = rank;
    std::atomic<bool> tooMany{false};
    parallel::run(pieces.count(), [&](int p) {
        auto& d = local[size_t(p)];
        d = std::make_unique<DistinctFolded>(limit);
        for (qint64 i = pieces.from(p) - 1; i < pieces.to(p); ++i) {
            if ((i & 1023) == 0 && tooMany.load(std::memory_order_relaxed)) return;
            const ValueView v = valueAt(size_t(i));
            const qint64 id = d->add(foldedHash(v), v, size_t(i), valueAt);
            if (id < 0) {
                tooMany.store(true, std::memory_order_relaxed);
                return;
            }
            localId[size_t(i)] = quint32(id);
        }
    });
    if (!tooMany.load()) {
        size_t all = 0;
        for (const auto& d : local)
            all += d->size();
        DistinctFolded joined(all);
        std::vector<std::vector<quint32>> toJoined(local.size());
        for (size_t p = 0; p < local.size(); ++p) {
            const DistinctFolded& d = *local[p];
            for (size_t id = 0; id < d.size(); ++id) {
                const size_t at = d.firstAt(id);
                toJoined[p].push_back(quint32(joined.add(d.hashOf(id), valueAt(at), at, valueAt)));
            }
        }
        std::vector<quint32> order(joined.size());
        for (size_t id = 0; id < order.size(); ++id)
            order[id] = quint32(id);
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            return compareFolded(valueAt(joined.firstAt(a)), valueAt(joined.firstAt(b))) < 0;
        });
        std::vector<quint32> rankOf(order.size());
        for (size_t r = 0; r < order.size(); ++r)
            rankOf[order[r]] = quint32(r);
        parallel::run(pieces.count(), [&](int p) {
            const std::vector<quint32>& map = toJoined[size_t(p)];
            for (qint64 i = pieces.from(p) - 1; i < pieces.to(p); ++i)
                rank[size_t(i)] = rankOf[map[localId[size_t(i)]]];
        });
        *ranks = quint32(order.size());
        return rank;
    }

    // Many distinct values: every value folded side by side, sorted by its
    // first eight folded units and, where those tie, by the rest.
    std::vector<size_t> start(n + 1, 0);
    std::vector<char16_t> arena;
    {
        std::vector<size_t> units(size_t(pieces.count()) + 1, 0);
        parallel::run(pieces.count(), [&](int p) {
            size_t u = 0;
            for (qint64 i = pieces.from(p) - 1; i < pieces.to(p); ++i)
                u += size_t(valueAt(size_t(i)).size());
            units[size_t(p) + 1] = u;
        });
        for (size_t p = 1; p < units.size(); ++p)
            units[p] += units[p - 1];
        arena.resize(units.back());
        parallel::run(pieces.count(), [&](int p) {
            size_t at = units[size_t(p)];
            for (qint64 i = pieces.from(p) - 1; i < pieces.to(p); ++i) {
                start[size_t(i)] = at;
                forEachFolded(valueAt(size_t(i)), [&](char16_t c) { arena[at++] = c; });
            }
        });
        start[n] = units.back();
    }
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
    parallel::run(pieces.count(), [&](int p) {
        for (qint64 i = pieces.from(p) - 1; i < pieces.to(p); ++i) {
            const size_t q = size_t(i);
            entries[q] = {word(q, 0), word(q, 4), start[q + 1] - start[q], q};
        }
    });
    // Two texts of at most eight units with equal words differ at most in length.
    auto compare = [&](const Entry& a, const Entry& b) {
        if (a.w0 != b.w0) return a.w0 < b.w0 ? -1 : 1;
        if (a.w1 != b.w1) return a.w1 < b.w1 ? -1 : 1;
        if (a.length <= 8 && b.length <= 8) return (a.length > b.length) - (a.length < b.length);
        const std::u16string_view va(arena.data() + start[a.pos], a.length);
        const std::u16string_view vb(arena.data() + start[b.pos], b.length);
        return sign(va.compare(vb));
    };
    parallel::sort(entries, [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
    // Ranks count the changes from one entry to the next: each piece counts
    // its own, and adds those of the pieces before.
    std::vector<quint32> changes(size_t(pieces.count()) + 1, 0);
    parallel::run(pieces.count(), [&](int p) {
        quint32 c = 0;
        for (qint64 i = std::max<qint64>(pieces.from(p) - 1, 1); i < pieces.to(p); ++i)
            if (compare(entries[size_t(i) - 1], entries[size_t(i)]) != 0) ++c;
        changes[size_t(p) + 1] = c;
    });
    for (size_t p = 1; p < changes.size(); ++p)
        changes[p] += changes[p - 1];
    parallel::run(pieces.count(), [&](int p) {
        quint32 r = changes[size_t(p)];
        for (qint64 i = pieces.from(p) - 1; i < pieces.to(p); ++i) {
            if (i > 0 && compare(entries[size_t(i) - 1], entries[size_t(i)]) != 0) ++r;
            rank[entries[size_t(i)].pos] = r;
        }
    });
    *ranks = changes.back() + 1;
    return rank;
}

// A double as an unsigned number of the same order.
quint64 orderedBits(double d) {
    if (d == 0) d = 0; // -0 ties with 0
    quint64 u;
    std::memcpy(&u, &d, sizeof u);
    return (u >> 63) ? ~u : (u | (quint64(1) << 63));
}

// One sort key: for every shown position a number that orders exactly as the
// key's comparison does in the sort's direction (equal numbers tie): a rank
// among few values, or a number of 64 bits.
struct KeyColumn {
    qint64 typeCode = 0;
    bool unknown = false;
    bool dense = false;
    quint32 ranks = 0;         // dense: the ranks are 0 .. ranks - 1
    std::vector<quint32> rank; // dense
    std::vector<quint64> wide; // otherwise
    quint64 at(size_t p) const { return dense ? rank[p] : wide[p]; }
    // Descending: the order of differing values turns, ties stay tied.
    void turn() {
        if (dense)
            for (quint32& r : rank) r = ranks - 1 - r;
        else
            for (quint64& w : wide) w = ~w;
    }
};

// A run of positions in the order being made that the keys looked at so far
// do not tell apart: [from, to).
struct Group {
    size_t from, to;
};

// Groups in pieces of about equal size, for the threads: piece p takes the
// groups from at[p] to at[p + 1] - 1.
std::vector<size_t> groupPieces(const std::vector<Group>& groups, size_t total) {
    const int pieces = parallel::piecesFor(qint64(total), 8192);
    std::vector<size_t> at{0};
    size_t done = 0, g = 0;
    for (int p = 1; p < pieces; ++p) {
        const size_t until = total * size_t(p) / size_t(pieces);
        for (; g < groups.size() && done < until; ++g)
            done += groups[g].to - groups[g].from;
        at.push_back(g);
    }
    at.push_back(groups.size());
    return at;
}

// Splits each group by a key of few ranks, keeping the order within each rank
// (a counting sort), and gives the groups that still hold more than one
// position. order and spare hold positions; spare is a place to write.
std::vector<Group> splitByRank(const std::vector<Group>& groups, std::vector<quint32>& order,
                               std::vector<quint32>& spare, const KeyColumn& key) {
    std::vector<Group> out;
    auto sortGroup = [&](const Group& g, std::vector<size_t>& count, std::vector<Group>& found) {
        count.assign(size_t(key.ranks) + 1, 0);
        for (size_t i = g.from; i < g.to; ++i)
            ++count[key.rank[order[i]] + 1];
        for (size_t r = 1; r < count.size(); ++r)
            count[r] += count[r - 1];
        for (size_t r = 0; r + 1 < count.size(); ++r)
            if (count[r + 1] - count[r] > 1) found.push_back({g.from + count[r], g.from + count[r + 1]});
        for (size_t i = g.from; i < g.to; ++i)
            spare[g.from + count[key.rank[order[i]]]++] = order[i];
        std::copy(spare.begin() + qsizetype(g.from), spare.begin() + qsizetype(g.to),
                  order.begin() + qsizetype(g.from));
    };
    if (groups.size() == 1) {
        // One large group: the counts and the moves in pieces.
        const Group g = groups.front();
        const size_t n = g.to - g.from;
        const int pieces = parallel::piecesFor(qint64(n), 8192);
        if (pieces > 1) {
            const size_t ranks = key.ranks;
            std::vector<std::vector<size_t>> count(size_t(pieces), std::vector<size_t>(ranks, 0));
            auto from = [&](int p) { return g.from + size_t(parallel::first(qint64(n), pieces, p)); };
            parallel::run(pieces, [&](int p) {
                std::vector<size_t>& c = count[size_t(p)];
                for (size_t i = from(p); i < from(p + 1); ++i)
                    ++c[key.rank[order[i]]];
            });
            size_t at = g.from;
            for (size_t r = 0; r < ranks; ++r) {
                const size_t start = at;
                for (int p = 0; p < pieces; ++p) {
                    const size_t c = count[size_t(p)][r];
                    count[size_t(p)][r] = at;
                    at += c;
                }
                if (at - start > 1) out.push_back({start, at});
            }
            parallel::run(pieces, [&](int p) {
                std::vector<size_t>& next = count[size_t(p)];
                for (size_t i = from(p); i < from(p + 1); ++i)
                    spare[next[key.rank[order[i]]]++] = order[i];
            });
            parallel::run(pieces, [&](int p) {
                std::copy(spare.begin() + qsizetype(from(p)), spare.begin() + qsizetype(from(p + 1)),
                          order.begin() + qsizetype(from(p)));
            });
            return out;
        }
    }
    const std::vector<size_t> at = groupPieces(groups, order.size());
    std::vector<std::vector<Group>> found(at.size() - 1);
    parallel::run(int(at.size() - 1), [&](int p) {
        std::vector<size_t> count;
        for (size_t i = at[size_t(p)]; i < at[size_t(p) + 1]; ++i)
            sortGroup(groups[i], count, found[size_t(p)]);
    });
    for (const auto& f : found)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

// Sorts each group by the keys from `first` on, ties by position: the keys of
// a group's positions are gathered side by side first, so that the sort reads
// nothing else. An item holds up to three keys, and no more than there are:
// a million items of one key take half the memory of three.
template <size_t Inline>
void sortGroupsBy(const std::vector<Group>& groups, std::vector<quint32>& order,
                  const std::vector<KeyColumn>& columns, size_t first) {
    struct Item {
        quint64 key[Inline];
        quint32 position;
    };
    auto less = [&](const Item& a, const Item& b) {
        for (size_t c = 0; c < Inline; ++c)
            if (a.key[c] != b.key[c]) return a.key[c] < b.key[c];
        for (size_t c = first + Inline; c < columns.size(); ++c) {
            const quint64 x = columns[c].at(a.position), y = columns[c].at(b.position);
            if (x != y) return x < y;
        }
        return a.position < b.position;
    };
    auto gather = [&](const Group& g, std::vector<Item>& items) {
        items.resize(g.to - g.from);
        for (size_t i = g.from; i < g.to; ++i) {
            Item& it = items[i - g.from];
            it.position = order[i];
            for (size_t c = 0; c < Inline; ++c)
                it.key[c] = columns[first + c].at(order[i]);
        }
    };
    if (groups.size() == 1 &&
        groups.front().to - groups.front().from > size_t(parallel::pieceMinimum(65536))) {
        // One large group: sorted in pieces that are then merged.
        std::vector<Item> items;
        gather(groups.front(), items);
        parallel::sort(items, less);
        for (size_t i = 0; i < items.size(); ++i)
            order[groups.front().from + i] = items[i].position;
        return;
    }
    const std::vector<size_t> at = groupPieces(groups, order.size());
    parallel::run(int(at.size() - 1), [&](int p) {
        std::vector<Item> items;
        for (size_t i = at[size_t(p)]; i < at[size_t(p) + 1]; ++i) {
            const Group& g = groups[i];
            gather(g, items);
            std::sort(items.begin(), items.end(), less);
            for (size_t k = 0; k < items.size(); ++k)
                order[g.from + k] = items[k].position;
        }
    });
}

void sortGroups(const std::vector<Group>& groups, std::vector<quint32>& order,
                const std::vector<KeyColumn>& columns, size_t first) {
    switch (columns.size() - first) {
    case 1:
        sortGroupsBy<1>(groups, order, columns, first);
        break;
    case 2:
        sortGroupsBy<2>(groups, order, columns, first);
        break;
    default:
        sortGroupsBy<3>(groups, order, columns, first);
        break;
    }
}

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
// directions), but each value is read once and the work is spread over the
// cores. Keys of few values (names, places) split the records by counting;
// what they leave tied is sorted by comparison in small groups.
std::vector<quint32> Zelvobase::sortedPositions() {
    ZelvobaseOperation op(*this);
    const qint64 n = sel.count();
    std::vector<quint32> order(static_cast<size_t>(n));
    const recordscan::Pieces pieces(n);
    parallel::run(pieces.count(), [&](int p) {
        for (qint64 q = pieces.from(p) - 1; q < pieces.to(p); ++q)
            order[size_t(q)] = quint32(q);
    });
    if (n >= 2) {
        static const Record none;
        auto recordAt = [&](size_t p) -> const Record& {
            const qint64 s = sel[qint64(p) + 1];
            return record.inRange(s) && record[s] ? *record[s] : none;
        };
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
            auto valueAt = [&](size_t p) { return recordAt(p).value(k); };
            switch (fieldTypeOf(col.typeCode)) {
            case FieldType::Text:
            case FieldType::Boolean:
                col.dense = true;
                col.rank = textRanks(size_t(n), valueAt, &col.ranks);
                break;
            case FieldType::Number:
                col.wide.resize(size_t(n));
                parallel::run(pieces.count(), [&](int p) {
                    const zvalues::NumberReader reader;
                    for (qint64 q = pieces.from(p) - 1; q < pieces.to(p); ++q)
                        col.wide[size_t(q)] = orderedBits(reader.read(valueAt(size_t(q))));
                });
                break;
            case FieldType::Date: {
                // Dates first by day, then the values that are no date by
                // text; only those need ranking.
                col.wide.resize(size_t(n));
                std::vector<std::vector<quint32>> notDates(size_t(pieces.count()));
                parallel::run(pieces.count(), [&](int p) {
                    for (qint64 q = pieces.from(p) - 1; q < pieces.to(p); ++q) {
                        const zvalues::DateKey d = zvalues::sortDateKey(valueAt(size_t(q)), parser);
                        if (d.isDate)
                            col.wide[size_t(q)] = quint64(d.day) + (quint64(1) << 62);
                        else
                            notDates[size_t(p)].push_back(quint32(q));
                    }
                });
                std::vector<quint32> notDateAt;
                for (const auto& part : notDates)
                    notDateAt.insert(notDateAt.end(), part.begin(), part.end());
                quint32 ranks = 0;
                const std::vector<quint32> rank = textRanks(
                    notDateAt.size(), [&](size_t i) { return valueAt(notDateAt[i]); }, &ranks);
                for (size_t q = 0; q < rank.size(); ++q)
                    col.wide[notDateAt[q]] = (quint64(1) << 63) + rank[q];
                break;
            }
            default:
                col.unknown = true;
                col.dense = true;
                col.ranks = 1;
                col.rank.assign(size_t(n), 0);
                break;
            }
            if (!sortAscending) col.turn();
            return col;
        };
        // One key after the other, each spread over the cores.
        std::vector<KeyColumn> columns;
        columns.reserve(keys.size());
        for (qint64 k : keys)
            columns.push_back(makeColumn(k));

        std::vector<quint32> spare(static_cast<size_t>(n));
        std::vector<Group> groups{{0, size_t(n)}};
        size_t key = 0;
        // Counting pays while a key has fewer ranks than its groups have
        // positions; a counting sort keeps each rank's order, the order so far.
        for (; key < columns.size() && !groups.empty(); ++key) {
            const KeyColumn& col = columns[key];
            if (!col.dense) break;
            size_t largest = 0;
            for (const Group& g : groups)
                largest = std::max(largest, g.to - g.from);
            if (col.ranks > largest) break;
            groups = splitByRank(groups, order, spare, col);
        }
        if (key < columns.size() && !groups.empty()) sortGroups(groups, order, columns, key);

        // A pairwise sort compares every pair of neighbours of the result, so
        // it reaches a key of an unknown type exactly when two neighbours tie
        // on all keys before it.
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].unknown) continue;
            for (size_t p = 0; p + 1 < order.size(); ++p) {
                const size_t a = order[p], b = order[p + 1];
                bool tie = true;
                for (size_t e = 0; e < c && tie; ++e) tie = columns[e].at(a) == columns[e].at(b);
                if (tie) {
                    reportOnce(unknownTypeMessage(columns[c].typeCode));
                    break;
                }
            }
        }
    }
    return order;
}

void Zelvobase::zd_sort() {
    ZelvobaseOperation op(*this);
    const qint64 n = sel.count();
    if (n >= 2) {
        const std::vector<quint32> order = sortedPositions();
        // The record numbers as they stood, then in their new places.
        const recordscan::Pieces pieces(n);
        std::vector<quint32> spare(static_cast<size_t>(n));
        std::vector<qint64>& shown = sel.raw();
        parallel::run(pieces.count(), [&](int p) {
            for (qint64 q = pieces.from(p); q <= pieces.to(p); ++q)
                spare[size_t(q - 1)] = quint32(shown[size_t(q)]);
        });
        parallel::run(pieces.count(), [&](int p) {
            for (qint64 q = pieces.from(p); q <= pieces.to(p); ++q)
                shown[size_t(q)] = qint64(spare[order[size_t(q - 1)]]);
        });
    }
    cr = 0;
}
