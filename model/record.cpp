#include "model/record.h"

#include "model/parallel.h"
#include "model/recordscan.h"
#include "model/zelvobase.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <tuple>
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

// While records move (moveRecords), the blocks that empty are kept for the
// blocks the move fills: memory taken anew costs a page fault for every
// page, which comes to more than the copying itself. A few stay kept after
// the move, for the next one (a sort's undo, another sort); the rest goes back.
class SpareBlocks {
public:
    // A kept block, else a new one.
    void* take() {
        {
            const std::lock_guard lock(mutex_);
            if (!kept_.empty()) {
                void* mem = kept_.back();
                kept_.pop_back();
                return mem;
            }
        }
        void* mem = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!mem) throw std::bad_alloc();
        return mem;
    }
    void give(void* mem) {
        {
            const std::lock_guard lock(mutex_);
            if (moving_ > 0 || kept_.size() < kKeptAfterMoves) {
                kept_.push_back(mem);
                return;
            }
        }
        std::free(mem);
    }
    void beginMove() {
        const std::lock_guard lock(mutex_);
        ++moving_;
    }
    void endMove() {
        std::vector<void*> left;
        {
            const std::lock_guard lock(mutex_);
            if (--moving_ == 0 && kept_.size() > kKeptAfterMoves) {
                left.assign(kept_.begin() + qsizetype(kKeptAfterMoves), kept_.end());
                kept_.resize(kKeptAfterMoves);
            }
        }
        for (void* mem : left)
            std::free(mem);
    }

    // About what a move of a million records takes beyond what it gives back.
    static constexpr size_t kKeptAfterMoves = 8;

private:
    std::mutex mutex_;
    int moving_ = 0;
    std::vector<void*> kept_;
};

SpareBlocks& spareBlocks() {
    // Never destroyed: blocks may go after static objects do.
    static SpareBlocks* spare = new SpareBlocks;
    return *spare;
}

void dropBlock(Block* b, qint64 count = 1) {
    if (b->refs.fetch_sub(count, std::memory_order_acq_rel) == count) {
        b->~Block();
        spareBlocks().give(b);
    }
}

Block* blockOf(const void* p) {
    return reinterpret_cast<Block*>(reinterpret_cast<quintptr>(p) & ~quintptr(kBlockSize - 1));
}

class BulkAllocator {
public:
    ~BulkAllocator() { release(); }
    // Gives up the block being filled; it goes when its last allocation does.
    void release() {
        settle();
        if (block_) dropBlock(block_);
        block_ = nullptr;
        next_ = end_ = nullptr;
    }
    // nullptr when the size is better served by the heap. align is a power of
    // two up to 8.
    void* take(size_t bytes, size_t align = 8) {
        void* p = takeUncounted(bytes, align);
        if (p) block_->refs.fetch_add(1, std::memory_order_relaxed);
        return p;
    }
    // The same, counted on the block only by settle() (or when the block is
    // full): nothing taken may be given back before that.
    void* takeUncounted(size_t bytes, size_t align = 8) {
        if (bytes > kLargestInBlock) return nullptr;
        const size_t skip = size_t(-reinterpret_cast<quintptr>(next_)) & (align - 1);
        if (!block_ || size_t(end_ - next_) < bytes + skip)
            refill();
        else
            next_ += skip;
        void* p = next_;
        next_ += bytes;
        return p;
    }
    void countUncounted() { ++uncounted_; }
    // A hint for filling many in a row: the lines a few allocations on will
    // be written soon.
    void prefetchAhead(size_t distance) const {
        if (next_ + distance < end_) __builtin_prefetch(next_ + distance, 1);
    }
    void settle() {
        if (uncounted_ > 0) block_->refs.fetch_add(uncounted_, std::memory_order_relaxed);
        uncounted_ = 0;
    }

private:
    Block* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    qint64 uncounted_ = 0;

    void refill() {
        void* mem = spareBlocks().take();
        if (block_) {
            settle();
            dropBlock(block_);
        }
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
class ThreadBlocks {
public:
    BulkAllocator records;
    BulkAllocator values;

    ThreadBlocks() {
        const std::lock_guard lock(registry().mutex);
        registry().all.push_back(this);
    }
    ~ThreadBlocks() {
        const std::lock_guard lock(registry().mutex);
        std::erase(registry().all, this);
    }
    ThreadBlocks(const ThreadBlocks&) = delete;
    ThreadBlocks& operator=(const ThreadBlocks&) = delete;

    // Every thread gives up the blocks it is filling, so that each goes as
    // soon as its records do. Only while no other thread makes records.
    static void releaseAll() {
        const std::lock_guard lock(registry().mutex);
        for (ThreadBlocks* t : registry().all) {
            t->records.release();
            t->values.release();
        }
    }

private:
    struct Registry {
        std::mutex mutex;
        std::vector<ThreadBlocks*> all;
    };
    static Registry& registry() {
        // Never destroyed: threads may end after static objects do.
        static Registry* r = new Registry;
        return *r;
    }
};

thread_local ThreadBlocks threadBlocks;

void freeInBlock(void* p) {
    dropBlock(blockOf(p));
}

// The references a pass gives up, gathered by block: one atomic step per
// block and batch instead of one per record, which would hold up the loads of
// the records ahead. The blocks used least lately are given up first, so
// that a pass that leaves a block for good gives it back soon.
class BlockDrops {
public:
    // At most 16 blocks are kept count of.
    explicit BlockDrops(int kept) : kept_(std::clamp(kept, 1, kMost)) {}
    BlockDrops(const BlockDrops&) = delete;
    BlockDrops& operator=(const BlockDrops&) = delete;
    ~BlockDrops() { flush(); }

    void add(const void* p) {
        Block* b = blockOf(p);
        // Latest use last.
        for (int k = n_ - 1; k >= 0; --k) {
            if (blocks_[k] != b) continue;
            const qint64 count = counts_[k] + 1;
            std::move(blocks_ + k + 1, blocks_ + n_, blocks_ + k);
            std::move(counts_ + k + 1, counts_ + n_, counts_ + k);
            blocks_[n_ - 1] = b;
            counts_[n_ - 1] = count;
            return;
        }
        if (n_ == kept_) {
            dropBlock(blocks_[0], counts_[0]);
            std::move(blocks_ + 1, blocks_ + n_, blocks_);
            std::move(counts_ + 1, counts_ + n_, counts_);
            --n_;
        }
        blocks_[n_] = b;
        counts_[n_++] = 1;
    }
    void flush() {
        for (int k = 0; k < n_; ++k)
            dropBlock(blocks_[k], counts_[k]);
        n_ = 0;
    }

private:
    static constexpr int kMost = 16;
    int kept_;
    Block* blocks_[kMost];
    qint64 counts_[kMost];
    int n_ = 0;
};

// Where the first pass of moveRecords puts the records bound for one range of
// new positions (a bucket): blocks of its own, given back as the second pass
// empties the bucket. The pieces running at once take runs of it in turn.
class StageArea {
public:
    // A run of `bytes` within a block, which holds a reference for it;
    // nullptr when no block takes that many.
    char* takeRun(size_t bytes) {
        const std::lock_guard lock(mutex_);
        return static_cast<char*>(blocks_.take(bytes));
    }
    void release() { blocks_.release(); }

private:
    std::mutex mutex_;
    BulkAllocator blocks_;
};

// Runs of a few kilobytes: what the pieces leave unused at the end of their
// runs stays small beside the blocks.
constexpr size_t kStageRun = size_t(16) << 10;

// One piece's place in a stage area. It fills one run at a time and counts
// what it put there onto the run's block when it leaves the run, not once per
// allocation: pieces on other threads share the block.
class StageCursor {
public:
    StageCursor() = default;
    StageCursor(const StageCursor&) = delete;
    StageCursor& operator=(const StageCursor&) = delete;
    ~StageCursor() { leave(); }

    // nullptr when no block takes that many bytes.
    void* take(StageArea& area, size_t bytes, size_t align) {
        size_t skip = size_t(-reinterpret_cast<quintptr>(next_)) & (align - 1);
        if (!block_ || size_t(end_ - next_) < bytes + skip) {
            leave();
            const size_t run = std::max(bytes, kStageRun);
            char* p = area.takeRun(run);
            if (!p) return nullptr;
            block_ = blockOf(p);
            next_ = p;
            end_ = p + run;
            skip = 0;
        }
        next_ += skip;
        void* p = next_;
        next_ += bytes;
        ++taken_;
        // The lines a few records on, written soon.
        if (next_ + 256 < end_) __builtin_prefetch(next_ + 256, 1);
        return p;
    }

    // The run's own reference becomes one for each allocation in it. Nothing
    // taken from the run is given back before that.
    void leave() {
        if (!block_) return;
        if (taken_ > 0) block_->refs.fetch_add(taken_, std::memory_order_relaxed);
        dropBlock(block_);
        block_ = nullptr;
        next_ = end_ = nullptr;
        taken_ = 0;
    }

private:
    Block* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    qint64 taken_ = 0;
};

} // namespace

// The work of moveRecords, which needs the records' insides.
class RecordMover {
public:
    static void move(std::vector<RecordRef>& records, const std::vector<quint32>& to);

private:
    // What a record holds besides its values, kept before them while they
    // wait for their new place.
    struct Waiting {
        quint32 count;
        quint8 endBytes;
        bool wide;
        bool selected;
        bool onHeap;
    };
    static_assert(sizeof(Waiting) == 8);

    // A RecordRef elsewhere (an undo step, a view) must keep finding its
    // record, values and all, in the same object; a record the list alone
    // holds may take other values.
    static bool movable(const Record& r) { return r.refs_.load(std::memory_order_relaxed) == 1; }

    static void giveBack(void* p, bool pooled, BlockDrops& drops) {
        if (pooled)
            drops.add(p);
        else
            std::free(p);
    }

    // r's values (at buf_, r's own or not) are copied to what
    // take(bytes, align) gives (the heap when it gives nothing), without the
    // room after them; buf_ then points there.
    template <class Take> static void copyValues(Record& r, const Take& take) {
        const size_t bytes = r.bufferBytes();
        void* p = take(bytes, std::max<size_t>(r.endBytes_, r.charBytes()));
        const bool pooled = p != nullptr;
        if (!pooled) p = heapAllocate(bytes);
        std::memcpy(p, r.buf_, bytes);
        r.buf_ = p;
        r.pooled_ = pooled;
        r.spare_ = 0;
    }

    // r's values move there.
    template <class Take> static void moveValues(Record& r, const Take& take, BlockDrops& drops) {
        if (!r.buf_) return;
        void* const old = r.buf_;
        const bool oldPooled = r.pooled_;
        copyValues(r, take);
        giveBack(old, oldPooled, drops);
    }

    // r's values and all else it holds go to what take gives, r is left
    // empty; returns where they wait.
    template <class Take> static void* leave(Record& r, const Take& take, BlockDrops& drops) {
        const size_t bytes = r.buf_ ? r.bufferBytes() : 0;
        void* p = take(sizeof(Waiting) + bytes, alignof(Waiting));
        const bool onHeap = p == nullptr;
        if (onHeap) p = heapAllocate(sizeof(Waiting) + bytes);
        new (p) Waiting{r.n_, r.endBytes_, r.wide_, r.selected, onHeap};
        if (r.buf_) {
            std::memcpy(static_cast<char*>(p) + sizeof(Waiting), r.buf_, bytes);
            giveBack(r.buf_, r.pooled_, drops);
        }
        r.buf_ = nullptr;
        r.n_ = 0;
        r.pooled_ = false;
        r.spare_ = 0;
        return p;
    }

    // The empty record r takes what waits at `waiting`, its values into what
    // take gives.
    template <class Take>
    static void arrive(Record& r, void* waiting, const Take& take, BlockDrops& drops) {
        const Waiting w = *static_cast<const Waiting*>(waiting);
        r.n_ = w.count;
        r.endBytes_ = w.endBytes;
        r.wide_ = w.wide;
        r.selected = w.selected;
        r.spare_ = 0;
        r.buf_ = nullptr;
        r.pooled_ = false;
        if (r.n_ > 0) {
            r.buf_ = static_cast<char*>(waiting) + sizeof(Waiting);
            copyValues(r, take);
        }
        giveBack(waiting, !w.onHeap, drops);
    }
};

void RecordMover::move(std::vector<RecordRef>& records, const std::vector<quint32>& to) {
    const qint64 n = qint64(to.size());
    Q_ASSERT(records.size() == to.size() + 1);
    if (n == 0) return;
    struct Moving {
        Moving() { spareBlocks().beginMove(); }
        ~Moving() { spareBlocks().endMove(); }
    } moving;
    // The blocks that threads were filling (when they read a document, say)
    // would otherwise stay, held, when the values in them leave.
    ThreadBlocks::releaseAll();

    // The record objects stay where they are, in the order of the list; what
    // they hold moves, so that a pass in the new order reads them in the
    // order they lie, and an undo gives every position its object back. A
    // record held elsewhere (and an empty slot) moves as it is instead.
    //
    // Copying every record's values straight into their new place would hold
    // the old memory and the new at once: the old blocks empty only at the
    // very end, as their values leave in scattered order. So the first pass
    // takes the records in the order their memory lies, giving the old blocks
    // back as it goes, and sorts what they hold into buckets of new
    // positions; the second takes the buckets in order, each record's values
    // into their new place, giving each bucket back as it goes. Beyond what
    // the records hold, that needs a bucket and a block being filled for each
    // bucket: for a million records of the usual size eight buckets keep both
    // small.
    const qint64 buckets = std::clamp<qint64>(n / parallel::pieceMinimum(131072), 1, 8);
    const auto bucketStart = [&](qint64 b) { return (b * n + buckets - 1) / buckets; };
    const std::unique_ptr<StageArea[]> areas(new StageArea[size_t(buckets)]);

    // The order the memory lies in need not be the records' order: a thread
    // that made records for several ranges of them filled its blocks with
    // each in turn. So the first pass takes short runs of records by the
    // blocks the first of each lies in, those of a block one after the other.
    struct Stretch {
        quintptr recordBlock, valueBlock;
        qint64 from;
    };
    const qint64 stretchSize = parallel::pieceMinimum(1024);
    std::vector<Stretch> stretches;
    stretches.reserve(size_t((n + stretchSize - 1) / stretchSize));
    for (qint64 j = 1; j <= n; j += stretchSize) {
        const Record* r = records[size_t(j)].get();
        stretches.push_back({quintptr(r ? blockOf(r) : nullptr),
                             quintptr(r && r->pooled_ ? blockOf(r->buf_) : nullptr), j});
    }
    std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) {
        return std::tie(a.recordBlock, a.valueBlock, a.from) <
               std::tie(b.recordBlock, b.valueBlock, b.from);
    });

    // Where what goes to each new position waits; `whole` for a record that
    // moves as it is.
    static char wholeMark;
    void* const whole = &wholeMark;
    std::vector<void*> waiting(records.size(), nullptr);
    const qint64 stretchCount = qint64(stretches.size());
    const int stagePieces = parallel::piecesFor(n, recordscan::kRecordsPerPiece);
    std::vector<std::vector<qint64>> wholeAt(static_cast<size_t>(stagePieces));
    parallel::run(stagePieces, [&](int p) {
        std::vector<StageCursor> cursors(static_cast<size_t>(buckets));
        // The block of values being read.
        BlockDrops drops(1);
        const qint64 last = parallel::first(stretchCount, stagePieces, p + 1);
        for (qint64 s = parallel::first(stretchCount, stagePieces, p); s < last; ++s) {
            const qint64 from = stretches[size_t(s)].from;
            for (qint64 j = from, end = std::min(n, from + stretchSize - 1); j <= end; ++j) {
                const qint64 k = to[size_t(j - 1)];
                const size_t b = size_t((k - 1) * buckets / n);
                const auto stage = [&](size_t bytes, size_t align) {
                    return cursors[b].take(areas[b], bytes, align);
                };
                Record* r = records[size_t(j)].get();
                if (r && movable(*r)) {
                    waiting[size_t(k)] = leave(*r, stage, drops);
                    continue;
                }
                if (r) moveValues(*r, stage, drops);
                waiting[size_t(k)] = whole;
                wholeAt[size_t(p)].push_back(j);
            }
        }
    });
    for (qint64 b = 0; b < buckets; ++b)
        areas[size_t(b)].release();

    // A record that moves as it is takes its new position; the object that
    // was there goes to a position one of them left, in rising order.
    std::vector<qint64> left;
    for (const std::vector<qint64>& some : wholeAt)
        left.insert(left.end(), some.begin(), some.end());
    std::sort(left.begin(), left.end());
    std::vector<std::pair<qint64, RecordRef>> arriving;
    arriving.reserve(left.size());
    for (qint64 j : left)
        arriving.emplace_back(to[size_t(j - 1)], std::move(records[size_t(j)]));
    std::sort(arriving.begin(), arriving.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RecordRef> freed;
    for (auto& [k, r] : arriving)
        if (records[size_t(k)]) freed.push_back(std::move(records[size_t(k)]));
    size_t next = 0;
    for (qint64 j : left)
        if (waiting[size_t(j)] != whole) records[size_t(j)] = std::move(freed[next++]);
    for (auto& [k, r] : arriving)
        records[size_t(k)] = std::move(r);

    const auto place = [&](qint64 from, qint64 last) {
        // The blocks of a bucket, which it gives back once done.
        BlockDrops drops(16);
        BulkAllocator& values = threadBlocks.values;
        const auto valuePlace = [&](size_t bytes, size_t align) {
            void* p = values.takeUncounted(bytes, align);
            if (p) values.countUncounted();
            return p;
        };
        for (qint64 k = from; k <= last; ++k) {
            // Within a bucket what waits lies in the order it came.
            if (k + 8 <= last) {
                if (const void* ahead = waiting[size_t(k + 8)]; ahead != whole) {
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(static_cast<const char*>(ahead) + 64);
                    __builtin_prefetch(static_cast<const char*>(ahead) + 128);
                }
            }
            values.prefetchAhead(512);
            values.prefetchAhead(576);
            Record* r = records[size_t(k)].get();
            if (waiting[size_t(k)] == whole) {
                if (r) moveValues(*r, valuePlace, drops);
                continue;
            }
            arrive(*r, waiting[size_t(k)], valuePlace, drops);
        }
        values.settle();
    };
    for (qint64 b = 0; b < buckets; ++b) {
        const qint64 first = bucketStart(b) + 1;
        const qint64 count = bucketStart(b + 1) + 1 - first;
        const int k = parallel::piecesFor(count, recordscan::kRecordsPerPiece);
        parallel::run(k, [&](int p) {
            place(first + parallel::first(count, k, p),
                  first + parallel::first(count, k, p + 1) - 1);
        });
    }
}

void moveRecords(std::vector<RecordRef>& records, const std::vector<quint32>& to) {
    RecordMover::move(records, to);
}

RecordRef newRecord() {
    static_assert(sizeof(Record) <= kLargestInBlock && alignof(Record) <= 8);
    return RecordRef(new (threadBlocks.records.take(sizeof(Record), alignof(Record))) Record);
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
        if (inBulk) buf_ = threadBlocks.values.take(bytes, align);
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
    if (old.n_ > 0 && qint64(old.n_) < kMaxValues && (old.wide_ || fitsLatin1(v)) &&
        qint64(old.totalChars()) + v.size() <= kMaxChars) {
        // A new buffer of the same form: the characters move over in two
        // blocks and the ends in one pass. A field added to a document of
        // many wide records comes here once for every record.
        const quint32 from = i == 1 ? 0 : old.endAt(i - 2);
        const quint32 len = quint32(v.size());
        const quint32 total = old.totalChars();
        adopt(qint64(old.n_) + 1, qint64(total) + len, old.wide_);
        const size_t cb = charBytes();
        char* d = text();
        const char* s = old.text();
        std::memcpy(d, s, size_t(from) * cb);
        putChars(d + size_t(from) * cb, wide_, v, 0, len);
        std::memcpy(d + size_t(from + len) * cb, s + size_t(from) * cb, size_t(total - from) * cb);
        for (qint64 k = 0; k < i - 1; ++k)
            setEnd(k, old.endAt(k));
        setEnd(i - 1, from + len);
        for (qint64 k = i; k < qint64(n_); ++k)
            setEnd(k, old.endAt(k - 1) + len);
        return;
    }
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
