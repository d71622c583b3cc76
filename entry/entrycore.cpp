#include "entry/entrycore.h"

#include "model/parallel.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace entry {

RowPlan planRows(qint64 fields, qint64 height, qint64 scrollValue) {
    RowPlan p;
    p.fields = std::max<qint64>(fields, 0);
    p.height = height;
    p.fit = (height - 50) / kRowPitch;
    const qint64 hidden = p.fields - p.fit;
    if (hidden >= 1) {
        p.scrollBar = true;
        p.maximum = hidden;
        p.value = std::clamp<qint64>(scrollValue, 0, hidden);
    }
    return p;
}

bool RowPlan::inView(qint64 row) const {
    if (row < 0 || row >= fields) return false;
    if (!scrollBar) return true;
    const qint64 t = fieldTop(row);
    return 0 < t && t < height - 55;
}

qint64 RowPlan::rowsInView() const {
    qint64 n = 0;
    for (qint64 i = 0; i < fields; ++i)
        n += inView(i);
    return n;
}

int wheelRows(int& accumulator, int angleDeltaY) {
    // A turn back the other way starts afresh rather than first undoing the rest.
    if ((accumulator > 0 && angleDeltaY < 0) || (accumulator < 0 && angleDeltaY > 0))
        accumulator = 0;
    accumulator += angleDeltaY;
    const int steps = accumulator / 120;
    accumulator -= steps * 120;
    return -steps;
}

bool isTrue(QStringView value) {
    return value.compare(u"true", Qt::CaseInsensitive) == 0 ||
           value.compare(u"yes", Qt::CaseInsensitive) == 0 || value == u"1";
}

namespace {

// Case folding of a value into buffer; most values are ASCII, which needs no
// table lookups and no allocation once the buffer has grown.
QStringView folded(QStringView v, QString& buffer) {
    const char16_t* s = v.utf16();
    const qsizetype n = v.size();
    qsizetype i = 0;
    bool same = true;
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 0x80) break;
        if (c >= u'A' && c <= u'Z') same = false;
    }
    if (i < n) {
        buffer = v.toString().toCaseFolded();
        return buffer;
    }
    if (same) return v;
    buffer.resize(n);
    char16_t* d = reinterpret_cast<char16_t*>(buffer.data());
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = s[k];
        d[k] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    return buffer;
}

QStringView folded(ValueView v, QString& buffer) {
    if (!v.isLatin1()) return folded(v.utf16(), buffer);
    const QLatin1StringView s = v.latin1();
    buffer.resize(s.size());
    char16_t* d = reinterpret_cast<char16_t*>(buffer.data());
    bool ascii = true;
    for (qsizetype k = 0; k < s.size(); ++k) {
        const char16_t c = uchar(s.data()[k]);
        if (c >= 0x80) ascii = false;
        d[k] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    // ASCII folds to lower case; the rest is Qt's.
    if (!ascii) buffer = buffer.toCaseFolded();
    return buffer;
}

// Code-unit order, as QString's operator< gives, inline: most values are
// short, and the sort compares them some million times.
bool lessThan(QStringView a, QStringView b) {
    const std::u16string_view x(reinterpret_cast<const char16_t*>(a.data()), size_t(a.size()));
    const std::u16string_view y(reinterpret_cast<const char16_t*>(b.data()), size_t(b.size()));
    return x < y;
}

// Copies of the distinct keys, side by side: the sort then reads a small
// block of memory instead of the records' values scattered over the heap.
// Chunks never move, so views into them stay valid.
class KeyArena {
public:
    QStringView store(QStringView key) {
        const size_t n = size_t(key.size());
        if (chunks_.empty() || used_ + n > size_) {
            size_ = std::max<size_t>(n, 32768);
            chunks_.push_back(std::make_unique<char16_t[]>(size_));
            used_ = 0;
        }
        char16_t* d = chunks_.back().get() + used_;
        std::copy_n(reinterpret_cast<const char16_t*>(key.data()), n, d);
        used_ += n;
        return QStringView(d, qsizetype(n));
    }

private:
    std::vector<std::unique_ptr<char16_t[]>> chunks_;
    size_t used_ = 0, size_ = 0;
};

// The first four code units, so that most comparisons need not read the keys.
quint64 prefixOf(QStringView k) {
    quint64 p = 0;
    for (qsizetype i = 0; i < 4; ++i)
        p = (p << 16) | (i < k.size() ? k[i].unicode() : 0u);
    return p;
}

// One popup list in the making.
class PopupBuilder {
public:
    void add(qint64 record, ValueView value) {
        if (value.isEmpty()) return;
        const QStringView key = folded(value, buffer_);
        if (seen_.contains(key)) return;
        const QStringView kept = arena_.store(key);
        seen_.insert(kept);
        entries_.push_back({prefixOf(kept), kept, record});
    }
    PopupValues finish() {
        seen_ = {};
        // Folded keys compare as the values do with letter case ignored; the
        // keys are distinct, so no two rows tie.
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
            return lessThan(a.key, b.key);
        });
        PopupValues out;
        out.records.reserve(entries_.size());
        for (const Entry& e : entries_)
            out.records.push_back(e.record);
        return out;
    }

private:
    struct Entry {
        quint64 prefix;
        QStringView key; // folded, in the arena
        qint64 record;
    };
    std::vector<Entry> entries_;
    KeyArena arena_;
    QSet<QStringView> seen_;
    QString buffer_;
};

} // namespace

PopupValues popupValues(qint64 recordCount, const std::function<ValueView(qint64)>& valueOf,
                        const QString* current) {
    PopupBuilder b;
    for (qint64 r = 1; r <= recordCount; ++r)
        b.add(r, valueOf(r));
    PopupValues out = b.finish();
    if (current) out.current = popupRow(out, valueOf, ValueView(*current));
    return out;
}

std::vector<PopupValues> popupValues(qint64 recordCount, qsizetype lists,
                                     const std::function<void(qint64, ValueView*)>& valuesOf) {
    std::vector<PopupBuilder> builders(size_t(std::max<qsizetype>(lists, 0)));
    std::vector<ValueView> values(builders.size());
    for (qint64 r = 1; r <= recordCount && !builders.empty(); ++r) {
        valuesOf(r, values.data());
        for (size_t i = 0; i < builders.size(); ++i)
            builders[i].add(r, values[i]);
    }
    std::vector<PopupValues> out;
    out.reserve(builders.size());
    for (PopupBuilder& b : builders)
        out.push_back(b.finish());
    return out;
}

qint64 popupRow(const PopupValues& list, const std::function<ValueView(qint64)>& valueOf,
                ValueView value) {
    if (value.isEmpty()) return 0;
    QString buffer, other;
    const QString key = folded(value, buffer).toString();
    // Rows are sorted by their folded text: a binary search, folding as it goes.
    auto it = std::lower_bound(
        list.records.begin(), list.records.end(), key,
        [&](qint64 r, const QString& k) { return lessThan(folded(valueOf(r), other), k); });
    if (it != list.records.end() && folded(valueOf(*it), other) == QStringView(key))
        return qint64(it - list.records.begin()) + 1;
    // A value the list lacks (it is built from every record, so only an
    // inconsistent caller gets here) ends on the last row, as a walk would.
    return qint64(list.records.size());
}

namespace {

// A short hash of a folded value.
quint16 spellingHash(QStringView key) {
    quint64 h = 0x9e3779b97f4a7c15ULL ^ quint64(key.size());
    for (QChar c : key)
        h = (h ^ c.unicode()) * 0xff51afd7ed558ccdULL;
    return quint16((h ^ (h >> 32)) >> 16);
}

// The first index in hashes[0..n) holding h, or n.
qsizetype findHash(const quint16* hashes, qsizetype n, quint16 h, qsizetype from) {
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(h));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hashes + i));
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted)));
        if (mask) return i + qsizetype(std::countr_zero(mask)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (hashes[i] == h) return i;
    return n;
}

constexpr qint64 kEagerPopupRecords = 50000;
qint64 eagerRecords = kEagerPopupRecords;

} // namespace

qint64 eagerPopupRecords() {
    return eagerRecords;
}

void setEagerPopupRecords(qint64 n) {
    eagerRecords = n < 0 ? kEagerPopupRecords : n;
}

qsizetype PopupSpellings::slot(qint64 field) const {
    const auto it = std::find(fields_.begin(), fields_.end(), field);
    return it == fields_.end() ? -1 : qsizetype(it - fields_.begin());
}

void PopupSpellings::build(const Zelvobase& db, const std::vector<qint64>& fields) {
    fields_ = fields;
    const qint64 n = db.record.count();
    hashes_.resize(fields_.size());
    for (auto& h : hashes_)
        h.resize(size_t(n));
    const int pieces = parallel::piecesFor(n, 8192);
    parallel::run(pieces, [&](int p) {
        QString buffer;
        const qint64 to = parallel::first(n, pieces, p + 1);
        for (qint64 i = parallel::first(n, pieces, p); i < to; ++i) {
            const Record* r = db.record[i + 1].get();
            if (i + 8 < to)
                if (const Record* ahead = db.record[i + 9].get()) ahead->prefetch();
            for (size_t f = 0; f < fields_.size(); ++f)
                hashes_[f][size_t(i)] =
                    spellingHash(folded(r ? r->value(fields_[f]) : ValueView(), buffer));
        }
    });
}

void PopupSpellings::update(const Zelvobase& db, qint64 number) {
    if (!db.record.inRange(number)) return;
    QString buffer;
    const Record* r = db.record[number].get();
    for (size_t f = 0; f < fields_.size(); ++f)
        if (size_t(number) <= hashes_[f].size())
            hashes_[f][size_t(number - 1)] =
                spellingHash(folded(r ? r->value(fields_[f]) : ValueView(), buffer));
}

qint64 PopupSpellings::firstHolder(const Zelvobase& db, qint64 field, ValueView value,
                                   qint64 before) const {
    if (value.isEmpty()) return 0;
    const qsizetype s = slot(field);
    if (s < 0) return searchHolder(db, field, value, before);
    const std::vector<quint16>& hashes = hashes_[size_t(s)];
    const qsizetype n = std::min<qsizetype>(qsizetype(hashes.size()), before - 1);
    QString buffer, other;
    const QString key = folded(value, buffer).toString();
    const quint16 h = spellingHash(key);
    for (qsizetype i = findHash(hashes.data(), n, h, 0); i < n;
         i = findHash(hashes.data(), n, h, i + 1)) {
        const Record* r = db.record.inRange(i + 1) ? db.record[i + 1].get() : nullptr;
        if (r && folded(r->value(field), other) == QStringView(key)) return i + 1;
    }
    return 0;
}

qint64 PopupSpellings::searchHolder(const Zelvobase& db, qint64 field, ValueView value,
                                    qint64 before) {
    QString buffer;
    const QString key = folded(value, buffer).toString();
    const qint64 last = std::min<qint64>(before - 1, db.record.count());
    auto holds = [&](qint64 i, QString& other) {
        const Record* r = db.record[i].get();
        return r && folded(r->value(field), other) == QStringView(key);
    };
    // A value used often is met soon: the first records are looked at here,
    // the rest in pieces, each piece stopping at its first find or once a
    // piece before it has found one.
    const qint64 kFirst = parallel::pieceMinimum(4096);
    for (qint64 i = 1; i <= std::min(last, kFirst); ++i)
        if (holds(i, buffer)) return i;
    const qint64 rest = last - kFirst;
    if (rest <= 0) return 0;
    const int pieces = parallel::piecesFor(rest, 8192);
    std::atomic<qint64> found{std::numeric_limits<qint64>::max()};
    parallel::run(pieces, [&](int p) {
        QString other;
        const qint64 from = kFirst + 1 + parallel::first(rest, pieces, p);
        const qint64 to = kFirst + parallel::first(rest, pieces, p + 1);
        for (qint64 i = from; i <= to; ++i) {
            if ((i & 255) == 0 && found.load(std::memory_order_relaxed) < from) return;
            if (i + 8 <= to)
                if (const Record* ahead = db.record[i + 8].get()) ahead->prefetch();
            if (holds(i, other)) {
                qint64 seen = found.load(std::memory_order_relaxed);
                while (i < seen && !found.compare_exchange_weak(seen, i)) {
                }
                return;
            }
        }
    });
    const qint64 first = found.load();
    return first == std::numeric_limits<qint64>::max() ? 0 : first;
}

qint64 PopupSpellings::memory() const {
    qint64 bytes = 0;
    for (const auto& h : hashes_)
        bytes += qint64(h.capacity() * sizeof(quint16));
    return bytes;
}

} // namespace entry
