#include "storage/rows.h"

#include "storage/capacity.h"
#include "storage/inputfile.h"
#include "storage/utf8scan.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace storage::detail {

namespace {

// Runs work(k) for k = 0..count-1, each on a thread of its own (this one does
// piece 0), and waits for all of them.
template <class Work> void onThreads(qsizetype count, const Work& work) {
    std::vector<std::thread> workers;
    qsizetype k = 1;
    try {
        workers.reserve(size_t(std::max<qsizetype>(count - 1, 0)));
        for (; k < count; ++k)
            workers.emplace_back([&work, k] { work(k); });
    } catch (const std::system_error&) {
        // No thread to be had: this one does the rest.
        for (; k < count; ++k)
            work(k);
    }
    if (count > 0) work(0);
    for (std::thread& w : workers)
        w.join();
}

// Calls f(block) for blocks that cover [from, to) in order, each ending right
// after a NUL except the last; a row longer than a block comes whole. False
// when a read failed or f returned false.
template <class F>
bool forEachBlock(const ByteSource& src, qint64 from, qint64 to, qint64 blockBytes, F&& f) {
    QByteArray buffer;
    QByteArrayView block;
    qint64 want = blockBytes;
    while (from < to) {
        const qint64 len = std::min(want, to - from);
        if (!src.read(from, len, buffer, block)) return false;
        qsizetype cut = from + len < to ? block.lastIndexOf('\0') : block.size() - 1;
        if (cut < 0) {
            want *= 2; // a row longer than the block: read on until it ends
            continue;
        }
        if (!f(block.first(cut + 1))) return false;
        from += cut + 1;
        want = blockBytes;
    }
    return true;
}

// The first NUL at or after from, before to; to when there is none.
qint64 nextRowStart(const ByteSource& src, qint64 from, qint64 to) {
    QByteArray buffer;
    QByteArrayView block;
    while (from < to) {
        const qint64 len = std::min<qint64>(64 << 10, to - from);
        if (!src.read(from, len, buffer, block)) return to;
        const qsizetype nul = block.indexOf('\0');
        if (nul >= 0) return from + nul + 1;
        from += len;
    }
    return to;
}

// Makes the records of the NUL-ended rows of block into out[next] on,
// at most until limit; false when the block holds more rows than that.
class RowMaker {
public:
    RowMaker(Encoding encoding, qint64 minCount, qint64 named)
        : decoder_(encoding), minCount_(minCount), named_(named) {}

    bool rows(QByteArrayView block, std::vector<RecordRef>& out, qsizetype& next, qsizetype limit) {
        const char* p = block.data();
        const char* const e = p + block.size();
        while (p < e) {
            const char* nul = static_cast<const char*>(std::memchr(p, 0, size_t(e - p)));
            if (!nul) break;
            if (next >= limit) return false;
            out[size_t(next)] = make(p, nul, next);
            ++next;
            p = nul + 1;
        }
        return true;
    }

    const ShortRows& shortRows() const { return short_; }

private:
    storage::PieceDecoder decoder_;
    qint64 minCount_;
    qint64 named_;
    ShortRows short_;
    QVarLengthArray<qsizetype, 64> cuts_;

    RecordRef make(const char* p, const char* nul, qsizetype number) {
        // No field anywhere: the row is empty and its record holds no value.
        if (minCount_ == 0) return newRecord();
        cuts_.clear();
        uchar any = 0;
        for (const char* q = p; q < nul; ++q) {
            any |= uchar(*q);
            if (*q == '\t') cuts_.append(q - p);
        }
        // The writer gives every record one value per field: fewer is damage.
        if (cuts_.size() + 1 < named_ && short_.count++ == 0) short_.first = number;
        RecordRef r = newRecord();
        if (any < 0x80) {
            // ASCII: the same characters in either encoding, one byte each.
            r->setFromCutsInBulk(QLatin1StringView(p, nul - p), cuts_.constData(), cuts_.size(),
                                 minCount_);
            return r;
        }
        // Decoded with its NUL, as the whole text would be decoded; Tab stands
        // for itself in the text too.
        const QStringView text = decoder_.decode(QByteArrayView(p, nul + 1 - p)).chopped(1);
        cuts_.clear();
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == u'\t') cuts_.append(i);
        r->setFromCutsInBulk(text, cuts_.constData(), cuts_.size(), minCount_);
        return r;
    }
};

} // namespace

bool isAscii(QByteArrayView bytes) {
    return (unitBits(bytes.data(), bytes.size()) & 0x8080808080808080ULL) == 0;
}

bool ByteSource::read(qint64 from, qint64 len, QByteArray& buffer, QByteArrayView& out) const {
    from = std::clamp<qint64>(from, 0, size_);
    len = std::clamp<qint64>(len, 0, size_ - from);
    if (fd_ < 0) {
        out = bytes_.sliced(from, len);
        return true;
    }
    if (buffer.size() < len) buffer.resize(len);
    qint64 got = 0;
    while (got < len) {
        const ssize_t n = ::pread(fd_, buffer.data() + got, size_t(len - got), off_t(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            errno_ = n < 0 ? errno : 0; // 0: the file ended early
            return false;
        }
        got += n;
    }
    out = QByteArrayView(buffer.constData(), len);
    return true;
}

QString ByteSource::error() const {
    const int e = errno_;
    if (e > 0) return qt_error_string(e);
    return shrankWhileReadReason();
}

bool SharedProgress::report(qint64 done) {
    if (progress_ && done > reported_) {
        reported_ = done;
        if (!progress_(std::min(done, total_), total_))
            stop_.store(true, std::memory_order_relaxed);
    }
    return !stopped();
}

bool SharedProgress::blockRead(qint64 n, bool onCaller) {
    const qint64 done = done_.fetch_add(n, std::memory_order_relaxed) + n;
    // The whole is reported by finish alone: the other threads may be done
    // before this one's last block or after it, and the reports must be the
    // same either way.
    if (onCaller && !stopped()) return report(std::min(done, total_ - 1));
    return !stopped();
}

bool SharedProgress::finish() {
    return !stopped() && report(total_);
}

std::vector<Piece> pieces(const ByteSource& src, qint64 from, qint64 to, const ReadTuning& tuning) {
    const qint64 bytes = std::max<qint64>(to - from, 0);
    qint64 count = tuning.threads;
    if (count <= 0) {
        const qint64 cores = std::clamp<qint64>(std::thread::hardware_concurrency(), 1, 8);
        count = std::clamp<qint64>(bytes / std::max<qint64>(tuning.bytesPerThread, 1), 1, cores);
    }
    std::vector<Piece> out;
    qint64 start = from;
    for (qint64 k = 1; k <= count && start < to; ++k) {
        const qint64 end = k == count ? to : nextRowStart(src, from + bytes * k / count, to);
        if (end > start) out.push_back({start, end});
        start = std::max(start, end);
    }
    if (out.empty()) out.push_back({from, std::max(from, to)});
    return out;
}

Survey survey(const ByteSource& src, const std::vector<Piece>& pieces, bool checkUtf8,
              const ReadTuning& tuning, SharedProgress& progress) {
    struct Part {
        bool failed = false;
        qint64 invalid = 0;
        bool multiByte = false;
        qint64 soh = -1;
        qint64 rows = 0;
        qint64 widest = 0;
    };
    std::vector<Part> parts(pieces.size());
    onThreads(qsizetype(pieces.size()), [&](qsizetype k) {
        Part& part = parts[size_t(k)];
        qint64 at = pieces[size_t(k)].from;
        part.failed = !forEachBlock(
            src, at, pieces[size_t(k)].to, tuning.blockBytes, [&](QByteArrayView block) {
                if (checkUtf8) {
                    if (block.isValidUtf8()) {
                        // Valid and not ASCII: it holds a sequence of several bytes.
                        if (!part.multiByte && !isAscii(block)) part.multiByte = true;
                    } else {
                        const Utf8Scan scan = scanUtf8(block);
                        part.invalid += scan.invalidBytes;
                        part.multiByte = part.multiByte || scan.multiByte;
                    }
                }
                if (part.soh < 0) {
                    // Rows count only up to the piece's first SOH.
                    const qsizetype soh = block.indexOf('\1');
                    const QByteArrayView rows = soh < 0 ? block : block.first(soh);
                    const DatabaseSize s = sizeAfterRows(0, 0, rows, '\0', '\t');
                    part.rows += s.records;
                    part.widest = std::max(part.widest, s.fields);
                    if (soh >= 0) part.soh = at + soh;
                }
                at += block.size();
                return progress.blockRead(block.size(), k == 0);
            });
    });
    Survey s;
    for (const Part& part : parts) {
        s.readFailed = s.readFailed || part.failed;
        s.invalidUtf8 += part.invalid;
        s.multiByte = s.multiByte || part.multiByte;
        // Pieces after the one that holds the first SOH lie beyond the body.
        s.rows.push_back(s.firstSoh < 0 ? part.rows : 0);
        if (s.firstSoh < 0) s.widest = std::max(s.widest, part.widest);
        if (s.firstSoh < 0 && part.soh >= 0) s.firstSoh = part.soh;
    }
    return s;
}

bool makeRecords(const ByteSource& src, const std::vector<Piece>& pieces, qint64 end,
                 const Survey& survey, Encoding encoding, qint64 minCount, qint64 named,
                 std::vector<RecordRef>& out, qsizetype at, const ReadTuning& tuning,
                 SharedProgress& progress, ShortRows& shortRows) {
    std::vector<char> ok(pieces.size(), 1);
    std::vector<ShortRows> shortOf(pieces.size());
    onThreads(qsizetype(pieces.size()), [&](qsizetype k) {
        const Piece& p = pieces[size_t(k)];
        qsizetype next = at + 1;
        for (qsizetype j = 0; j < k; ++j)
            next += qsizetype(survey.rows[size_t(j)]);
        const qsizetype limit = next + qsizetype(survey.rows[size_t(k)]);
        RowMaker maker(encoding, minCount, named);
        const bool read = forEachBlock(src, p.from, std::min(p.to, end), tuning.blockBytes,
                                       [&](QByteArrayView block) {
                                           return maker.rows(block, out, next, limit) &&
                                                  progress.blockRead(block.size(), k == 0);
                                       });
        ok[size_t(k)] = read && next == limit;
        shortOf[size_t(k)] = maker.shortRows();
    });
    shortRows = ShortRows();
    for (const ShortRows& s : shortOf) {
        if (s.count > 0 && shortRows.count == 0) shortRows.first = s.first;
        shortRows.count += s.count;
    }
    return std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; });
}

} // namespace storage::detail
