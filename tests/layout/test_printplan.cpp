/*
 * Checks the print planning helpers against hand-worked cases and against simple step-by-step
 * models. PagePlan splits records into pages between a head and a foot. LabelGrid places labels in
 * columns, rows and sheets after a run of blank positions. printRun turns a page total and the
 * dialog's choice into sorted spans, copies and a sheet count. The helpers steppedPages and
 * checkCounts step one record or label at a time, and PagePlan's and LabelGrid's closed-form
 * counts, first and last indexes and direct jumps must agree with that stepping. The saturating
 * helpers are tested at the ends of the qint64 range.
 */
#include "layout/printplan.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

using namespace printplan;
using platform::PrintChoice;

namespace {

// Ends of the qint64 range, which saturated sums, products and counts reach instead of wrapping.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// The bands of a run as text: "H0" the head at 0, "D25" a detail band at 25,
// "F90" a foot at 90, "|" a new page.
QString pages(qint64 head, qint64 detail, qint64 foot, qint64 printable, qint64 records) {
    const PagePlan plan(head, detail, foot, printable, records);
    QStringList out;
    // PagePlan gives one page even with no records, so an empty run still prints a head and a
    // foot, as the "no records" case expects.
    for (qint64 page = 1; page <= plan.pages(); ++page) {
        if (page > 1) out << QStringLiteral("|");
        out << QStringLiteral("H0");
        // On a page with no records, last is below first, so the inner loop adds no detail band.
        const qint64 first = plan.firstRecord(page), last = plan.lastRecord(page);
        for (qint64 i = first; i <= last; ++i)
            out << QStringLiteral("D%1").arg(plan.detailTop(i - first));
        // The foot goes under the records counted on this page. Clamping the count at zero keeps
        // an empty page's foot at the head's height, as in "H0 F20".
        out << QStringLiteral("F%1").arg(plan.footTop(std::max<qint64>(last - first + 1, 0)));
    }
    return out.join(u' ');
}

// The page breaks stepped record by record as printing was first written: a
// break before a record when it and the foot would not fit below y, but not
// before the page holds one. The records on each page.
QList<qint64> steppedPages(qint64 head, qint64 detail, qint64 foot, qint64 printable,
                           qint64 records) {
    // Starts with one empty page, so zero records still count as one page, the same as PagePlan.
    QList<qint64> perPage{0};
    qint64 y = head;
    for (qint64 i = 1; i <= records; ++i) {
        // The perPage.last() > 0 test lets a page take a record even when that record overflows
        // it, so bands taller than the page give one record a page and never an empty page.
        if (perPage.last() > 0 && printable < y + detail + foot) {
            perPage << 0;
            // Every new page starts its records right below the head again.
            y = head;
        }
        ++perPage.last();
        y += detail;
    }
    return perPage;
}

} // namespace

// First case traced: head 25 and detail 25 put records at 25, 50 and 75, and a fourth would end at
// 125, past 100. Page 1 therefore holds three records with its foot at 100, and page 2 holds one
// with its foot at 50. With detail kMax every sum saturates, so each page holds one record and its
// foot sits at kMax.
TEST(PagePlan, BandsPerPage) {
    // Text of kMax, the saturated foot position that the "sums saturate" case expects.
    const QString F = QString::number(kMax);
    const struct {
        const char* name;
        qint64 head, detail, foot, printable, records;
        QString expected;
    } cases[] = {
        {"third record fits exactly", 25, 25, 0, 100, 4,
         QStringLiteral("H0 D25 D50 D75 F100 | H0 D25 F50")},
        {"foot right after the last record", 30, 20, 10, 100, 3,
         QStringLiteral("H0 D30 D50 D70 F90")},
        {"fourth record on page 2", 30, 20, 10, 100, 4,
         QStringLiteral("H0 D30 D50 D70 F90 | H0 D30 F50")},
        {"bands taller than the page: one record a page, none empty", 50, 60, 40, 100, 3,
         QStringLiteral("H0 D50 F110 | H0 D50 F110 | H0 D50 F110")},
        {"detail height 0", 20, 0, 10, 100, 3, QStringLiteral("H0 D20 D20 D20 F20")},
        {"no records", 20, 10, 10, 100, 0, QStringLiteral("H0 F20")},
        {"sums saturate", 0, kMax, 5, 100, 2, QStringLiteral("H0 D0 F%1 | H0 D0 F%1").arg(F)},
        {"negative detail saturates downward", 0, kMin, 0, 100, 2,
         QStringLiteral("H0 D0 D%1 F%1").arg(kMin)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pages(c.head, c.detail, c.foot, c.printable, c.records), c.expected);
    }
}

namespace {

// What one runGrid call observed: the grid's column count and width warning, the first three
// places as text, and how many labels landed on each sheet, starting from sheet 1.
struct GridRun {
    qint64 columns = 0;
    bool tooWide = false;
    QStringList first;      // the first three places, "(x,top)", "|" before a new sheet
    QList<qint64> perSheet; // labels on each sheet
};

GridRun runGrid(const LabelGrid::Input& in, qint64 labels) {
    GridRun r;
    LabelGrid grid(in);
    r.columns = grid.columns();
    r.tooWide = grid.tooWide();
    r.perSheet << 0;
    // A label fits when its band ends at or above this limit. overlapH lets labels reach past the
    // printable height, so 720 plus 80 fits ten rows of 80 instead of nine.
    const qint64 limit = addSat(in.printableHeight, in.overlapH);
    for (qint64 i = 1; i <= labels; ++i) {
        const auto p = grid.next();
        // Only blank positions may leave a sheet empty, and only the first.
        if (p.newSheet) {
            // A new sheet may arrive while the current one is still empty only for the first
            // label, whose blanks or head can push it off sheet 1.
            if (r.perSheet.last() == 0 && i > 1)
                ADD_FAILURE() << "an empty sheet before label " << i;
            r.perSheet << 0;
        }
        // On its sheet: it fits, or it stands at the top of a sheet it has to itself.
        const bool fits = p.top >= 0 && addSat(p.top, in.detailheight) <= limit;
        const bool alone = r.perSheet.last() == 0 && (p.top == 0 || (p.top > 0 && p.top < limit));
        if (!fits && !alone) ADD_FAILURE() << "label " << i << " off its sheet at " << p.top;
        ++r.perSheet.last();
        // Only the first three places are kept as text, with "|" marking one that opened a new
        // sheet.
        if (i <= 3)
            r.first << QStringLiteral("%1(%2,%3)")
                           .arg(p.newSheet ? QStringLiteral("|") : QString())
                           .arg(p.x)
                           .arg(p.top);
    }
    return r;
}

// A 540 by 720 printable area with a 36 head. At width 180 and detail 72 this makes three columns,
// nine rows on sheet 1 below the head, and ten rows on each later sheet.
LabelGrid::Input sheet(qint64 width, qint64 detail, qint64 blank) {
    LabelGrid::Input in;
    in.printableWidth = 540;
    in.printableHeight = 720;
    in.width = width;
    in.detailheight = detail;
    in.headheight = 36;
    in.blank = blank;
    return in;
}

} // namespace

// First case traced: 540 / 180 gives three columns. Four blanks fill row 1 and the first place of
// row 2, so the first label lands at (180, 108). Sheet 1 holds 27 places less 4 blanks, which is
// 23 labels, and sheet 2 holds 30, leaving the 54th alone on sheet 3. Blanks that reach past sheet
// 1, even kMax of them, only move the first label to the top left of sheet 2.
TEST(LabelGrid, PlacesLabelsInColumnsRowsAndSheets) {
    // Copies an input, lets change edit the copy and returns it, so a case can vary single fields
    // of sheet().
    auto with = [](LabelGrid::Input in, auto change) {
        change(in);
        return in;
    };
    // Columns are the printable width plus overlapW, divided by the label width, so (540 + 20) /
    // 280 gives two. When that quotient is below one, the grid uses one column and sets tooWide. A
    // width of zero or below also gives one column, but without the warning.
    const struct {
        const char* name;
        LabelGrid::Input in;
        qint64 labels;
        qint64 columns;
        bool tooWide;
        QStringList first;
        QList<qint64> perSheet;
    } cases[] = {
        {"540 x 720, blank 4: one row skipped, 23 then 30 a sheet",
         sheet(180, 72, 4),
         54,
         3,
         false,
         {"(180,108)", "(360,108)", "(0,180)"},
         {23, 30, 1}},
        {"width 280: one column", sheet(280, 72, 0), 1, 1, false, {"(0,36)"}, {1}},
        {"width 280 with overlapW 20: two columns",
         with(sheet(280, 72, 0), [](auto& i) { i.overlapW = 20; }),
         2,
         2,
         false,
         {"(0,36)", "(280,36)"},
         {2}},
        {"label wider than the page: warned, one per row",
         sheet(600, 72, 0),
         3,
         1,
         true,
         {"(0,36)", "(0,108)", "(0,180)"},
         {3}},
        {"detail 80, no head, overlapH 0: 9 rows",
         with(sheet(180, 80, 0), [](auto& i) { i.headheight = 0; }),
         28,
         3,
         false,
         {"(0,0)", "(180,0)", "(360,0)"},
         {27, 1}},
        {"detail 80, no head, overlapH 80: 10 rows",
         with(sheet(180, 80, 0),
              [](auto& i) {
                  i.headheight = 0;
                  i.overlapH = 80;
              }),
         31,
         3,
         false,
         {"(0,0)", "(180,0)", "(360,0)"},
         {30, 1}},
        {"blank equal to the columns skips one row",
         sheet(180, 72, 3),
         1,
         3,
         false,
         {"(0,108)"},
         {1}},
        {"blank 100 overflows sheet 1: the first label starts sheet 2",
         sheet(180, 72, 100),
         2,
         3,
         false,
         {"|(0,0)", "(180,0)"},
         {0, 2}},
        {"overlapW 20, overlapH 80, width 600, blank 100",
         with(sheet(600, 72, 100),
              [](auto& i) {
                  i.overlapW = 20;
                  i.overlapH = 80;
              }),
         2,
         1,
         true,
         {"|(0,0)", "(0,72)"},
         {0, 2}},
        {"label taller than the sheet: one a sheet, sheet 1 included",
         sheet(180, 800, 0),
         3,
         3,
         false,
         {"(0,36)", "|(0,0)", "|(0,0)"},
         {1, 1, 1}},
        {"width 0: one column, no division",
         sheet(0, 72, 5),
         2,
         1,
         false,
         {"(0,396)", "(0,468)"},
         {2}},
        {"width -5: one column", sheet(-5, 72, 0), 2, 1, false, {"(0,36)", "(0,108)"}, {2}},
        {"overlapW -10^6: warned, one column",
         with(sheet(180, 72, 0), [](auto& i) { i.overlapW = -1000000; }),
         1,
         1,
         true,
         {"(0,36)"},
         {1}},
        {"blank -5 counts as 0", sheet(180, 72, -5), 1, 3, false, {"(0,36)"}, {1}},
        {"blank 10^18: one division, saturated",
         sheet(180, 72, 1000000000000000000),
         2,
         3,
         false,
         {"|(0,0)", "(180,0)"},
         {0, 2}},
        {"blank of the whole range", sheet(180, 72, kMax), 1, 3, false, {"|(0,0)"}, {0, 1}},
        {"taller than the sheet, blank 10^17: sheet 1 stays empty",
         sheet(180, 800, 100000000000000000),
         3,
         3,
         false,
         {"|(0,0)", "|(0,0)", "|(0,0)"},
         {0, 1, 1, 1}},
        {"taller than the sheet, one blank row: a new sheet",
         sheet(180, 800, 3),
         2,
         3,
         false,
         {"|(0,0)", "|(0,0)"},
         {0, 1, 1}},
        {"taller than the sheet, blanks within the first row: on sheet 1",
         sheet(180, 800, 2),
         2,
         3,
         false,
         {"(360,36)", "|(0,0)"},
         {1, 1}},
        {"head below the sheet: the first label starts sheet 2",
         with(sheet(180, 72, 0), [](auto& i) { i.headheight = 100000; }),
         4,
         3,
         false,
         {"|(0,0)", "(180,0)", "(360,0)"},
         {0, 4}},
        {"taller than the sheet, head below it",
         with(sheet(180, 800, 0), [](auto& i) { i.headheight = 100000; }),
         1,
         3,
         false,
         {"|(0,0)"},
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GridRun r = runGrid(c.in, c.labels);
        EXPECT_EQ(r.columns, c.columns);
        EXPECT_EQ(r.tooWide, c.tooWide);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.perSheet, c.perSheet);
    }
}

// Sheet 1 of this grid holds 23 labels, so the 24th opens sheet 2 at the top left with no head.
// The 29 labels after it fill sheet 2, ending in column 3 of row 10 at 9 × 72 = 648.
TEST(LabelGrid, SecondSheetStartsAtTheTopLeft) {
    LabelGrid grid(sheet(180, 72, 4));
    for (int i = 1; i <= 23; ++i)
        EXPECT_FALSE(grid.next().newSheet) << i;
    const auto p = grid.next();
    EXPECT_TRUE(p.newSheet);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.top, 0);
    LabelGrid::Place last;
    for (int i = 1; i < 30; ++i)
        last = grid.next();
    EXPECT_FALSE(last.newSheet);
    EXPECT_EQ(last.x, 360);
    EXPECT_EQ(last.top, 648);
}

// labelCount returns the second argument when the first is true, and otherwise the third, with
// zero or less giving zero.
TEST(LabelGrid, CountsAndWholeNumbers) {
    EXPECT_EQ(labelCount(true, 7, -1), 7);
    EXPECT_EQ(labelCount(false, 7, 3), 3);
    EXPECT_EQ(labelCount(false, 7, 0), 0);
    EXPECT_EQ(labelCount(false, 7, -1), 0);
    EXPECT_EQ(labelCount(true, 0, 3), 0);

    // wholeCount truncates toward zero, saturates at the range's ends and maps NaN to 0. The
    // literal 9223372036854775807.0 rounds to 2^63 as a double, one past kMax, so it saturates
    // too.
    EXPECT_EQ(wholeCount(2.9), 2);
    EXPECT_EQ(wholeCount(-1.5), -1);
    EXPECT_EQ(wholeCount(1e30), kMax);
    EXPECT_EQ(wholeCount(-1e30), kMin);
    EXPECT_EQ(wholeCount(std::nan("")), 0);
    EXPECT_EQ(wholeCount(9223372036854775807.0), kMax);

    // addSat and mulSat clamp at kMax or kMin instead of wrapping, and return exact results that
    // are in range, such as -4 × -5.
    EXPECT_EQ(addSat(kMax, 1), kMax);
    EXPECT_EQ(addSat(kMin, -1), kMin);
    EXPECT_EQ(mulSat(kMax / 2, 3), kMax);
    EXPECT_EQ(mulSat(kMax / 2, -3), kMin);
    EXPECT_EQ(mulSat(-4, -5), 20);
}

namespace {

// Every label placed one by one against the counts of the grid: how many
// sheets, which labels on each, and the places from the start of each sheet.
void checkCounts(const LabelGrid::Input& in, qint64 labels) {
    LabelGrid stepped(in);
    // Starts with a list for sheet 1, which stays empty when blanks or the head push the first
    // label onto sheet 2.
    QList<QList<LabelGrid::Place>> sheets{{}};
    for (qint64 i = 1; i <= labels; ++i) {
        auto p = stepped.next();
        if (p.newSheet) sheets.append(QList<LabelGrid::Place>());
        // The flag is cleared so only the position is kept; after startSheet the counted grid must
        // report no new sheet.
        p.newSheet = false;
        sheets.last().append(p);
    }
    LabelGrid counted(in);
    // No labels means no sheets, although the stepped list still holds an empty sheet 1.
    ASSERT_EQ(counted.sheets(labels), labels < 1 ? 0 : sheets.size());
    qint64 expectedFirst = 1;
    for (qint64 s = 1; s <= counted.sheets(labels); ++s) {
        const auto& places = sheets[s - 1];
        EXPECT_EQ(counted.firstLabel(s), expectedFirst) << "sheet " << s;
        // For an empty sheet 1 the last label is the first minus one, which is 0.
        EXPECT_EQ(counted.lastLabel(s, labels), expectedFirst + places.size() - 1) << "sheet " << s;
        expectedFirst += places.size();
        // startSheet jumps straight to sheet s, and the next calls that follow must reproduce the
        // stepped places without walking the earlier sheets.
        counted.startSheet(s);
        for (const auto& want : places) {
            const auto got = counted.next();
            EXPECT_FALSE(got.newSheet) << "sheet " << s;
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.top, want.top);
        }
    }
}

} // namespace

// Combines small sizes, including negative overlapH, a printable height of zero, widths that leave
// no whole column, and detail 0. Each combination is checked with 0, 1 and 23 labels.
TEST(LabelGrid, CountsAgreeWithPlacingOneByOne) {
    int checked = 0;
    for (qint64 printable : {0, 5, 12, 30})
        for (qint64 overlapH : {-7, 0, 4})
            for (qint64 detail : {0, 1, 4, 7, 13, 40})
                for (qint64 head : {0, 3, 11, 50})
                    for (qint64 width : {0, 3, 9, 20})
                        for (qint64 blank : {0, 1, 2, 5, 17}) {
                            LabelGrid::Input in;
                            in.printableWidth = 20;
                            in.printableHeight = printable;
                            in.overlapH = overlapH;
                            // overlapW is 1 only for printable 5 and 0 otherwise, so some runs
                            // gain a column's worth of width.
                            in.overlapW = printable % 2;
                            in.detailheight = detail;
                            in.headheight = head;
                            in.width = width;
                            in.blank = blank;
                            SCOPED_TRACE(testing::Message()
                                         << "printable " << printable << " overlapH " << overlapH
                                         << " detail " << detail << " head " << head << " width "
                                         << width << " blank " << blank);
                            checkCounts(in, 0);
                            checkCounts(in, 1);
                            checkCounts(in, 23);
                            ++checked;
                            // Stops at the first failing combination so one fault does not repeat
                            // thousands of times. The final count check is then skipped.
                            if (HasFailure()) return;
                        }
    // 4 × 3 × 6 × 4 × 4 × 5 = 5760, which shows that every combination ran.
    EXPECT_EQ(checked, 4 * 3 * 6 * 4 * 4 * 5);
}

TEST(LabelGrid, HugeCountsAreCountedNotStepped) {
    // Letter's printable area, three labels across and sixteen down: 48 a sheet.
    LabelGrid::Input in;
    in.printableWidth = 540;
    in.printableHeight = 720;
    in.width = 180;
    in.detailheight = 45;
    LabelGrid grid(in);
    // 10^9 / 48 is 20833333 full sheets with 16 labels left over, so 20833334 sheets. The last
    // sheet starts at label 20833333 × 48 + 1 = 999999985.
    EXPECT_EQ(grid.sheets(1000000000), 20833334);
    EXPECT_EQ(grid.firstLabel(20833334), 999999985);
    EXPECT_EQ(grid.lastLabel(20833334, 1000000000), 1000000000);
    // kMax is not a multiple of 48, so one partial sheet follows the kMax / 48 full ones.
    // startSheet reaches it without stepping, and its first place is the top left.
    EXPECT_EQ(grid.sheets(kMax), kMax / 48 + 1);
    grid.startSheet(kMax / 48 + 1);
    const auto p = grid.next();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.top, 0);

    in.blank = 4;
    in.headheight = 36;
    // Four blanks and a 36 head take places from sheet 1, and 141 labels then need four sheets.
    EXPECT_EQ(LabelGrid(in).sheets(44 + 48 * 2 + 1), 4);
}

// Runs PagePlan over negative heads, details and printable heights as well as ordinary ones. Its
// page count and records per page must match steppedPages, which breaks a page only once it holds
// a record.
TEST(PagePlan, AgreesWithSteppingRecordByRecord) {
    for (qint64 head : {-3, 0, 4, 25})
        for (qint64 detail : {-6, -1, 0, 1, 3, 10, 30})
            for (qint64 foot : {0, 2, 9})
                for (qint64 printable : {-5, 0, 10, 33, 100})
                    for (qint64 records : {0, 1, 2, 7, 40}) {
                        SCOPED_TRACE(testing::Message()
                                     << "head " << head << " detail " << detail << " foot " << foot
                                     << " printable " << printable << " records " << records);
                        const QList<qint64> stepped =
                            steppedPages(head, detail, foot, printable, records);
                        const PagePlan plan(head, detail, foot, printable, records);
                        ASSERT_EQ(plan.pages(), stepped.size());
                        for (qint64 page = 1; page <= plan.pages(); ++page)
                            EXPECT_EQ(plan.lastRecord(page) - plan.firstRecord(page) + 1,
                                      stepped[page - 1])
                                << "page " << page;
                    }
}

TEST(PagePlan, APageFarIntoAHugePrintoutIsReachedAtOnce) {
    // The Standard layout on Letter: the head and 27 records a page.
    const PagePlan plan(25, 25, 0, 720, 1000000000);
    // (720 - 25) / 25 = 27.8, so 27 detail bands fit below the head.
    EXPECT_EQ(plan.perPage(), 27);
    // 10^9 / 27 is 37037037 full pages with one record left over.
    EXPECT_EQ(plan.pages(), 37037038);
    // 37,037,037 full pages hold 999,999,999 records; the last holds one.
    EXPECT_EQ(plan.firstRecord(37037038), 1000000000);
    EXPECT_EQ(plan.lastRecord(37037038), 1000000000);
    // Offset 26, the 27th record on a page, sits at 675 and ends at 700, within 720.
    EXPECT_EQ(plan.detailTop(26), 25 + 26 * 25);
}

namespace {

// Writes the run's spans as first-last joined by commas; the result is empty when no page is
// printed.
QString spansOf(const Run& r) {
    QStringList out;
    for (const auto& s : r.spans)
        out << QStringLiteral("%1-%2").arg(s.first).arg(s.last);
    return out.join(u',');
}

} // namespace

// An empty page list means pages 1 to total. Ranges are cut to 1..total and dropped when wholly
// outside, then sorted and merged where they overlap or touch: 1-2 and 3-3 become 1-3, and 5-7 and
// 6-9 become 5-9. pagesEach sums the span lengths, and copies below one count as one. When the
// printer makes the copies, drawnCopies stays 1 while sheets is still pagesEach × copies,
// saturating at kMax.
TEST(PrintRun, PagesAndCopiesTheDialogChose) {
    const struct {
        const char* name;
        qint64 total;
        platform::PrintChoice choice;
        const char* spans;
        qint64 pagesEach, drawnCopies, sheets;
    } cases[] = {
        {"every page", 10, PrintChoice{{}}, "1-10", 10, 1, 10},
        {"pages 1 to 2 of 3,226", 3226, PrintChoice{{{1, 2}}}, "1-2", 2, 1, 2},
        {"a range past the end is cut", 10, PrintChoice{{{9, 15}}}, "9-10", 2, 1, 2},
        {"a range wholly past the end", 10, PrintChoice{{{11, 12}}}, "", 0, 1, 0},
        {"from before page 1", 10, PrintChoice{{{-4, 2}}}, "1-2", 2, 1, 2},
        {"sorted and joined", 20, PrintChoice{{{5, 7}, {1, 2}, {6, 9}, {3, 3}, {12, 12}}},
         "1-3,5-9,12-12", 9, 1, 9},
        {"copies: drawn by the program", 10, PrintChoice{{{2, 3}}, 3}, "2-3", 2, 3, 6},
        {"copies: made by the printer", 10, PrintChoice{{{2, 3}}, 3, true}, "2-3", 2, 1, 6},
        {"no copies counts as one", 10, PrintChoice{{}, 0}, "1-10", 10, 1, 10},
        {"no pages at all", 0, PrintChoice{{}}, "", 0, 1, 0},
        {"sheets saturate", kMax, PrintChoice{{}, 5}, "1-9223372036854775807", kMax, 5, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const printplan::Run r = printRun(c.total, c.choice);
        EXPECT_EQ(spansOf(r), QString::fromLatin1(c.spans));
        EXPECT_EQ(r.pagesEach, c.pagesEach);
        EXPECT_EQ(r.drawnCopies, c.drawnCopies);
        EXPECT_EQ(r.sheets, c.sheets);
    }
}

// forEachPage collates, so each copy walks all spans in order: 2, 3, 5 and then 2, 3, 5 again.
TEST(PrintRun, CopiesAreCollatedAndAStopEndsTheRun) {
    const printplan::Run r = printRun(6, PrintChoice{{{5, 5}, {2, 3}}, 2});
    QList<qint64> order;
    forEachPage(r, [&](qint64 page) {
        order << page;
        return true;
    });
    EXPECT_EQ(order, QList<qint64>({2, 3, 5, 2, 3, 5}));
    // drawnPages is pagesEach times drawnCopies, 3 × 2.
    EXPECT_EQ(r.drawnPages(), 6);

    order.clear();
    forEachPage(r, [&](qint64 page) {
        order << page;
        // Returning false stops the whole run at once. The fourth page is still taken, and nothing
        // after it is.
        return order.size() < 4;
    });
    EXPECT_EQ(order, QList<qint64>({2, 3, 5, 2}));
}
