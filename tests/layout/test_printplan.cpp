#include "layout/printplan.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

using namespace printplan;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// The bands of a run as text: "H0" the head at 0, "D25" a detail band at 25,
// "F90" a foot at 90, "|" a new page.
QString pages(qint64 head, qint64 detail, qint64 foot, qint64 printable, qint64 records) {
    QStringList out{QStringLiteral("H0")};
    PageBreaks breaks(head, detail, foot, printable);
    for (qint64 i = 1; i <= records; ++i) {
        const auto s = breaks.next();
        if (s.newPage) out << QStringLiteral("F%1 | H0").arg(s.footTop);
        out << QStringLiteral("D%1").arg(s.top);
    }
    out << QStringLiteral("F%1").arg(breaks.footTop());
    return out.join(u' ');
}

} // namespace

TEST(PageBreaks, BandsPerPage) {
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
    for (qint64 i = 1; i <= labels; ++i) {
        const auto p = grid.next();
        // Only blank positions may leave a sheet empty, and only the first.
        if (p.newSheet) {
            if (r.perSheet.last() == 0 && i > 1)
                ADD_FAILURE() << "an empty sheet before label " << i;
            r.perSheet << 0;
        }
        ++r.perSheet.last();
        if (i <= 3)
            r.first << QStringLiteral("%1(%2,%3)")
                           .arg(p.newSheet ? QStringLiteral("|") : QString())
                           .arg(p.x)
                           .arg(p.top);
    }
    return r;
}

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

TEST(LabelGrid, PlacesLabelsInColumnsRowsAndSheets) {
    auto with = [](LabelGrid::Input in, auto change) {
        change(in);
        return in;
    };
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

TEST(LabelGrid, CountsAndWholeNumbers) {
    EXPECT_EQ(labelCount(true, 7, -1), 7);
    EXPECT_EQ(labelCount(false, 7, 3), 3);
    EXPECT_EQ(labelCount(false, 7, 0), 0);
    EXPECT_EQ(labelCount(false, 7, -1), 0);
    EXPECT_EQ(labelCount(true, 0, 3), 0);

    EXPECT_EQ(wholeCount(2.9), 2);
    EXPECT_EQ(wholeCount(-1.5), -1);
    EXPECT_EQ(wholeCount(1e30), kMax);
    EXPECT_EQ(wholeCount(-1e30), kMin);
    EXPECT_EQ(wholeCount(std::nan("")), 0);
    EXPECT_EQ(wholeCount(9223372036854775807.0), kMax);

    EXPECT_EQ(addSat(kMax, 1), kMax);
    EXPECT_EQ(addSat(kMin, -1), kMin);
    EXPECT_EQ(mulSat(kMax / 2, 3), kMax);
    EXPECT_EQ(mulSat(kMax / 2, -3), kMin);
    EXPECT_EQ(mulSat(-4, -5), 20);
}
