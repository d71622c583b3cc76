// Page and label printing through a recording drawing context: where each band
// and label goes, in which order its objects are drawn, and what they show.

#include "tests/printing/printingfixture.h"

#include "platform/gui/graphics.h"

#include <QScrollBar>

#include <limits>

using namespace printingtest;

namespace {

// Rules at x 1 (head), 2 (detail) and 3 (foot) give the band tops: "H0 D25 F50",
// "|" for a new page.
QString bandTops(const platform::RecordingGraphics& g) {
    // The bands are told apart only by the x of each drawRect: 1 is head, 2 is detail, and
    // anything else counts as foot. A layout read this way must hold no other rectangles. The y of
    // the rectangle is the band's top; for example, head 30 and detail 20 give "H0 D30 D50".
    QStringList out;
    for (const auto& c : g.calls) {
        if (c.op == QLatin1String("nextPage")) out << QStringLiteral("|");
        if (c.op != QLatin1String("drawRect")) continue;
        const char* band = c.a == 1 ? "H" : c.a == 2 ? "D" : "F";
        out << QString::fromLatin1(band) + QString::number(qint64(c.b));
    }
    return out.join(u' ');
}

// The labels of a run: "(x,top)" of each detail rule, "|" for a new sheet.
QString labelPlaces(const platform::RecordingGraphics& g) {
    // Lists every drawRect as "(x,top)" in drawing order, with a "|" at each nextPage.
    QStringList out;
    for (const auto& c : g.calls) {
        if (c.op == QLatin1String("nextPage")) out << QStringLiteral("|");
        if (c.op == QLatin1String("drawRect"))
            out << QStringLiteral("(%1,%2)").arg(qint64(c.a)).arg(qint64(c.b));
    }
    return out.join(u' ');
}

// The text of every call of that operation, in the order drawn.
QStringList texts(const platform::RecordingGraphics& g, const char* op) {
    QStringList out;
    for (const auto& c : g.callsOf(QString::fromLatin1(op)))
        out << c.text;
    return out;
}

} // namespace

class PrintBands : public PrintingTest {};

// A record moves to a new page when it and the foot would not fit below the last band. With head
// 25, foot 0 and a page of 100, three records end exactly at 100, so the fourth breaks. With head
// 30, detail 20 and foot 10, three records fill 100 exactly. Bands taller than the page still
// place one record on each page, so printing moves on.
TEST_F(PrintBands, PagesBreakBeforeARecordAndTheFootWouldNotFit) {
    const struct {
        const char* name;
        qint64 head, detail, foot, printable;
        int records;
        const char* expected;
    } cases[] = {
        {"third record fits exactly", 25, 25, 0, 100, 4, "H0 D25 D50 D75 F100 | H0 D25 F50"},
        {"one page", 30, 20, 10, 100, 3, "H0 D30 D50 D70 F90"},
        {"fourth record on page 2", 30, 20, 10, 100, 4, "H0 D30 D50 D70 F90 | H0 D30 F50"},
        {"bands taller than the page: page 1 holds record 1", 50, 60, 40, 100, 3,
         "H0 D50 F110 | H0 D50 F110 | H0 D50 F110"},
        {"detail height 0", 20, 0, 10, 100, 3, "H0 D20 D20 D20 F20"},
        {"no records", 20, 10, 10, 100, 0, "H0 F20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The base is refilled and the layouts emptied for each case, so the layout added next is
        // the only one and is current.
        makeBase(c.records);
        w->document().layouts() = {};
        const LayoutRef l = addLayout(QStringLiteral("Pages"), c.head, c.detail, c.foot);
        l->lo.append(rule(1, 1));
        l->lo.append(rule(2, 2));
        l->lo.append(rule(3, 3));
        platform::RecordingGraphics g;
        // The case sets only the printable height; the width stays at 540.
        printPages(*w, g, PageArea(540, c.printable));
        EXPECT_EQ(bandTops(g), QString::fromLatin1(c.expected));
    }
}

TEST_F(PrintBands, ObjectsInListOrderFieldValuesOnlyInTheDetailBand) {
    // A field in the head or foot draws only its separator with drawString. Record values come
    // only from detail fields, through drawStringWrapped.
    makeBase(3);
    const LayoutRef l = addLayout(QStringLiteral("Mixed"), 20, 20, 20);
    l->lo.append(field(w->base(), 1, 1, 0)); // in the head: its separator only
    l->lo.append(rule(2, 2));
    l->lo.append(field(w->base(), 2, 1, 10));
    l->lo.append(text(2, 300, QStringLiteral("fixed")));
    l->lo.append(field(w->base(), 3, 2, 0)); // in the foot: its separator only

    // Sorted and hidden: position 1 shows record 3, position 2 record 1.
    OneList<qint64> shown;
    shown.append(3);
    shown.append(1);
    // The shown list sets both which records print and their order: 3, then 1, with 2 left out.
    w->base()->sel = shown;

    platform::RecordingGraphics g;
    printPages(*w, g, PageArea(540, 720));
    EXPECT_EQ(texts(g, "drawStringWrapped"), QStringList({"rec3", "rec1"}));
    // The head's separator comes first, then one "fixed" for each shown record, then the foot's
    // separator.
    EXPECT_EQ(texts(g, "drawString"), QStringList({", ", "fixed", "fixed", ", "}));
    // Within a detail band: the rule, then the field, then the text.
    QStringList order;
    // Collects the drawing operations in order. mid(1, 3) skips the head's separator, so it checks
    // the first detail band in the order its objects were appended.
    for (const auto& c : g.calls)
        if (c.op == QLatin1String("drawRect") || c.op.startsWith(QLatin1String("drawString")))
            order << c.op;
    EXPECT_EQ(order.mid(1, 3), QStringList({"drawRect", "drawStringWrapped", "drawString"}));
    // No call may use the colour of the layout view's highlight.
    for (const auto& c : g.calls)
        EXPECT_NE(c.color, 0xff3232c8u) << "no highlight colour";

    // The layout view's scrolling and highlight play no part.
    w->layoutPage().s_x()->setMaximum(1000);
    w->layoutPage().s_x()->setValue(120);
    w->layoutPage().s_y()->setMaximum(10);
    w->layoutPage().s_y()->setValue(1);
    // These checks confirm the scroll bars took the values, so a matching printout proves they are
    // ignored rather than never set.
    ASSERT_EQ(w->layoutPage().currXScroll(), 120);
    ASSERT_EQ(w->layoutPage().currYScroll(), 1);
    // Selecting record 1 highlights it in the layout view.
    w->base()->record[1]->doselect();
    platform::RecordingGraphics scrolled;
    printPages(*w, scrolled, PageArea(540, 720));
    // The second printout must repeat the first one call by call: same operation, place, text and
    // colour.
    ASSERT_EQ(scrolled.calls.size(), g.calls.size());
    for (qsizetype i = 0; i < g.calls.size(); ++i) {
        EXPECT_EQ(scrolled.calls[i].op, g.calls[i].op);
        EXPECT_EQ(scrolled.calls[i].a, g.calls[i].a);
        EXPECT_EQ(scrolled.calls[i].b, g.calls[i].b);
        EXPECT_EQ(scrolled.calls[i].text, g.calls[i].text);
        EXPECT_EQ(scrolled.calls[i].color, g.calls[i].color);
    }
}

TEST_F(PrintBands, PageDoneHearsOfEveryPageAndCanStop) {
    // Ten records of 25 on a page of 100 make pages of 4, 4 and 2, so three pages and two nextPage
    // calls.
    makeBase(10);
    const LayoutRef l = addLayout(QStringLiteral("Pages"), 0, 25, 0);
    l->lo.append(rule(2, 2));
    QList<qint64> heard;
    platform::RecordingGraphics all;
    printPages(*w, all, PageArea(540, 100), [&](qint64 page) {
        heard << page;
        return true;
    });
    EXPECT_EQ(heard, QList<qint64>({1, 2, 3}));
    EXPECT_EQ(all.callsOf("nextPage").size(), 2);

    platform::RecordingGraphics stopped;
    // The callback answers true for page 1 and false for page 2. Page 2 is still drawn, and
    // printing stops before page 3.
    printPages(*w, stopped, PageArea(540, 100), [](qint64 page) { return page < 2; });
    EXPECT_EQ(bandTops(stopped), QStringLiteral("D0 D25 D50 D75 | D0 D25 D50 D75"));
}

TEST_F(PrintBands, OnlyTheChosenPagesAreDrawnCopyAfterCopy) {
    // Pages hold records 1–4, 5–8 and 9–10. As the cases use it, a PrintChoice holds page ranges,
    // then copies, then whether the printer makes the copies itself.
    makeBase(10);
    const LayoutRef l = addLayout(QStringLiteral("Pages"), 0, 25, 0);
    l->lo.append(rule(2, 2));
    l->lo.append(field(w->base(), 2, 1, 10));
    // Four records a page: pages of 1-4, 5-8 and 9-10.
    const struct {
        const char* name;
        platform::PrintChoice choice;
        const char* tops;
        QStringList records;
    } cases[] = {
        {"every page",
         {},
         "D0 D25 D50 D75 | D0 D25 D50 D75 | D0 D25",
         {"rec1", "rec2", "rec3", "rec4", "rec5", "rec6", "rec7", "rec8", "rec9", "rec10"}},
        {"pages 2 to 3, twice, collated",
         platform::PrintChoice{{{2, 3}}, 2},
         "D0 D25 D50 D75 | D0 D25 | D0 D25 D50 D75 | D0 D25",
         {"rec5", "rec6", "rec7", "rec8", "rec9", "rec10", "rec5", "rec6", "rec7", "rec8", "rec9",
          "rec10"}},
        {"page 3 and past the end", platform::PrintChoice{{{3, 7}}}, "D0 D25", {"rec9", "rec10"}},
        {"copies the printer makes are drawn once",
         platform::PrintChoice{{{1, 1}}, 3, true},
         "D0 D25 D50 D75",
         {"rec1", "rec2", "rec3", "rec4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RecordingGraphics g;
        // The choice travels inside the setup and reaches the printout through ps.printChoice().
        printPages(*w, g, PageArea(540, 100, c.choice));
        EXPECT_EQ(bandTops(g), QString::fromLatin1(c.tops));
        // Pages outside the choice are not drawn at all: none of their text is laid out.
        EXPECT_EQ(texts(g, "drawStringWrapped"), c.records);
    }
}

TEST_F(PrintBands, OnlyTheChosenSheetsOfLabels) {
    // A label 180 wide and 360 high fills 540 x 720 three across and two down, so 6 a sheet; 8
    // records give sheets 1–6 and 7–8. Choosing sheet 2 with 3 copies draws that sheet three
    // times.
    makeBase(8);
    const LayoutRef l = addLayout(QStringLiteral("Labels"), 0, 360, 0, 180);
    l->lo.append(rule(2, 0));
    l->lo.append(field(w->base(), 2, 1, 0));
    // Three across, two down: sheets of 1-6 and 7-8.
    platform::RecordingGraphics g;
    printLabels(*w, g, PageArea(540, 720, platform::PrintChoice{{{2, 2}}, 3}), 0, true, 1);
    EXPECT_EQ(labelPlaces(g), QStringLiteral("(0,0) (180,0) | (0,0) (180,0) | (0,0) (180,0)"));
    EXPECT_EQ(texts(g, "drawStringWrapped"),
              QStringList({"rec7", "rec8", "rec7", "rec8", "rec7", "rec8"}));

    // Copies of the current record: sheet 3 of a run of 15 holds labels 13 to 15.
    w->base()->CrSet(4);
    platform::RecordingGraphics copies;
    printLabels(*w, copies, PageArea(540, 720, platform::PrintChoice{{{3, 3}}}), 0, false, 15);
    EXPECT_EQ(labelPlaces(copies), QStringLiteral("(0,0) (180,0) (360,0)"));
    EXPECT_EQ(texts(copies, "drawStringWrapped"), QStringList({"rec4", "rec4", "rec4"}));
}

TEST_F(PrintBands, LabelsInTheGrid) {
    // The places are read from the rules: the rule at x 0 is the detail, and the head rule (x 400)
    // and foot rule (x 500) never appear in the expected lists. In the first case 540 / 180 gives
    // three across, and blank 4 skips slots 0–3. Slot 4 is row 1, column 1, at (180, 36 + 72) =
    // (180,108), and slot 6 starts row 2 at (0,180). Zero or negative widths fall back to one
    // column, copies of 0 or less print nothing, and a negative blank counts as none.
    constexpr qint64 kBig = 1000000000000000000;
    const struct {
        const char* name;
        qint64 width, detail, overlapW, overlapH, blank;
        bool all;
        qint64 copies;
        int records;
        const char* expected; // the first places, "" for none
        int warnings;
    } cases[] = {
        {"blank 4 on 540 x 720", 180, 72, 0, 0, 4, true, 1, 3, "(180,108) (360,108) (0,180)", 0},
        {"overlapW 20, overlapH 80, width 600, blank 100", 600, 72, 20, 80, 100, true, 1, 2,
         "| (0,0) (0,72)", 1},
        {"copies 3 of the current record", 180, 72, 0, 0, 0, false, 3, 5,
         "(0,36) (180,36) (360,36)", 0},
        {"copies 0", 180, 72, 0, 0, 0, false, 0, 5, "", 0},
        {"copies -1", 180, 72, 0, 0, 0, false, -1, 5, "", 0},
        {"width 0", 0, 72, 0, 0, 0, true, 1, 2, "(0,36) (0,108)", 0},
        {"width -5", -5, 72, 0, 0, 0, true, 1, 2, "(0,36) (0,108)", 0},
        {"overlapW -10^6", 180, 72, -1000000, 0, 0, true, 1, 2, "(0,36) (0,108)", 1},
        {"blank -5", 180, 72, 0, 0, -5, true, 1, 1, "(0,36)", 0},
        {"blank 10^18", 180, 72, 0, 0, kBig, true, 1, 1, "| (0,0)", 0},
        {"blank from \"1e30\"", 180, 72, 0, 0, std::numeric_limits<qint64>::max(), true, 1, 1,
         "| (0,0)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBase(c.records);
        // Position 2 is current, for the cases that print copies of the current record.
        w->base()->CrSet(2);
        w->document().layouts() = {};
        const LayoutRef l = addLayout(QStringLiteral("Labels"), 36, c.detail, 10, c.width);
        l->overlapW = c.overlapW;
        l->overlapH = c.overlapH;
        l->lo.append(rule(1, 400));
        l->lo.append(rule(2, 0));
        l->lo.append(rule(3, 500));
        // Messages are cleared for each case so that warnings are counted per case.
        ui.messages.clear();
        platform::RecordingGraphics g;
        printLabels(*w, g, PageArea(540, 720), c.blank, c.all, c.copies);
        EXPECT_EQ(labelPlaces(g), QString::fromLatin1(c.expected));
        // One warning for a label wider than the page: width 600, or an overlap of -10^6; none
        // otherwise.
        EXPECT_EQ(ui.messages.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(
                ui.messages.first(),
                QStringLiteral("Attention: Label is wider than page. Some data may be missing."));
        }
    }
}

TEST_F(PrintBands, LabelsShowTheirRecords) {
    // The field in the detail band prints each record's value, and a text in the head must print
    // nothing on labels.
    makeBase(4);
    const LayoutRef l = addLayout(QStringLiteral("Labels"), 0, 72, 0, 180);
    l->lo.append(field(w->base(), 2, 1, 0));
    l->lo.append(text(1, 0, QStringLiteral("head")));

    // Position 1 shows record 4, position 2 record 1, position 3 record 3.
    OneList<qint64> shown; // sorted, record 2 hidden
    for (qint64 n : {4, 1, 3})
        shown.append(n);
    w->base()->sel = shown;
    platform::RecordingGraphics all;
    printLabels(*w, all, PageArea(540, 720), 0, true, 1);
    EXPECT_EQ(texts(all, "drawStringWrapped"), QStringList({"rec4", "rec1", "rec3"}));
    EXPECT_TRUE(texts(all, "drawString").isEmpty()) << "head objects never print on labels";

    // Position 3 of the shown list, which holds record 3.
    w->base()->CrSet(3);
    platform::RecordingGraphics copies;
    printLabels(*w, copies, PageArea(540, 720), 0, false, 2);
    EXPECT_EQ(texts(copies, "drawStringWrapped"), QStringList({"rec3", "rec3"}));

    // No current record, or one past the shown records: copies of nothing
    // print no labels, not a sheet of field names.
    for (const qint64 current : {0, 4}) {
        w->base()->CrSet(current);
        // Confirms CrSet kept the out-of-range value, so the empty printout comes from printLabels
        // and not from a corrected position.
        ASSERT_EQ(w->base()->CrGet(), current);
        platform::RecordingGraphics none;
        printLabels(*w, none, PageArea(540, 720), 0, false, 2);
        EXPECT_TRUE(none.calls.isEmpty()) << current;
    }
}
