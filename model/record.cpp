#include "model/record.h"

#include "model/zelvobase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Offsets are 32 bits: a record holds at most this many characters in all,
// and more is cut off rather than wrapped.
constexpr qint64 kMaxChars = std::numeric_limits<quint32>::max();
constexpr qint64 kMaxValues = std::numeric_limits<quint32>::max() / 8;

void* allocate(size_t bytes) {
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

Record::Record(const QStringList& values) {
    setValues(values);
}

Record::Record(const Record& other) : selected(other.selected) {
    if (other.n_ == 0) return;
    const size_t bytes = size_t(other.n_) * sizeof(quint32) + size_t(other.totalChars()) * 2;
    buf_ = allocate(bytes);
    std::memcpy(buf_, other.buf_, bytes);
    n_ = other.n_;
}

Record& Record::operator=(const Record& other) {
    if (this != &other) {
        Record copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Record::Record(Record&& other) noexcept
    : buf_(std::exchange(other.buf_, nullptr)), n_(std::exchange(other.n_, 0)),
      selected(other.selected) {}

Record& Record::operator=(Record&& other) noexcept {
    if (this != &other) {
        std::free(buf_);
        buf_ = std::exchange(other.buf_, nullptr);
        n_ = std::exchange(other.n_, 0);
        selected = other.selected;
    }
    return *this;
}

Record::~Record() {
    std::free(buf_);
}

void* Record::adopt(qint64 n, qint64 chars) {
    void* old = buf_;
    buf_ = n > 0 ? allocate(size_t(n) * sizeof(quint32) + size_t(chars) * 2) : nullptr;
    n_ = quint32(n);
    return old;
}

template <class Piece> void Record::rebuild(qint64 count, Piece&& piece) {
    count = std::clamp<qint64>(count, 0, kMaxValues);
    qint64 chars = 0;
    for (qint64 k = 1; k <= count; ++k)
        chars += piece(k).size();
    chars = std::min(chars, kMaxChars);
    void* old = adopt(count, chars);
    // piece() may read the old buffer: it is freed only after the copy.
    quint32* ends = this->ends();
    char16_t* d = text();
    qint64 at = 0;
    for (qint64 k = 1; k <= count; ++k) {
        const QStringView v = piece(k);
        const qint64 len = std::min<qint64>(v.size(), chars - at);
        if (len > 0) std::memcpy(d + at, v.utf16(), size_t(len) * 2);
        at += len;
        ends[k - 1] = quint32(at);
    }
    std::free(old);
}

QStringList Record::values() const {
    QStringList out;
    out.reserve(n_);
    for (qint64 i = 1; i <= n_; ++i)
        out.append(valueString(i));
    return out;
}

bool Record::sameValues(const Record& other) const {
    if (n_ != other.n_) return false;
    if (n_ == 0) return true;
    return std::memcmp(buf_, other.buf_, size_t(n_) * sizeof(quint32) + size_t(totalChars()) * 2) ==
           0;
}

void Record::setValue(qint64 i, QStringView v) {
    if (i < 1) return;
    const qint64 n = std::max<qint64>(i, n_);
    // A copy: v may point into this record.
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(n, [&](qint64 k) { return k == i ? v : old.value(k); });
}

void Record::insertValue(qint64 i, QStringView v) {
    i = std::clamp<qint64>(i, 1, qint64(n_) + 1);
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(qint64(old.n_) + 1, [&](qint64 k) {
        return k < i ? old.value(k) : k == i ? v : old.value(k - 1);
    });
}

void Record::removefield(qint64 i) {
    if (i < 1 || i > qint64(n_)) return;
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(qint64(old.n_) - 1, [&](qint64 k) { return old.value(k < i ? k : k + 1); });
}

void Record::swapValues(qint64 a, qint64 b) {
    if (a == b || a < 1 || b < 1 || a > qint64(n_) || b > qint64(n_)) return;
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(old.n_, [&](qint64 k) { return old.value(k == a ? b : k == b ? a : k); });
}

void Record::resize(qint64 n) {
    n = std::max<qint64>(n, 0);
    if (n == qint64(n_)) return;
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(n, [&](qint64 k) { return old.value(k); });
}

void Record::setValues(const QStringList& values) {
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(values.size(), [&](qint64 k) { return QStringView(values[k - 1]); });
}

void Record::setFromLine(QStringView line, QStringView separator, qint64 minCount) {
    const qsizetype sepSize = separator.size();
    qint64 pieces = 1;
    if (sepSize == 1) {
        pieces += line.count(separator.front());
    } else if (sepSize > 1) {
        // Cut where each separator begins, left to right: overlaps do not count.
        for (qsizetype at = 0; (at = line.indexOf(separator, at)) >= 0; at += sepSize)
            ++pieces;
    }
    const qint64 count = std::clamp<qint64>(std::max(pieces, minCount), 0, kMaxValues);
    const qint64 chars = std::min<qint64>(line.size() - (pieces - 1) * sepSize, kMaxChars);
    void* old = adopt(count, chars);
    std::free(old);
    quint32* ends = this->ends();
    char16_t* d = text();
    qint64 at = 0, k = 0;
    qsizetype from = 0;
    auto put = [&](qsizetype start, qsizetype len) {
        len = std::min<qint64>(len, chars - at);
        if (len > 0) std::memcpy(d + at, line.utf16() + start, size_t(len) * 2);
        at += len;
        ends[k++] = quint32(at);
    };
    if (sepSize == 1) {
        const QChar sep = separator.front();
        for (qsizetype to; k + 1 < count && (to = line.indexOf(sep, from)) >= 0; from = to + 1)
            put(from, to - from);
    } else if (sepSize > 1) {
        for (qsizetype to; k + 1 < count && (to = line.indexOf(separator, from)) >= 0;
             from = to + sepSize)
            put(from, to - from);
    }
    if (k < count) put(from, line.size() - from);
    while (k < count)
        ends[k++] = quint32(at);
}

void Record::init(const Zelvobase& database) {
    resize(count() + database.fieldName.count());
    selected = false;
}

void Record::clone(const Record& other) {
    *this = other;
}
