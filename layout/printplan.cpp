#include "layout/printplan.h"

#include <cmath>
#include <limits>

namespace printplan {
namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
} // namespace

qint64 addSat(qint64 a, qint64 b) {
    qint64 r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? kMax : kMin;
}

qint64 mulSat(qint64 a, qint64 b) {
    qint64 r;
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < 0) == (b < 0) ? kMax : kMin;
}

qint64 wholeCount(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or beyond it is clamped.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) return kMax;
    if (value <= -limit) return kMin;
    return qint64(std::trunc(value));
}

PageBreaks::PageBreaks(qint64 headheight, qint64 detailheight, qint64 footheight,
                       qint64 printableHeight)
    : head_(headheight), detail_(detailheight), foot_(footheight), printable_(printableHeight),
      y_(headheight) {}

PageBreaks::Step PageBreaks::next() {
    Step s;
    if (pageHasRecord_ && printable_ < addSat(addSat(y_, detail_), foot_)) {
        s.newPage = true;
        s.footTop = y_;
        y_ = head_;
    }
    s.top = y_;
    y_ = addSat(y_, detail_);
    pageHasRecord_ = true;
    return s;
}

LabelGrid::LabelGrid(const Input& in) : in_(in) {
    // A width below 1 would divide by zero or give a negative count; such
    // labels simply stack in one column.
    if (in.width >= 1) {
        const qint64 n = addSat(in.printableWidth, in.overlapW) / in.width;
        if (n < 1)
            tooWide_ = true;
        else
            columns_ = n;
    }
    // Whole rows of blank positions are skipped at once: a count of 10^18 must
    // not become a loop.
    const qint64 blank = in.blank < 0 ? 0 : in.blank;
    top_ = addSat(in.headheight, mulSat(blank / columns_, in.detailheight));
    column_ = blank % columns_ + 1;
}

LabelGrid::Place LabelGrid::next() {
    Place p;
    const qint64 limit = addSat(in_.printableHeight, in_.overlapH);
    // A label that fits on no sheet goes where it stands rather than leaving
    // an empty sheet behind for every label.
    if (limit < addSat(top_, in_.detailheight) && (sheetHasLabel_ || in_.detailheight <= limit)) {
        p.newSheet = true;
        top_ = 0;
        column_ = 1;
        sheetHasLabel_ = false;
    }
    p.x = mulSat(column_ - 1, in_.width);
    p.top = top_;
    sheetHasLabel_ = true;
    if (column_ < columns_) {
        ++column_;
    } else {
        column_ = 1;
        top_ = addSat(top_, in_.detailheight);
    }
    return p;
}

qint64 pageCount(qint64 headheight, qint64 detailheight, qint64 footheight, qint64 printableHeight,
                 qint64 records) {
    PageBreaks breaks(headheight, detailheight, footheight, printableHeight);
    qint64 pages = 1;
    for (qint64 i = 1; i <= records; ++i)
        if (breaks.next().newPage) ++pages;
    return pages;
}

qint64 sheetCount(const LabelGrid::Input& in, qint64 labels) {
    LabelGrid grid(in);
    qint64 sheets = 1;
    for (qint64 i = 1; i <= labels; ++i)
        if (grid.next().newSheet) ++sheets;
    return sheets;
}

} // namespace printplan
