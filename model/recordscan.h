#pragma once
// Internal to the model: one pass over the records, split into pieces that
// run at once (model/parallel.h), each over a range of record numbers. What
// the pieces find is joined in storage order.

#include "model/onelist.h"
#include "model/parallel.h"
#include "model/recordset.h"

#include <QtGlobal>

#include <cstring>
#include <vector>

namespace recordscan {

// Fewer records than this per piece do not repay starting it.
constexpr qint64 kRecordsPerPiece = 8192;
// The same for a pass that reads no more than each record's highlight: it
// takes a few nanoseconds a record, and waking the workers costs more than it
// saves below this many.
constexpr qint64 kHighlightsPerPiece = 65536;

class Pieces {
public:
    explicit Pieces(qint64 records, qint64 perPiece = kRecordsPerPiece)
        : records_(std::max<qint64>(records, 0)),
          count_(parallel::piecesFor(records_, perPiece)) {}
    int count() const { return count_; }
    // The record numbers of piece p: from(p) to from(p + 1) - 1.
    qint64 from(int p) const {
        if (p >= count_) return records_ + 1;
        return 1 + parallel::first(records_, count_, p);
    }
    qint64 to(int p) const { return from(p + 1) - 1; }
    qint64 records() const { return records_; }

private:
    qint64 records_;
    int count_;
};

// Runs scan(from, to, out) for every piece: the piece writes the numbers of
// the records it takes, ascending, to out (room for to - from + 1) and
// returns how many. They become the shown set, in storage order: written
// into the shown set's own storage, where each piece has room at its own
// records' place, then moved together. No memory beyond the shown set's.
template <class Scan> void collectShown(const Pieces& pieces, OneList<qint64>& shown, const Scan& scan) {
    auto& raw = shown.raw();
    raw.resize(size_t(pieces.records()) + 1);
    std::vector<qint64> count(size_t(pieces.count()), 0);
    parallel::run(pieces.count(), [&](int p) {
        count[size_t(p)] = scan(pieces.from(p), pieces.to(p), raw.data() + pieces.from(p));
    });
    qint64 at = 1;
    for (int p = 0; p < pieces.count(); ++p) {
        if (at != pieces.from(p))
            std::memmove(raw.data() + at, raw.data() + pieces.from(p),
                         size_t(count[size_t(p)]) * sizeof(qint64));
        at += count[size_t(p)];
    }
    raw.resize(size_t(at));
}

} // namespace recordscan
