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

// Record numbers found by the pieces, one list each, in storage order.
using Found = std::vector<std::vector<quint32>>;

// Runs scan(from, to, found) for every piece, found being the piece's list.
template <class Scan> Found collect(const Pieces& pieces, const Scan& scan) {
    Found found(size_t(pieces.count()));
    parallel::run(pieces.count(), [&](int p) { scan(pieces.from(p), pieces.to(p), found[size_t(p)]); });
    return found;
}

// The lists of the pieces one after another into `shown` (which they replace).
inline void fill(OneList<qint64>& shown, const Found& found) {
    std::vector<size_t> at(found.size() + 1, 1);
    for (size_t p = 0; p < found.size(); ++p)
        at[p + 1] = at[p] + found[p].size();
    auto& raw = shown.raw();
    raw.resize(at.back());
    parallel::run(int(found.size()), [&](int p) {
        qint64* out = raw.data() + at[size_t(p)];
        for (quint32 n : found[size_t(p)])
            *out++ = qint64(n);
    });
}

// The lists of the pieces as one set of records of a database of `records` records.
inline RecordSet toSet(const Found& found, qint64 records) {
    return RecordSet::joined(found, records);
}

} // namespace recordscan
