#pragma once
// Where printed bands go: the page breaks of page printing and the grid of
// label printing, and which pages of a printout a job draws. Plain arithmetic
// over band heights and the printable area, so every case can be checked
// without a printer, and so a printout can be counted, and a page reached,
// without stepping through the pages before it. Layouts may hold any 64-bit
// number: positions beyond the range are clamped to its ends.

#include "platform/core/printersetup.h"

#include <QList>
#include <QtGlobal>

namespace printplan {

qint64 addSat(qint64 a, qint64 b);
qint64 mulSat(qint64 a, qint64 b);

// A number read from a text field as a whole count: truncated toward zero and
// clamped to the 64-bit range; NaN counts as 0.
qint64 wholeCount(double value);

// Page printing: the head band at the top of every page, one detail band per
// record, the foot band right below each page's last record. A page breaks
// before a record when the record and the foot would not both fit, but never
// before the page holds a record, so bands taller than the page still print
// one record per page instead of endless empty ones. Every page starts alike,
// so every page but the last holds the same number of records.
class PagePlan {
public:
    PagePlan(qint64 headheight, qint64 detailheight, qint64 footheight, qint64 printableHeight,
             qint64 records);

    // At least 1: without records the page holds the head and the foot.
    qint64 pages() const { return pages_; }
    // Records on a full page (the largest qint64 when all fit on one).
    qint64 perPage() const { return perPage_; }
    // The records of a page (1-based), by their positions in the shown set;
    // last < first when it holds none.
    qint64 firstRecord(qint64 page) const;
    qint64 lastRecord(qint64 page) const;
    // The top of the k-th detail band of a page (k from 0), and of the foot
    // below n records.
    qint64 detailTop(qint64 k) const;
    qint64 footTop(qint64 n) const { return detailTop(n); }

private:
    qint64 head_, detail_, records_;
    qint64 perPage_ = 1;
    qint64 pages_ = 1;
};

// Label printing: detail bands in a grid of columns and rows, sheet after
// sheet, after some blank positions on the first sheet. No label is placed
// off its sheet: one that does not fit where it stands starts a new sheet at
// (0, 0), except a label too tall for any sheet standing at the top of an
// empty one, which stays there rather than leave that sheet empty.
class LabelGrid {
public:
    struct Input {
        qint64 printableWidth = 0;
        qint64 printableHeight = 0;
        qint64 width = 0;        // label width and column pitch
        qint64 detailheight = 0; // label height and row pitch
        qint64 headheight = 0;   // top of the first row on the first sheet
        qint64 overlapW = 0;
        qint64 overlapH = 0;
        qint64 blank = 0;
    };
    explicit LabelGrid(const Input& in);

    qint64 columns() const { return columns_; }
    // No whole label fits across the page: printing warns, then uses one column.
    bool tooWide() const { return tooWide_; }

    struct Place {
        bool newSheet = false; // start a new sheet before drawing this label
        qint64 x = 0;
        qint64 top = 0;
    };
    Place next();

    // The sheets that `labels` labels fill (0 for none), and which labels
    // (1-based) go on a sheet; last < first when it holds none.
    qint64 sheets(qint64 labels) const;
    qint64 firstLabel(qint64 sheet) const;
    qint64 lastLabel(qint64 sheet, qint64 labels) const;
    // Goes to the start of a sheet: next() then places its first label.
    void startSheet(qint64 sheet);

private:
    bool fits(qint64 top) const;
    bool staysOnEmptySheet(qint64 top) const;

    Input in_;
    qint64 pitch_ = 0;    // the row pitch, never upward
    qint64 firstTop_ = 0; // where the first label stands after the blank rows
    qint64 firstColumn_ = 1;
    qint64 limit_ = 0;
    qint64 columns_ = 1;
    bool tooWide_ = false;
    qint64 onFirst_ = 0; // labels on the first sheet
    qint64 perSheet_ = 1;
    qint64 column_ = 1;
    qint64 top_ = 0;
    bool sheetHasLabel_ = false;
};

// How many labels a run prints: every shown record, or the copies of the current one.
inline qint64 labelCount(bool all, qint64 shown, qint64 copies) {
    const qint64 n = all ? shown : copies;
    return n < 1 ? 0 : n;
}

// What a job puts out of a printout of `total` pages: the pages the print
// dialog chose (none chosen: all), each copy after the other. The program
// draws `drawnCopies` of them; a printer that makes copies itself gets one.
struct Run {
    QList<platform::PageSpan> spans; // sorted, apart, within 1..total
    qint64 pagesEach = 0;            // pages in the spans
    qint64 drawnCopies = 1;
    qint64 sheets = 0; // what comes out, every copy counted
    qint64 drawnPages() const { return mulSat(pagesEach, drawnCopies); }
};
Run printRun(qint64 total, const platform::PrintChoice& choice);

// Calls draw(page) for every page the run draws, in order, copy after copy
// (collated); stops when draw returns false.
template <class Draw> void forEachPage(const Run& run, Draw&& draw) {
    for (qint64 copy = 1; copy <= run.drawnCopies; ++copy)
        for (const platform::PageSpan& s : run.spans)
            for (qint64 page = s.first;; ++page) {
                if (!draw(page)) return;
                if (page == s.last) break;
            }
}

// Above this many sheets the user is asked before the job starts.
inline constexpr qint64 kAskAboveSheets = 1000;

} // namespace printplan
