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

#include <sys/mman.h>

namespace {

// Offsets are 32 bits: a record holds at most this many characters in all,
// and more is cut off rather than wrapped.
constexpr qint64 kMaxChars = std::numeric_limits<quint32>::max();
constexpr qint64 kMaxValues = std::numeric_limits<quint32>::max() / 8;

void* heapAllocate(size_t bytes) {
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

// Bulk blocks: one transparent huge page each, aligned to its size so that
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
    explicit BulkAllocator(bool hugePages) : hugePages_(hugePages) {}
    ~BulkAllocator() {
        if (block_) dropBlock(block_);
    }
    // nullptr when the size is better served by the heap.
    void* take(size_t bytes) {
        bytes = (bytes + 7) & ~size_t(7);
        if (bytes > kLargestInBlock) return nullptr;
        if (!block_ || size_t(end_ - next_) < bytes) refill();
        void* p = next_;
        next_ += bytes;
        block_->refs.fetch_add(1, std::memory_order_relaxed);
        return p;
    }

private:
    bool hugePages_;
    Block* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;

    void refill() {
        void* mem = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!mem) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        if (hugePages_) madvise(mem, kBlockSize, MADV_HUGEPAGE);
#endif
        if (block_) dropBlock(block_);
        block_ = new (mem) Block;
        next_ = static_cast<char*>(mem) + kBlockHeader;
        end_ = static_cast<char*>(mem) + kBlockSize;
    }
};

// Records and their values in separate blocks: a pass over many records that
// reads only their highlight or their buffer pointer then touches few lines.
// Values take most of the memory and get huge pages; a huge page is taken
// whole at its first touch, so the smaller record stream keeps small pages.
thread_local BulkAllocator recordBlocks(false);
thread_local BulkAllocator valueBlocks(true);

void freeInBlock(void* p) {
    dropBlock(reinterpret_cast<Block*>(reinterpret_cast<quintptr>(p) & ~quintptr(kBlockSize - 1)));
}

// Places shared_ptr control blocks with their records in the bulk blocks.
template <class T> struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U> BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(size_t n) {
        if (void* p = recordBlocks.take(n * sizeof(T))) return static_cast<T*>(p);
        return static_cast<T*>(heapAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (((n * sizeof(T) + 7) & ~size_t(7)) <= kLargestInBlock)
            freeInBlock(p);
        else
            std::free(p);
    }
    bool operator==(const BlockAllocator&) const { return true; }
};

} // namespace

RecordRef newRecord() {
    return std::allocate_shared<Record>(BlockAllocator<Record>());
}

Record::Record(const QStringList& values) {
    setValues(values);
}

Record::Record(const Record& other) : selected(other.selected) {
    if (other.n_ == 0) return;
    const size_t bytes = size_t(other.n_) * sizeof(quint32) + size_t(other.totalChars()) * 2;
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
      spare_(std::exchange(other.spare_, 0)) {}

Record& Record::operator=(Record&& other) noexcept {
    if (this != &other) {
        release(buf_, pooled_);
        buf_ = std::exchange(other.buf_, nullptr);
        n_ = std::exchange(other.n_, 0);
        pooled_ = std::exchange(other.pooled_, false);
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

void Record::adopt(qint64 n, qint64 chars, bool inBulk) {
    // Callers that still read the old values keep them in a record of their own.
    release(buf_, pooled_);
    buf_ = nullptr;
    pooled_ = false;
    spare_ = 0;
    if (n > 0) {
        const size_t bytes = size_t(n) * sizeof(quint32) + size_t(chars) * 2;
        if (inBulk) buf_ = valueBlocks.take(bytes);
        pooled_ = buf_ != nullptr;
        if (!buf_) buf_ = heapAllocate(bytes);
    }
    n_ = quint32(n);
}

template <class Piece> void Record::rebuild(qint64 count, Piece&& piece) {
    count = std::clamp<qint64>(count, 0, kMaxValues);
    qint64 chars = 0;
    for (qint64 k = 1; k <= count; ++k)
        chars += piece(k).size();
    chars = std::min(chars, kMaxChars);
    adopt(count, chars);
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

void Record::addSpare(size_t bytes) {
    spare_ = quint16(std::min<size_t>(spare_ + bytes, std::numeric_limits<quint16>::max()));
}

bool Record::holds(QStringView v) const {
    const std::less_equal<const char16_t*> le; // defined for unrelated pointers too
    return buf_ && le(text(), v.utf16()) && le(v.utf16(), text() + totalChars());
}

void Record::setValue(qint64 i, QStringView v) {
    if (i < 1) return;
    // A value no longer than the old one, or longer by no more than the room
    // at the buffer's end, is written in place: commands that overwrite one
    // field of many records, and their undoing, need no new buffer per
    // record. A view into this record's own buffer takes the rebuild below.
    if (i <= qint64(n_) && !holds(v)) {
        quint32* e = ends();
        const quint32 from = i == 1 ? 0 : e[i - 2];
        const quint32 to = e[i - 1];
        const qint64 grow = v.size() - qint64(to - from);
        if (grow <= spare_ / 2) {
            char16_t* t = text();
            const quint32 len = quint32(v.size());
            if (grow != 0) {
                std::memmove(t + from + len, t + to, size_t(totalChars() - to) * 2);
                for (qint64 k = i; k <= qint64(n_); ++k)
                    e[k - 1] = quint32(qint64(e[k - 1]) + grow);
                if (grow < 0)
                    addSpare(size_t(-grow) * 2);
                else
                    spare_ = quint16(spare_ - grow * 2);
            }
            if (len > 0) std::memcpy(t + from, v.utf16(), size_t(len) * 2);
            return;
        }
    }
    const qint64 n = std::max<qint64>(i, n_);
    // A copy: v may point into this record.
    const Record old = std::move(*this);
    selected = old.selected;
    rebuild(n, [&](qint64 k) { return k == i ? v : old.value(k); });
}

void Record::insertValue(qint64 i, QStringView v) {
    i = std::clamp<qint64>(i, 1, qint64(n_) + 1);
    const size_t needed = sizeof(quint32) + size_t(v.size()) * 2;
    if (n_ > 0 && needed <= spare_ && !holds(v)) {
        // In place, into the room at the end: the characters after the new
        // value move up by it and the new end slot, those before by the slot.
        quint32* e = ends();
        const quint32 from = i == 1 ? 0 : e[i - 2];
        const quint32 len = quint32(v.size());
        const quint32 total = totalChars();
        char16_t* oldText = text();
        char16_t* t = oldText + 2; // one end slot further on
        std::memmove(t + from + len, oldText + from, size_t(total - from) * 2);
        std::memmove(t, oldText, size_t(from) * 2);
        if (len > 0) std::memcpy(t + from, v.utf16(), size_t(len) * 2);
        // The ends from i on move up one slot, each larger by len.
        quint32 end = from + len;
        for (qint64 k = i - 1; k < qint64(n_); ++k)
            end = std::exchange(e[k], end) + len;
        e[n_] = end;
        ++n_;
        spare_ = quint16(spare_ - needed);
        return;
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
        // end slot and the removed value. The buffer keeps its size.
        quint32* e = ends();
        const quint32 from = i == 1 ? 0 : e[i - 2];
        const quint32 to = e[i - 1];
        const quint32 total = totalChars();
        const char16_t* oldText = text();
        std::memmove(e + i - 1, e + i, size_t(n_ - i) * sizeof(quint32));
        for (qint64 k = i; k < qint64(n_); ++k)
            e[k - 1] -= to - from;
        --n_;
        char16_t* t = text();
        std::memmove(t, oldText, size_t(from) * 2);
        std::memmove(t + from, oldText + to, size_t(total - to) * 2);
        addSpare(sizeof(quint32) + size_t(to - from) * 2);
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
    quint32* e = ends();
    char16_t* t = text();
    auto start = [e](qint64 k) { return k == 1 ? quint32(0) : e[k - 2]; };
    const qint64 lo = std::min(from, to);
    const qint64 hi = std::max(from, to);
    QVarLengthArray<quint32, 32> len;
    for (qint64 k = lo; k <= hi; ++k)
        len.append(e[k - 1] - start(k));
    const quint32 a = start(lo);
    const quint32 b = e[hi - 1];
    // The moving value waits aside while the others shift over its place.
    if (from < to) {
        const QVarLengthArray<char16_t, 256> moving(t + a, t + a + len.front());
        std::memmove(t + a, t + a + len.front(), size_t(b - a - len.front()) * 2);
        std::memcpy(t + b - len.front(), moving.data(), size_t(len.front()) * 2);
        std::rotate(len.begin(), len.begin() + 1, len.end());
    } else {
        const QVarLengthArray<char16_t, 256> moving(t + b - len.back(), t + b);
        std::memmove(t + a + len.back(), t + a, size_t(b - a - len.back()) * 2);
        std::memcpy(t + a, moving.data(), size_t(len.back()) * 2);
        std::rotate(len.begin(), len.end() - 1, len.end());
    }
    quint32 at = a;
    for (qint64 k = lo; k <= hi; ++k) {
        at += len[k - lo];
        e[k - 1] = at;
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
    rebuild(values.size(), [&](qint64 k) { return QStringView(values[k - 1]); });
}

void Record::setFromLine(QStringView line, QStringView separator, qint64 minCount) {
    fillFromLine(line, separator, minCount, false);
}

void Record::setFromLineInBulk(QStringView line, QStringView separator, qint64 minCount) {
    fillFromLine(line, separator, minCount, true);
}

void Record::setFromCutsInBulk(QStringView line, const qsizetype* cuts, qsizetype cutCount,
                               qint64 minCount) {
    fillFromCuts(line, cuts, cutCount, 1, minCount, true);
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
    fillFromCuts(line, cuts.constData(), cuts.size(), sepSize, minCount, inBulk);
}

void Record::fillFromCuts(QStringView line, const qsizetype* cuts, qsizetype cutCount,
                          qsizetype sepSize, qint64 minCount, bool inBulk) {
    // The line may be one of this record's own values.
    const Record old = std::move(*this);
    selected = old.selected;
    const qint64 pieces = qint64(cutCount) + 1;
    const qint64 count = std::clamp<qint64>(std::max(pieces, minCount), 0, kMaxValues);
    const qint64 chars = std::min<qint64>(line.size() - (pieces - 1) * sepSize, kMaxChars);
    adopt(count, chars, inBulk);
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
    for (qsizetype c = 0; c < cutCount && k + 1 < count; ++c) {
        put(from, cuts[c] - from);
        from = cuts[c] + sepSize;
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
