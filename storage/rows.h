#pragma once
// The rows of a document body, read on several threads. The bytes come a
// block at a time from a file (read into one reused buffer per thread) or
// from memory; Tab, NUL and SOH are single bytes that stand for themselves in
// UTF-8 and Mac Roman, so the body is cut into pieces of whole rows before
// anything is decoded, and each thread makes the records of its piece.
// Internal to the storage core.

#include "model/record.h"
#include "storage/document.h"
#include "storage/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <vector>

namespace storage::detail {

// Bytes of a file (read with pread, so threads share it) or of memory.
class ByteSource {
public:
    explicit ByteSource(QByteArrayView bytes) : bytes_(bytes), size_(bytes.size()) {}
    // The file stays open for as long as the source is used.
    ByteSource(int fd, qint64 size) : fd_(fd), size_(size) {}

    qint64 size() const { return size_; }
    // The bytes [from, from + len) within the source, in out (read into buffer
    // when they come from a file). False when they could not be read.
    bool read(qint64 from, qint64 len, QByteArray& buffer, QByteArrayView& out) const;
    // Why a read failed.
    QString error() const;

private:
    QByteArrayView bytes_;
    int fd_ = -1;
    qint64 size_ = 0;
    mutable std::atomic<int> errno_{-1};
};

// Whether every byte is below 0x80, eight at a time.
bool isAscii(QByteArrayView bytes);

// How far a read on several threads has come. Every thread counts the bytes
// of each block it read; only the calling thread, which reads the first
// piece, tells `progress` (it may touch windows), and when that says stop,
// every thread ends at its next block.
class SharedProgress {
public:
    SharedProgress(const ProgressFn& progress, qint64 total) : progress_(progress), total_(total) {}
    // A block of n bytes was read; onCaller: by the calling thread. False once
    // the read is to stop.
    bool blockRead(qint64 n, bool onCaller);
    // The calling thread's last report, once every block was read; the only
    // one that tells the whole.
    bool finish();
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }

private:
    bool report(qint64 done);
    const ProgressFn& progress_;
    const qint64 total_;
    std::atomic<qint64> done_{0};
    std::atomic<bool> stop_{false};
    qint64 reported_ = 0;
};

// A piece of whole rows: it starts where the range does or right after a NUL.
struct Piece {
    qint64 from = 0;
    qint64 to = 0;
};

// [from, to) cut into pieces for the threads.
std::vector<Piece> pieces(const ByteSource& src, qint64 from, qint64 to, const ReadTuning& tuning);

// What a look over the pieces found.
struct Survey {
    bool readFailed = false;
    // UTF-8, when it was checked: bytes that belong to no valid sequence, and
    // whether any valid sequence of two to four bytes occurs.
    qint64 invalidUtf8 = 0;
    bool multiByte = false;
    // The first SOH in the pieces, -1 when there is none. The body ends there.
    qint64 firstSoh = -1;
    // Rows ended by NUL before firstSoh, per piece, and the most values in one.
    std::vector<qint64> rows;
    qint64 widest = 0;
};
// progress hears of every block; a survey it stopped is of no use.
Survey survey(const ByteSource& src, const std::vector<Piece>& pieces, bool checkUtf8,
              const ReadTuning& tuning, SharedProgress& progress);

// Rows that hold fewer values than the header names fields: how many, and
// the record number of the first (0 when there is none).
struct ShortRows {
    qint64 count = 0;
    qint64 first = 0;
};

// Makes the records of the rows (NUL-ended, values cut at Tab) of the pieces
// before `end`, each with at least minCount values, into out[at + 1 ...]:
// survey.rows[k] of them for piece k, in file order. The text after the last
// NUL before end is no row. With minCount 0 every row is empty and makes a
// record without values. Rows of fewer than `named` values are counted in
// shortRows. False when the bytes could not be read or were no longer those
// surveyed, or when progress stopped the making.
bool makeRecords(const ByteSource& src, const std::vector<Piece>& pieces, qint64 end,
                 const Survey& survey, Encoding encoding, qint64 minCount, qint64 named,
                 std::vector<RecordRef>& out, qsizetype at, const ReadTuning& tuning,
                 SharedProgress& progress, ShortRows& shortRows);

} // namespace storage::detail
