#include "model/record.h"

#include "model/zelvobase.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <type_traits>

namespace {

// Offsets are at most 32 bits: a record holds at most this many characters in
// all, and more is cut off rather than wrapped.
constexpr qint64 kMaxChars = std::numeric_limits<quint32>::max();
constexpr qint64 kMaxValues = std::numeric_limits<quint32>::max() / 8;

// The width of a record's end offsets for chars characters in all.
quint8 endBytesFor(qint64 chars) {
    return chars <= 0xFF ? 1 : chars <= 0xFFFF ? 2 : 4;
}

// Whether every character is below 256.
bool fitsLatin1(const char16_t* p, qsizetype n) {
    return (unitBits(p, n * 2) & 0xFF00FF00FF00FF00ULL) == 0;
}

bool fitsLatin1(ValueView v) {
    return v.isLatin1() || fitsLatin1(v.utf16().utf16(), v.size());
}

// len characters of v, from its character `from`, as characters of dest's form.
void putChars(char* dest, bool wide, ValueView v, qsizetype from, qsizetype len) {
    if (len <= 0) return;
    if (v.isLatin1()) {
        const char* s = v.latin1().data() + from;
        if (!wide) {
            std::memcpy(dest, s, size_t(len));
        } else {
            char16_t* d = reinterpret_cast<char16_t*>(dest);
            for (qsizetype k = 0; k < len; ++k)
                d[k] = uchar(s[k]);
        }
    } else {
        const char16_t* s = v.utf16().utf16() + from;
        if (wide) {
            std::memcpy(dest, s, size_t(len) * 2);
        } else {
            for (qsizetype k = 0; k < len; ++k)
                dest[k] = char(s[k]);
        }
    }
}

// f(ends) with a record's ends as an array of their width: a loop over them
// then keeps its pointer and width in registers.
template <class F> void withEnds(void* buf, quint8 endBytes, F&& f) {
    switch (endBytes) {
    case 1:
        f(static_cast<quint8*>(buf));
        break;
    case 2:
        f(static_cast<quint16*>(buf));
        break;
    default:
        f(static_cast<quint32*>(buf));
        break;
    }
}

void* heapAllocate(size_t bytes) {
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

// Bulk blocks of 2 MB, aligned to their size so that
// any allocation finds its block's header by masking its address. A block
// counts its live allocations (and the allocator's hold while it is the one
// being filled); space freed inside a block is reused only with the block.
constexpr size_t kBlockSize = size_t(2) << 20;
constexpr size_t kLargestInBlock = size_t(64) << 10;
constexpr size_t kBlockHeader = 64;

struct Block {
    std::atomic<qint64> refs{1};
};

void dropBlock(Block* b) {
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~Block();
        std::free(b);
    }
}

class BulkAllocator {
public:
    ~BulkAllocator() {
        if (block_) dropBlock(block_);
    }
    // nullptr when the size is better served by the heap. align is a power of
    // two up to 8.
    void* take(size_t bytes, size_t align = 8) {
        if (bytes > kLargestInBlock) return nullptr;
        const size_t skip = size_t(-reinterpret_cast<quintptr>(next_)) & (align - 1);
        if (!block_ || size_t(end_ - next_) < bytes + skip)
            refill();
        else
            next_ += skip;
        void* p = next_;
        next_ += bytes;
        block_->refs.fetch_add(1, std::memory_order_relaxed);
        return p;
    }

private:
    Block* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;

    void refill() {
        void* mem = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!mem) throw std::bad_alloc();
        if (block_) dropBlock(block_);
        block_ = new (mem) Block;
        next_ = static_cast<char*>(mem) + kBlockHeader;
        end_ = static_cast<char*>(mem) + kBlockSize;
    }
};

// Records and their values in separate blocks: a pass over many records that
// reads only their highlight or their buffer pointer then touches few lines.
// Each thread that makes records fills blocks of its own. No huge pages: a
// block a thread leaves half filled would take its whole size, and on a busy
// machine the kernel's search for a free huge page cost more than it saved.
thread_local BulkAllocator recordBlocks;
thread_local BulkAllocator valueBlocks;

void freeInBlock(void* p) {
    dropBlock(reinterpret_cast<Block*>(reinterpret_cast<quintptr>(p) & ~quintptr(kBlockSize - 1)));
}

} // namespace

RecordRef newRecord() {
    static_assert(sizeof(Record) <= kLargestInBlock && alignof(Record) <= 8);
    return RecordRef(new (recordBlocks.take(sizeof(Record), alignof(Record))) Record);
}

RecordRef newRecord(const QStringList& values) {
    RecordRef r = newRecord();
    r->setValues(values);
    return r;
}

RecordRef newRecord(const Record& other) {
    RecordRef r = newRecord();
    *r = other;
    return r;
}

void RecordRef::drop() {
    if (p_ && p_->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        p_->~Record();
        // Every record a RecordRef holds was made by newRecord in a block.
        freeInBlock(p_);
    }
    p_ = nullptr;
}

Record::Record(const QStringList& values) {
    setValues(values);
}

Record::Record(const Record& other)
    : selected(other.selected), wide_(other.wide_), endBytes_(other.endBytes_) {
    if (other.n_ == 0) return;
    const size_t bytes = other.bufferBytes();
    buf_ = heapAllocate(bytes);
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
      selected(other.selected), pooled_(std::exchange(other.pooled_, false)),
      wide_(std::exchange(other.wide_, false)), endBytes_(std::exchange(other.endBytes_, 1)),
      spare_(std::exchange(other.spare_, 0)) {}

Record& Record::operator=(Record&& other) noexcept {
    if (this != &other) {
        release(buf_, pooled_);
        buf_ = std::exchange(other.buf_, nullptr);
        n_ = std::exchange(other.n_, 0);
        pooled_ = std::exchange(other.pooled_, false);
        wide_ = std::exchange(other.wide_, false);
        endBytes_ = std::exchange(other.endBytes_, 1);
        spare_ = std::exchange(other.spare_, 0);
        selected = other.selected;
    }
    return *this;
}

Record::~Record() {
    release(buf_, pooled_);
}

void Record::release(void* buf, bool pooled) {
    if (pooled)
        freeInBlock(buf);
    else
        std::free(buf);
}

// Inline: the loops over a record's ends call it once per value.
inline void Record::setEnd(qint64 k, quint32 v) {
    uchar* b = static_cast<uchar*>(buf_);
    switch (endBytes_) {
    case 1:
        b[k] = uchar(v);
        break;
    case 2:
        reinterpret_cast<quint16*>(b)[k] = quint16(v);
        break;
    default:
        reinterpret_cast<quint32*>(b)[k] = v;
        break;
    }
}

void Record::adopt(qint64 n, qint64 chars, bool wide, bool inBulk) {
    // Callers that still read the old values keep them in a record of their own.
    release(buf_, pooled_);
    buf_ = nullptr;
    pooled_ = false;
    spare_ = 0;
    n_ = quint32(n);
    wide_ = wide;
    endBytes_ = endBytesFor(chars);
    if (n > 0) {
        const size_t offset = textOffset();
        const size_t bytes = offset + size_t(chars) * charBytes();
        const size_t align = std::max<size_t>(endBytes_, charBytes());
        if (inBulk) buf_ = valueBlocks.take(bytes, align);
        pooled_ = buf_ != nullptr;
        if (!buf_) buf_ = heapAllocate(bytes);
        // The byte between the ends and UTF-16 characters: records compare bytewise.
        if (offset > size_t(n) * endBytes_) static_cast<char*>(buf_)[offset - 1] = 0;
    }
}

template <class Piece> void Record::rebuild(qint64 count, Piece&& piece) {
    count = std::clamp<qint64>(count, 0, kMaxValues);
    qint64 chars = 0;
    bool wide = false;
    for (qint64 k = 1; k <= count; ++k) {
        const ValueView v = piece(k);
        chars += v.size();
        if (!wide && !fitsLatin1(v)) wide = true;
    }
    chars = std::min(chars, kMaxChars);
    adopt(count, chars, wide);
    char* d = text();
    qint64 at = 0;
    for (qint64 k = 1; k <= count; ++k) {
        const ValueView v = piece(k);
        const qint64 len = std::min<qint64>(v.size(), chars - at);
        putChars(d + at * qint64(charBytes()), wide, v, 0, len);
        at += len;
        setEnd(k - 1, quint32(at));
    }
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
    // The lengths first: the buffers are only as long as their characters.
    if (wide_ == other.wide_ && endBytes_ == other.endBytes_)
        return totalChars() == other.totalChars() &&
               std::memcmp(buf_, other.buf_, bufferBytes()) == 0;
    for (qint64 i = 1; i <= n_; ++i)
        if (value(i) != other.value(i)) return false;
    return true;
}

inline void Record::keepRoom(size_t capacity) {
    spare_ = quint16(std::min<size_t>(capacity - bufferBytes(), 0xFFFF));
}

bool Record::holds(ValueView v) const {
    const char* data =
        v.isLatin1() ? v.latin1().data() : reinterpret_cast<const char*>(v.utf16().utf16());
    const std::less_equal<const char*> le; // defined for unrelated pointers too
    const char* own = static_cast<const char*>(buf_);
    return buf_ && le(own, data) && le(data, own + bufferBytes());
}

void Record::setValue(qint64 i, ValueView v) {
    if (i < 1) return;
    // A value no longer than the old one, or longer by no more than the room
    // at the buffer's end, is written in place when this record's form can
    // hold it: commands that overwrite one field of many records, and their
    // undoing, need no new buffer per record. A view into this record's own
    // buffer takes the rebuild below.
    if (i <= qint64(n_) && !holds(v) && (wide_ || fitsLatin1(v))) {
        const size_t cb = charBytes();
        const quint32 from = i == 1 ? 0 : endAt(i - 2);
        const quint32 to = endAt(i - 1);
        const quint32 total = totalChars();
        const qint64 grow = v.size() - qint64(to - from);
        const size_t cap = capacity();
        if (endsReach(quint64(qint64(total) + grow)) &&
            textOffset() + size_t(qint64(total) + grow) * cb <= cap) {
            char* t = text();
            const quint32 len = quint32(v.size());
            if (grow != 0) {
                std::memmove(t + (from + len) * cb, t + to * cb, size_t(total - to) * cb);
                for (qint64 k = i; k <= qint64(n_); ++k)
                    setEnd(k - 1, quint32(qint64(endAt(k - 1)) + grow));
            }
            putChars(t + from * cb, wide_, v, 0, len);
            keepRoom(cap);
            return;
        }
    }
    const qint64 n = std::max<qint64>(i, n_);
    // A copy: v may point into this record.
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(n, [&](qint64 k) { return k == i ? v : old.value(k); });
}

void Record::insertValue(qint64 i, ValueView v) {
    i = std::clamp<qint64>(i, 1, qint64(n_) + 1);
    if (n_ > 0 && !holds(v) && (wide_ || fitsLatin1(v))) {
        // In place, into the room at the end: the characters after the new
        // value move up by it and by what the new end slot takes, those
        // before it by the slot alone.
        const size_t cb = charBytes();
        const quint32 from = i == 1 ? 0 : endAt(i - 2);
        const quint32 len = quint32(v.size());
        const quint32 total = totalChars();
        const size_t cap = capacity();
        const size_t oldOffset = textOffset();
        ++n_;
        const size_t newOffset = textOffset();
        if (endsReach(quint64(total) + len) && newOffset + size_t(total + len) * cb <= cap) {
            char* b = static_cast<char*>(buf_);
            std::memmove(b + newOffset + (from + len) * cb, b + oldOffset + from * cb,
                         size_t(total - from) * cb);
            std::memmove(b + newOffset, b + oldOffset, size_t(from) * cb);
            putChars(b + newOffset + from * cb, wide_, v, 0, len);
            // The ends from i on move up one slot, each larger by len.
            const qint64 n = n_;
            withEnds(buf_, endBytes_, [&](auto* e) {
                using End = std::remove_reference_t<decltype(*e)>;
                for (qint64 k = n - 1; k >= i; --k)
                    e[k] = End(e[k - 1] + len);
                e[i - 1] = End(from + len);
            });
            if (newOffset > size_t(n_) * endBytes_) b[newOffset - 1] = 0;
            keepRoom(cap);
            return;
        }
        --n_;
    }
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(qint64(old.n_) + 1, [&](qint64 k) {
        return k < i ? old.value(k) : k == i ? v : old.value(k - 1);
    });
}

void Record::removefield(qint64 i) {
    if (i < 1 || i > qint64(n_)) return;
    if (n_ > 1) {
        // In place: the ends close up, and the characters move down over the
        // freed end slot and the removed value. The buffer keeps its size.
        const size_t cb = charBytes();
        const quint32 from = i == 1 ? 0 : endAt(i - 2);
        const quint32 to = endAt(i - 1);
        const quint32 total = totalChars();
        const size_t cap = capacity();
        const char* oldText = text();
        for (qint64 k = i; k < qint64(n_); ++k)
            setEnd(k - 1, endAt(k) - (to - from));
        --n_;
        char* t = text();
        std::memmove(t, oldText, size_t(from) * cb);
        std::memmove(t + from * cb, oldText + to * cb, size_t(total - to) * cb);
        if (wide_ && textOffset() > size_t(n_) * endBytes_) t[-1] = 0;
        keepRoom(cap);
        return;
    }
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

void Record::moveValue(qint64 from, qint64 to) {
    const qint64 n = n_;
    if (from < 1 || to < 1 || n < 1) return;
    if (from > n) {
        if (from < to) return;
        from = n;
    }
    to = std::min(to, n);
    if (from == to) return;
    const size_t cb = charBytes();
    char* t = text();
    auto start = [this](qint64 k) { return k == 1 ? quint32(0) : endAt(k - 2); };
    const qint64 lo = std::min(from, to);
    const qint64 hi = std::max(from, to);
    QVarLengthArray<quint32, 32> len;
    for (qint64 k = lo; k <= hi; ++k)
        len.append(endAt(k - 1) - start(k));
    const size_t a = start(lo) * cb;
    const size_t b = endAt(hi - 1) * cb;
    // The moving value waits aside while the others shift over its place.
    if (from < to) {
        const size_t m = len.front() * cb;
        const QVarLengthArray<char, 512> moving(t + a, t + a + m);
        std::memmove(t + a, t + a + m, b - a - m);
        std::memcpy(t + b - m, moving.data(), m);
        std::rotate(len.begin(), len.begin() + 1, len.end());
    } else {
        const size_t m = len.back() * cb;
        const QVarLengthArray<char, 512> moving(t + b - m, t + b);
        std::memmove(t + a + m, t + a, b - a - m);
        std::memcpy(t + a, moving.data(), m);
        std::rotate(len.begin(), len.end() - 1, len.end());
    }
    quint32 at = start(lo);
    for (qint64 k = lo; k <= hi; ++k) {
        at += len[k - lo];
        setEnd(k - 1, at);
    }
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
    rebuild(values.size(), [&](qint64 k) { return ValueView(values[k - 1]); });
}

void Record::setFromLine(QStringView line, QStringView separator, qint64 minCount) {
    fillFromLine(line, separator, minCount, false);
}

void Record::setFromLineInBulk(QStringView line, QStringView separator, qint64 minCount) {
    fillFromLine(line, separator, minCount, true);
}

void Record::setFromCutsInBulk(QStringView line, const qsizetype* cuts, qsizetype cutCount,
                               qint64 minCount) {
    fillFromCuts(line.utf16(), line.size(), cuts, cutCount, 1, minCount, true);
}

void Record::setFromCutsInBulk(QLatin1StringView line, const qsizetype* cuts, qsizetype cutCount,
                               qint64 minCount) {
    fillFromCuts(line.data(), line.size(), cuts, cutCount, 1, minCount, true);
}

void Record::fillFromLine(QStringView line, QStringView separator, qint64 minCount, bool inBulk) {
    const qsizetype sepSize = separator.size();
    // Where the separators begin, found in one pass, left to right: for a
    // longer separator overlapping occurrences do not count.
    QVarLengthArray<qsizetype, 64> cuts;
    if (sepSize == 1) {
        const char16_t sep = separator.front().unicode();
        const char16_t* p = line.utf16();
        for (qsizetype i = 0, n = line.size(); i < n; ++i)
            if (p[i] == sep) cuts.append(i);
    } else if (sepSize > 1) {
        for (qsizetype at = 0; (at = line.indexOf(separator, at)) >= 0; at += sepSize)
            cuts.append(at);
    }
    fillFromCuts(line.utf16(), line.size(), cuts.constData(), cuts.size(), sepSize, minCount,
                 inBulk);
}

template <class Char>
void Record::fillFromCuts(const Char* line, qsizetype lineSize, const qsizetype* cuts,
                          qsizetype cutCount, qsizetype sepSize, qint64 minCount, bool inBulk) {
    // The line may be one of this record's own values.
    const Record old = std::move(*this);
    selected = old.selected;
    const qint64 pieces = qint64(cutCount) + 1;
    const qint64 count = std::clamp<qint64>(std::max(pieces, minCount), 0, kMaxValues);
    const qint64 chars = std::min<qint64>(lineSize - (pieces - 1) * sepSize, kMaxChars);
    bool wide = false;
    if constexpr (sizeof(Char) == 2) wide = !fitsLatin1(line, lineSize);
    adopt(count, chars, wide, inBulk);
    char* d = text();
    const size_t cb = charBytes();
    qint64 at = 0, k = 0;
    qsizetype from = 0;
    auto put = [&](qsizetype start, qsizetype len) {
        len = std::min<qint64>(len, chars - at);
        if constexpr (sizeof(Char) == 1)
            putChars(d + at, false, QLatin1StringView(line + start, len), 0, len);
        else
            putChars(d + at * cb, wide, QStringView(line + start, len), 0, len);
        at += len;
        setEnd(k++, quint32(at));
    };
    for (qsizetype c = 0; c < cutCount && k + 1 < count; ++c) {
        put(from, cuts[c] - from);
        from = cuts[c] + sepSize;
    }
    if (k < count) put(from, lineSize - from);
    while (k < count)
        setEnd(k++, quint32(at));
}

void Record::init(const Zelvobase& database) {
    resize(count() + database.fieldName.count());
    selected = false;
}

void Record::clone(const Record& other) {
    *this = other;
}
