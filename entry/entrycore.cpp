#include "entry/entrycore.h"

#include <QHash>

#include <algorithm>
#include <deque>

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

} // namespace

PopupValues popupValues(qint64 recordCount, const std::function<QStringView(qint64)>& valueOf,
                        const QString* current) {
    struct Entry {
        QStringView key; // folded; into a record's value or into owned
        qint64 record;
    };
    std::vector<Entry> entries;
    // Folded keys that differ from the record's own text live here; a deque
    // never moves its strings, so views into them stay valid.
    std::deque<QString> owned;
    QHash<QStringView, qsizetype> seen;
    QString buffer;
    for (qint64 r = 1; r <= recordCount; ++r) {
        const QStringView v = valueOf(r);
        if (v.isEmpty()) continue;
        QStringView key = folded(v, buffer);
        if (seen.contains(key)) continue;
        if (key.data() != v.data()) {
            owned.push_back(key.toString());
            key = owned.back();
        }
        seen.insert(key, qsizetype(entries.size()));
        entries.push_back({key, r});
    }
    seen = {};
    // Folded keys compare as the values do with letter case ignored; the keys
    // are distinct, so no two rows tie.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });

    PopupValues out;
    out.records.reserve(entries.size());
    for (const Entry& e : entries)
        out.records.push_back(e.record);
    if (current && !current->isEmpty()) {
        const QStringView key = folded(*current, buffer);
        auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                   [](const Entry& e, QStringView k) { return e.key < k; });
        // A value the list lacks (it is built from every record, so only an
        // inconsistent caller gets here) ends on the last row, as a walk would.
        out.current = (it != entries.end() && it->key == key) ? qint64(it - entries.begin()) + 1
                                                              : qint64(entries.size());
    }
    return out;
}

} // namespace entry
