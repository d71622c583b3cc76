#include "entry/entrycore.h"

#include "model/parallel.h"
#include "model/values.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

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

namespace {

// Rows a scrolled window shows: those whose field top t = 25k + 10 (k rows
// below the first) keeps t < H - 55.
qint64 scrolledRows(qint64 height) {
    const qint64 room = height - 55 - kFieldOffset;
    return room <= 0 ? 0 : (room + kRowPitch - 1) / kRowPitch;
}

} // namespace

qint64 RowPlan::firstInView() const {
    return scrollBar ? std::min(value, fields) : 0;
}

qint64 RowPlan::endOfView() const {
    return scrollBar ? std::min(fields, value + scrolledRows(height)) : fields;
}

qint64 RowPlan::pageRows() const {
    return std::max<qint64>(scrolledRows(height), 1);
}

qint64 RowPlan::valueShowing(qint64 row) const {
    if (!scrollBar || row < 0 || row >= fields) return value;
    qint64 v = value;
    if (row < v)
        v = row;
    else if (const qint64 shown = scrolledRows(height); row >= v + shown)
        v = row - std::max<qint64>(shown, 1) + 1;
    return std::clamp<qint64>(v, 0, maximum);
}

int wheelRows(int& accumulator, int angleDeltaY, int rowsPerStep) {
    // A turn back the other way starts afresh rather than first undoing the rest.
    if ((accumulator > 0 && angleDeltaY < 0) || (accumulator < 0 && angleDeltaY > 0))
        accumulator = 0;
    accumulator += angleDeltaY;
    const int steps = accumulator / 120;
    accumulator -= steps * 120;
    // A desktop set to huge steps scrolls to the end, no further.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    return int(std::clamp<qint64>(-qint64(steps) * std::max(rowsPerStep, 1), -limit, limit));
}

Qt::CheckState checkStateOf(QStringView value) {
    const std::optional<bool> b = zvalues::booleanValue(value);
    return !b ? Qt::PartiallyChecked : *b ? Qt::Checked : Qt::Unchecked;
}

QString newRecordValue(FieldType type) {
    return type == FieldType::Boolean ? QStringLiteral("no") : QString();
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

// Whether a value may begin with key (folded) by its first character alone:
// most values do not, and are passed over without folding them.
bool mayBeginWith(ValueView v, QStringView key) {
    if (v.isEmpty()) return false;
    const char16_t c = v.at(0).unicode();
    if (c >= 0x80) return true;
    return char16_t(c >= u'A' && c <= u'Z' ? c + 32 : c) == key.at(0).unicode();
}

// The first of the records that begin with key, in the list's order; a piece's share.
struct Proposal {
    qint64 record = 0;
    QString key;
};

} // namespace

qint64 PopupCompletion::propose(const Zelvobase& db, qint64 field, QStringView typed) {
    QString buffer;
    const QString key = folded(typed, buffer).toString();
    if (key.isEmpty()) return 0;
    const bool narrow = !key_.isEmpty() && field == field_ && key.startsWith(key_);
    const qint64 count = narrow ? qint64(matches_.size()) : db.record.count();
    const auto recordAt = [&](qint64 i) { return narrow ? qint64(matches_[size_t(i)]) : i + 1; };
    const int pieces = parallel::piecesFor(count, 8192);
    const auto shares = size_t(pieces);
    std::vector<std::vector<quint32>> found(shares);
    std::vector<Proposal> best(shares);
    parallel::run(pieces, [&](int p) {
        QString own;
        std::vector<quint32>& out = found[size_t(p)];
        Proposal& first = best[size_t(p)];
        const qint64 to = parallel::first(count, pieces, p + 1);
        for (qint64 i = parallel::first(count, pieces, p); i < to; ++i) {
            const qint64 nr = recordAt(i);
            if (i + 8 < to)
                if (const Record* ahead = db.record[recordAt(i + 8)].get()) ahead->prefetch();
            const Record* r = db.record[nr].get();
            const ValueView v = r ? r->value(field) : ValueView();
            if (!mayBeginWith(v, key)) continue;
            const QStringView k = folded(v, own);
            if (!k.startsWith(key)) continue;
            out.push_back(quint32(nr));
            // Equal keys: the first record spells the row.
            if (first.record == 0 || lessThan(k, first.key)) {
                first.record = nr;
                first.key = k.toString();
            }
        }
    });
    matches_.clear();
    for (const auto& f : found)
        matches_.insert(matches_.end(), f.begin(), f.end());
    matches_.shrink_to_fit();
    field_ = field;
    key_ = key;
    const Proposal* winner = nullptr;
    for (const Proposal& b : best)
        if (b.record && (!winner || lessThan(b.key, winner->key))) winner = &b;
    return winner ? winner->record : 0;
}

void PopupCompletion::forget() {
    key_.clear();
    matches_ = {};
}

namespace {

constexpr qint64 kEagerPopupRecords = 50000;
qint64 eagerRecords = kEagerPopupRecords;

} // namespace

qint64 eagerPopupRecords() {
    return eagerRecords;
}

void setEagerPopupRecords(qint64 n) {
    eagerRecords = n < 0 ? kEagerPopupRecords : n;
}

} // namespace entry
