#pragma once
// Where printed bands go: the page breaks of page printing and the grid of
// label printing. Plain arithmetic over band heights and the printable area,
// so every case can be checked without a printer. Layouts may hold any 64-bit
// number, so sums and products saturate at the ends of the range instead of
// overflowing.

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
// one record per page instead of endless empty ones.
class PageBreaks {
public:
    PageBreaks(qint64 headheight, qint64 detailheight, qint64 footheight, qint64 printableHeight);

    struct Step {
        bool newPage = false; // the page ends first: its foot at footTop, then a new page and head
        qint64 footTop = 0;
        qint64 top = 0; // the record's detail band
    };
    Step next();
    // The top of the foot band after the last record placed.
    qint64 footTop() const { return y_; }

private:
    qint64 head_, detail_, foot_, printable_;
    qint64 y_;
    bool pageHasRecord_ = false;
};

// Label printing: detail bands in a grid of columns and rows, sheet after
// sheet, after some blank positions on the first sheet.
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

private:
    Input in_;
    qint64 columns_ = 1;
    bool tooWide_ = false;
    qint64 column_ = 1;
    qint64 top_ = 0;
    bool sheetHasLabel_ = false;
};

// The pages of a page-printing run and the sheets of a label run, counted
// ahead for a progress report.
qint64 pageCount(qint64 headheight, qint64 detailheight, qint64 footheight, qint64 printableHeight,
                 qint64 records);
qint64 sheetCount(const LabelGrid::Input& in, qint64 labels);

// How many labels a run prints: every shown record, or the copies of the current one.
inline qint64 labelCount(bool all, qint64 shown, qint64 copies) {
    const qint64 n = all ? shown : copies;
    return n < 1 ? 0 : n;
}

} // namespace printplan
