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
Survey survey(const ByteSource& src, const std::vector<Piece>& pieces, bool checkUtf8,
              const ReadTuning& tuning);

// Makes the records of the rows (NUL-ended, values cut at Tab) of the pieces
// before `end`, each with at least minCount values, into out[at + 1 ...]:
// survey.rows[k] of them for piece k, in file order. The text after the last
// NUL before end is no row. False when the bytes could not be read or were
// no longer those surveyed.
bool makeRecords(const ByteSource& src, const std::vector<Piece>& pieces, qint64 end,
                 const Survey& survey, Encoding encoding, qint64 minCount,
                 std::vector<RecordRef>& out, qsizetype at, const ReadTuning& tuning);

} // namespace storage::detail
