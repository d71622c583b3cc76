#include "layout/printplan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace printplan {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Sums and products of two 64-bit numbers, exact: a layout may hold any of them.
__extension__ typedef __int128 Wide;

qint64 clamped(Wide v) {
    return v > kMax ? kMax : v < kMin ? kMin : qint64(v);
}

// Whole-number division rounding toward minus infinity.
Wide floorDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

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

// ---- Pages --------------------------------------------------------------------

PagePlan::PagePlan(qint64 headheight, qint64 detailheight, qint64 footheight,
                   qint64 printableHeight, qint64 records)
    : head_(headheight), detail_(detailheight), records_(std::max<qint64>(records, 0)) {
    // The k-th record of a page (k from 0) stays on it while
    // head + (k + 1) * detail + foot <= printable; the first always does.
    const Wide room = Wide(printableHeight) - headheight - footheight;
    if (detail_ > 0) {
        perPage_ = clamped(std::max<Wide>(1, floorDiv(room, detail_)));
    } else {
        // Rows that do not move down: if the second record fits, all do.
        perPage_ = 2 * Wide(detail_) <= room ? kMax : 1;
    }
    if (records_ > 0) pages_ = (records_ - 1) / perPage_ + 1;
}

qint64 PagePlan::firstRecord(qint64 page) const {
    return clamped(Wide(page - 1) * perPage_ + 1);
}

qint64 PagePlan::lastRecord(qint64 page) const {
    return clamped(std::min<Wide>(records_, Wide(page) * perPage_));
}

qint64 PagePlan::detailTop(qint64 k) const {
    return clamped(Wide(head_) + Wide(k) * detail_);
}

// ---- Labels ---------------------------------------------------------------------

LabelGrid::LabelGrid(const Input& in)
    : in_(in), pitch_(std::max<qint64>(in.detailheight, 0)),
      limit_(addSat(in.printableHeight, in.overlapH)) {
    // A width below 1 would divide by zero or give a negative count; such
    // labels simply stack in one column.
    if (in.width >= 1) {
        const Wide n = (Wide(in.printableWidth) + in.overlapW) / in.width;
        if (n < 1)
            tooWide_ = true;
        else
            columns_ = clamped(n);
    }
    // Whole rows of blank positions are skipped at once: a count of 10^18 must
    // not become a loop.
    const qint64 blank = std::max<qint64>(in.blank, 0);
    firstTop_ = clamped(Wide(in.headheight) + Wide(blank / columns_) * pitch_);
    firstColumn_ = blank % columns_ + 1;

    // Labels on the first sheet and on every later one.
    if (fits(firstTop_)) {
        const Wide row = columns_ - firstColumn_ + 1;
        onFirst_ = pitch_ == 0
                       ? kMax
                       : clamped(row + (Wide(limit_) - firstTop_) / pitch_ * columns_ - columns_);
    } else {
        onFirst_ = staysOnEmptySheet(firstTop_) ? 1 : 0;
    }
    if (fits(0))
        perSheet_ = pitch_ == 0 ? kMax : clamped(Wide(limit_ / pitch_) * columns_);
    else
        perSheet_ = 1;
    startSheet(1);
}

bool LabelGrid::fits(qint64 top) const {
    return top >= 0 && Wide(top) + pitch_ <= limit_;
}

// A label that fits on no sheet: where it stands is as good as a new sheet,
// as long as that is on the sheet.
bool LabelGrid::staysOnEmptySheet(qint64 top) const {
    return pitch_ > limit_ && (top == 0 || (top > 0 && top < limit_));
}

LabelGrid::Place LabelGrid::next() {
    Place p;
    if (!fits(top_) && (sheetHasLabel_ || !staysOnEmptySheet(top_))) {
        p.newSheet = true;
        top_ = 0;
        column_ = 1;
        sheetHasLabel_ = false;
    }
    p.x = clamped(Wide(column_ - 1) * in_.width);
    p.top = top_;
    sheetHasLabel_ = true;
    if (column_ < columns_) {
        ++column_;
    } else {
        column_ = 1;
        top_ = addSat(top_, pitch_);
    }
    return p;
}

qint64 LabelGrid::sheets(qint64 labels) const {
    if (labels < 1) return 0;
    if (labels <= onFirst_) return 1;
    return clamped(Wide(1) + (Wide(labels) - onFirst_ - 1) / perSheet_ + 1);
}

qint64 LabelGrid::firstLabel(qint64 sheet) const {
    if (sheet <= 1) return 1;
    return clamped(Wide(onFirst_) + Wide(sheet - 2) * perSheet_ + 1);
}

qint64 LabelGrid::lastLabel(qint64 sheet, qint64 labels) const {
    const Wide last = sheet <= 1 ? Wide(onFirst_) : onFirst_ + Wide(sheet - 1) * perSheet_;
    return clamped(std::min<Wide>(last, labels));
}

void LabelGrid::startSheet(qint64 sheet) {
    sheetHasLabel_ = false;
    if (sheet <= 1) {
        top_ = firstTop_;
        column_ = firstColumn_;
    } else {
        top_ = 0;
        column_ = 1;
    }
}

// ---- Which pages ------------------------------------------------------------------

Run printRun(qint64 total, const platform::PrintChoice& choice) {
    Run r;
    QList<platform::PageSpan> asked = choice.pages;
    if (asked.isEmpty()) asked.append({1, total});
    std::sort(
        asked.begin(), asked.end(),
        [](const platform::PageSpan& a, const platform::PageSpan& b) { return a.first < b.first; });
    for (platform::PageSpan s : asked) {
        s.first = std::max<qint64>(s.first, 1);
        s.last = std::min(s.last, total);
        if (s.last < s.first) continue;
        if (!r.spans.isEmpty() && s.first <= addSat(r.spans.last().last, 1)) {
            r.spans.last().last = std::max(r.spans.last().last, s.last);
        } else {
            r.spans.append(s);
        }
    }
    for (const platform::PageSpan& s : r.spans)
        r.pagesEach = addSat(r.pagesEach, s.last - s.first + 1);
    const qint64 copies = std::max<qint64>(choice.copies, 1);
    r.drawnCopies = choice.deviceCopies ? 1 : copies;
    r.sheets = mulSat(r.pagesEach, copies);
    return r;
}

} // namespace printplan
