/*
 * Exercises the designer's editing helpers against small hand-built layouts: panel number parsing,
 * hit testing, click and drag selection, the text format of drag payloads, drops and the band a
 * top lands in, reading and writing the property panel, arrow keys, Return placement, Tab order
 * and resize handles. Each test builds a fresh Layout with bands() and appends objects to lo,
 * which is indexed from 1, so a selection is a OneList of those indices. Layout Y stacks the
 * bands: the head starts at 0, the detail band at the head's height and the foot below both.
 * FakeUi supplies the font that new objects take.
 */
#include "../layout/layoutfixture.h"
#include "designfixture.h"

#include "designer/designedit.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace layouttest;
using namespace designedit;

namespace {

// Area and geometry of one object as one comparable value, so a whole box is checked in a single
// expectation. Area 1 is the head band, 2 the detail band and 3 the foot, as the layout Y figures
// in the tests show.
struct Box {
    qint64 area, x, y, w, h;
    bool operator==(const Box&) const = default;
};

// Reads only members every object has, so it serves text, field and plain objects alike.
Box boxOf(const LayoutObject& o) {
    return {o.area, o.x, o.y, o.w, o.h};
}

// Lets gtest print a Box in a failed expectation, as {area 2, 10, 0, 80 x 20}.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "{area " << b.area << ", " << b.x << ", " << b.y << ", " << b.w << " x " << b.h
              << "}";
}

using designtest::rect;
using designtest::text;

// A field object showing field n of db at x, y; the tests expect it in the detail band, 100 wide
// and 20 high, so field(db, 1, 100, 0) boxes as {2, 100, 0, 100, 20}.
std::shared_ptr<FieldObject> field(const ZelvobaseRef& db, qint64 n, qint64 x, qint64 y) {
    auto f = std::make_shared<FieldObject>();
    f->init(db, n, x, y, 100);
    return f;
}

// Head 25, detail 25, foot 25.
std::unique_ptr<Layout> bands(qint64 head = 25, qint64 detail = 25, qint64 foot = 25) {
    auto l = std::make_unique<Layout>();
    l->headheight = head;
    l->detailheight = detail;
    l->footheight = foot;
    l->width = 550;
    return l;
}

// Keeps the given order, since a panel font row is a 0-based position in this list, and names may
// repeat in another case.
OneList<QString> fontList(const QStringList& names) {
    OneList<QString> out;
    for (const QString& n : names)
        out.append(n);
    return out;
}

} // namespace

// ---- Numbers and names -------------------------------------------------------------

TEST(DesignNumbers, PanelNumbersAreWholeAndWithinAPage) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // A value no case produces, so value_or(none) turns a refusal into a number the table can
    // compare.
    constexpr qint64 none = -1234567; // refused
    // Each text is tried against both ranges: pages take 0 to 100,000, overlaps -100,000 to
    // 100,000. Grouping follows the locale, so "1,000" is read in the US and "1.000" in Germany,
    // and surrounding spaces are allowed; fractions, exponents, trailing letters, a lone sign and
    // the empty text are refused, and "-5" passes only as an overlap.
    struct Case {
        const char* text;
        QLocale locale;
        qint64 page, overlap;
    } cases[] = {
        {"0", us, 0, 0},
        {"100000", us, 100000, 100000},
        {" 42 ", us, 42, 42},
        {"1,000", us, 1000, 1000},
        {"1.000", de, 1000, 1000},
        {"1000", de, 1000, 1000},
        {"-5", us, none, -5},
        {"-100000", us, none, -100000},
        {"100001", us, none, none},
        {"-100001", us, none, none},
        {"99999999999999999999", us, none, none},
        {"1e30", us, none, none},
        {"12.7", us, none, none},
        {"12abc", us, none, none},
        {"abc", us, none, none},
        {"", us, none, none},
        {"-", us, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(panelNumber(QString::fromUtf8(c.text), kPageNumbers, c.locale).value_or(none),
                  c.page);
        EXPECT_EQ(panelNumber(QString::fromUtf8(c.text), kOverlapNumbers, c.locale).value_or(none),
                  c.overlap);
    }
    // The message writes its bounds with the locale's grouping, 100,000 for the US.
    EXPECT_EQ(panelNumberMessage(QStringLiteral("detail"), kPageNumbers, us),
              QStringLiteral("The field \"detail\" takes a whole number from 0 to 100,000."));
    EXPECT_EQ(
        panelNumberMessage(QStringLiteral("overlap w"), kOverlapNumbers, us),
        QStringLiteral("The field \"overlap w\" takes a whole number from -100,000 to 100,000."));
}

// Only the whole word matches, in any case: "Standard 2" and the empty name are not standard.
TEST(DesignNumbers, StandardNameIgnoresCase) {
    EXPECT_TRUE(isStandardName("Standard"));
    EXPECT_TRUE(isStandardName("sTANDARD"));
    EXPECT_FALSE(isStandardName("Standard 2"));
    EXPECT_FALSE(isStandardName(""));
}

// ---- Hit testing ---------------------------------------------------------------------

TEST(DesignHitTest, EdgesBandsAndOverlap) {
    // Layout Y is the band's start plus the object's y, and edges count as inside: object 1 spans
    // x 10..50 and layout Y 25..35, so (10, 35) hits it and (10, 36) does not.
    auto l = bands();
    l->lo.append(rect(2, 10, 0, 40, 10));  // 1: detail band, layout Y 25..35
    l->lo.append(rect(3, 0, 5, 20, 5));    // 2: foot band, layout Y 55..60
    // Where 1 and 3 overlap, as at (50, 30) and (35, 32), the later object, 3, is the one
    // reported.
    l->lo.append(rect(2, 30, 5, 30, 10));  // 3: overlaps 1
    l->lo.append(rect(7, 200, 0, 10, 10)); // 4: an unknown area counts as head
    l->lo.append(rect(1, 300, 0, -5, 10)); // 5: a negative width is never hit
    struct Case {
        qint64 x, y, hit;
    } cases[] = {
        {10, 25, 1}, {50, 30, 3}, {51, 26, 0}, {10, 35, 1}, {10, 36, 0}, {10, 24, 0},
        {35, 32, 3}, {0, 55, 2},  {20, 60, 2}, {0, 61, 0},  {205, 5, 4}, {300, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // hitTest returns 0 when nothing is under the point, as at (51, 26): right of object 1 and
        // above object 3's top at layout Y 30.
        EXPECT_EQ(hitTest(*l, c.x, c.y), c.hit);
    }
}

// ---- Selection -----------------------------------------------------------------------

TEST(DesignSelection, ClicksAndShiftClicks) {
    // A click is the press decided as a click, then the release at a point.
    struct Case {
        const char* name;
        QList<qint64> before;
        qint64 pressOn; // 0: the press found nothing, the selection is not touched
        bool shift;
        qint64 releaseOn;
        QList<qint64> after;
    } cases[] = {
        {"plain click", {1, 2}, 3, false, 3, {3}},
        {"shift click adds", {1, 2}, 3, true, 3, {1, 2, 3}},
        {"shift click on selected", {1, 2}, 2, true, 2, {1, 2}},
        {"click on empty surface", {1, 2}, 0, false, 0, {1, 2}},
        {"press on A, release on B", {1}, 3, false, 2, {2}},
        {"press on A, release on empty", {1}, 3, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneList<qint64> sel;
        for (qint64 i : c.before)
            sel.append(i);
        // Only Shift reaches clickPress, not the pressed object; the object under the release
        // decides what gets selected.
        if (c.pressOn > 0) clickPress(sel, c.shift);
        // clickRelease runs even when no press came first: released on nothing it then leaves {1,
        // 2} alone, while after a press the same release empties the selection, so its result
        // depends on whether clickPress ran.
        clickRelease(sel, c.releaseOn);
        EXPECT_EQ(toList(sel), c.after);
    }
}

TEST(DesignSelection, HeldPressCarriesTheSelectionInOrder) {
    auto l = bands(25, 25, 0);
    l->lo.append(rect(1, 10, 2, 30, 20));
    l->lo.append(rect(2, 50, 3, 0, 0)); // empty box: dragged 1 x 1
    l->lo.append(rect(2, 100, 4, 20, 10));

    OneList<qint64> sel = ints({3, 1, 2});
    // A hold on an object already selected keeps the whole selection and its order.
    dragPress(sel, 1);
    EXPECT_EQ(toList(sel), (QList<qint64>{3, 1, 2}));
    // One item per selected object, in selection order. Each payload is 0 followed by the index,
    // here 03, and x and y are the object's layout position minus both given pairs: object 3 gives
    // 100 - 5 - 60 = 35 and 25 + 4 - 7 - 40 = -18.
    const QList<DragItem> items = moveDragItems(*l, sel, 5, 7, 60, 40);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (DragItem{"03", 100 - 5 - 60, 25 + 4 - 7 - 40, 20, 10}));
    EXPECT_EQ(items[1], (DragItem{"01", 10 - 5 - 60, 2 - 7 - 40, 30, 20}));
    // Object 2 has a 0 x 0 box but is carried as 1 x 1.
    EXPECT_EQ(items[2], (DragItem{"02", 50 - 5 - 60, 25 + 3 - 7 - 40, 1, 1}));

    // Held on an unselected object: it alone moves, with or without Shift.
    sel = ints({1, 3});
    dragPress(sel, 2);
    EXPECT_EQ(toList(sel), (QList<qint64>{2}));
}

// Both selection orders must leave x 1, 3, 4 and 6: taking index 5 out before 2 keeps 5 naming its
// object, whereas removing 2 first would shift the fifth object to index 4.
TEST(DesignSelection, BackspaceDeletesHighestFirst) {
    for (const QList<qint64>& order : {QList<qint64>{2, 5}, QList<qint64>{5, 2}}) {
        auto l = bands();
        for (int i = 1; i <= 6; ++i)
            l->lo.append(rect(1, i, 0, 1, 1));
        OneList<qint64> sel;
        for (qint64 i : order)
            sel.append(i);
        deleteSelected(*l, sel);
        ASSERT_EQ(l->lo.count(), 4);
        EXPECT_EQ(l->lo[1]->x, 1);
        EXPECT_EQ(l->lo[2]->x, 3);
        EXPECT_EQ(l->lo[3]->x, 4);
        EXPECT_EQ(l->lo[4]->x, 6);
        // The selection is emptied, since its indices no longer name the deleted objects.
        EXPECT_TRUE(sel.isEmpty());
    }
    auto l = bands();
    l->lo.append(rect(1, 0, 0, 1, 1));
    OneList<qint64> none;
    // An empty selection deletes nothing.
    deleteSelected(*l, none);
    EXPECT_EQ(l->lo.count(), 1);
}

// ---- Drag payloads -----------------------------------------------------------------

TEST(DesignDrag, EncodeDecodeRoundTrip) {
    // One item of each kind: a move of object 12, the text and rule tools, and a field row, with
    // negative offsets included.
    const QList<DragItem> items = {
        {"012", -3, 4, 1, 1}, textToolItem(), ruleToolItem(), fieldRowItem(7, -10, -5, 150, 18)};
    // encodeDrag puts the token in front of the items; decodeDrag must give back the same token
    // and every item unchanged.
    const auto d = decodeDrag(encodeDrag(1234567890123ULL, items));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->token, 1234567890123ULL);
    EXPECT_EQ(d->items, items);
    // The text tool's item starts 50 left of and 7 above the pointer and is 100 x 15; the rule's
    // starts 50 left and level with it, 100 x 1.
    EXPECT_EQ(textToolItem(), (DragItem{"2New text", -50, -7, 100, 15}));
    EXPECT_EQ(ruleToolItem(), (DragItem{"1", -50, 0, 100, 1}));
}

// The header must be zdlo, a space, an unsigned token of digits and a line end; anything else
// refuses the whole payload, and a 21-digit token is more than 64 bits hold.
TEST(DesignDrag, OutsideBytesAreReadStrictly) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
        int items;
    } cases[] = {
        {"empty", "", false, 0},
        {"no line end", "zdlo 5", false, 0},
        {"other header", "text 5\n01\t0\t0\t1\t1\n", false, 0},
        {"token with sign", "zdlo -5\n", false, 0},
        {"token too long", "zdlo 123456789012345678901\n", false, 0},
        {"no items", "zdlo 5\n", true, 0},
        {"good item", "zdlo 5\n01\t0\t0\t1\t1\n", true, 1},
        {"four parts", "zdlo 5\n01\t0\t0\t1\n", true, 0},
        {"six parts", "zdlo 5\n01\t0\t0\t1\t1\t1\n", true, 0},
        {"letters in a number", "zdlo 5\n01\t0x\t0\t1\t1\n", true, 0},
        {"number beyond range", "zdlo 5\n01\t2147483648\t0\t1\t1\n", true, 0},
        {"negative width", "zdlo 5\n01\t0\t0\t-1\t1\n", true, 0},
        {"empty payload", "zdlo 5\n\t0\t0\t1\t1\n", true, 0},
        {"one good of three", "zdlo 5\n01\t\t0\t1\t1\n1\t-5\t-2147483647\t9\t9\nxx\n", true, 1},
        {"NUL inside",
         QByteArray("zdlo 5\n0\0"
                    "1\t0\t0\t1\t1\n",
                    19),
         true, 1},
    };
    // After the header each line is one item of five tab-separated parts, payload, x, y, width and
    // height. A line with another count of parts, letters in a number, 2147483648 (one past the
    // largest 32-bit int), a negative width or an empty payload is skipped, yet the payload as a
    // whole is still accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The NUL case passes its length, 19, to QByteArray, which would otherwise stop at the
        // NUL; its item still decodes, so a NUL does not end the data.
        const auto d = decodeDrag(c.bytes);
        EXPECT_EQ(bool(d), c.accepted);
        if (d) {
            EXPECT_EQ(d->items.size(), c.items);
        }
    }
}

// ---- Drops ---------------------------------------------------------------------------

namespace {

// One drop of one item onto a layout from dropLayout, with what must hold afterwards.
struct DropCase {
    const char* name;
    qint64 head, detail, foot;
    QString payload;
    qint64 left, top, width; // the dropped rectangle on the surface
    // Added back to left and top: left 10 and top 0 with 100 and 30 give x 110 and layout Y 30,
    // detail y 5.
    qint64 sx, sy;
    qint64 px, py;                 // the pointer on the surface
    qint64 expectCount;            // objects afterwards
    qint64 expectIndex;            // the object to look at (0: none)
    Box expect;                    // its box
    QList<qint64> expectSelection; // afterwards
};

// Objects 1: text in the detail band at y 0; 2: field 1 at detail y 0;
// 3: a rule 0 x 0 in the head band; 4: a field object showing field 2 at x 300.
std::unique_ptr<Layout> dropLayout(const ZelvobaseRef& db, qint64 h, qint64 d, qint64 f) {
    auto l = bands(h, d, f);
    l->base = db;
    l->lo.append(text(2, 10, 0));
    l->lo.append(field(db, 1, 100, 0));
    // A rule of 0 x 0 in the head, for checking that an empty box keeps its size when moved.
    l->lo.append(rect(1, 200, 3, 0, 0));
    l->lo.append(field(db, 2, 300, 0));
    return l;
}

} // namespace

// Every case returns 0 from dropItems, the damaged ones too: they change nothing and are not
// counted as refused. Moves leave the empty selection as it is, while a new object is appended as
// 5 and selected.
TEST(DesignDrop, EdgeCases) {
    // clang-format off
    const DropCase cases[] = {
        {"a top just below the head is in the detail band", 25, 25, 25, "2", 40, 25, 100, 0, 0, 90,
         32, 5, 5, {2, 40, 0, 80, 20}, {5}},
        {"head 0: a top at 0 lands in the detail band", 0, 25, 25, "2", 40, 0, 100, 0, 0, 90, 7, 5,
         5, {2, 40, 0, 80, 20}, {5}},
        {"a top just below the detail band is in the foot", 25, 25, 25, "1", 40, 50, 100, 0, 0, 90,
         50, 5, 5, {3, 40, 0, 100, 1}, {5}},
        {"below the foot band: on its last row", 25, 25, 25, "1", 0, 200, 100, 0, 0, 50, 200, 5, 5,
         {3, 0, 24, 100, 1}, {5}},
        {"text at detail y 0 dropped in place stays", 25, 25, 25, "01", 10, 25, 80, 0, 0, 20, 30,
         4, 1, {2, 10, 0, 80, 20}, {}},
        {"field at detail y 0 dropped in place stays", 25, 25, 25, "02", 100, 25, 100, 0, 0, 110,
         30, 4, 2, {2, 100, 0, 100, 20}, {}},
        {"field moved into the foot goes to the detail band's bottom", 25, 25, 25, "02", 60, 60,
         100, 0, 0, 70, 65, 4, 2, {2, 60, 5, 100, 20}, {}},
        {"text moved into the foot", 25, 25, 25, "01", 60, 60, 80, 0, 0, 70, 65, 4, 1,
         {3, 60, 10, 80, 20}, {}},
        {"zero-size rule keeps its size", 25, 25, 25, "03", 5, 60, 1, 0, 0, 5, 60, 4, 3,
         {3, 5, 10, 0, 0}, {}},
        {"scroll values are added back", 25, 25, 25, "01", 10, 0, 80, 100, 30, 20, 5, 4, 1,
         {2, 110, 5, 80, 20}, {}},
        {"rule 30 from the left edge before repair", 25, 25, 25, "1", -20, 30, 100, 0, 0, 30, 30,
         5, 5, {2, -20, 5, 100, 1}, {5}},
        {"field row into the empty head", 25, 25, 25, "30", 400, 10, 150, 0, 0, 410, 12, 5, 5,
         {2, 400, 0, 100, 20}, {5}},
        {"field row into the empty foot", 25, 25, 25, "31", 400, 60, 150, 0, 0, 410, 62, 5, 5,
         {2, 400, 5, 100, 20}, {5}},
        {"field row into the detail band", 25, 25, 25, "31", 400, 30, 150, 0, 0, 410, 32, 5, 5,
         {2, 400, 5, 100, 20}, {5}},
        // Foreign or damaged items change nothing.
        {"move of an object that does not exist", 25, 25, 25, "09", 0, 0, 1, 0, 0, 0, 0, 4, 0, {},
         {}},
        {"move of object 0", 25, 25, 25, "0", 0, 0, 1, 0, 0, 0, 0, 4, 0, {}, {}},
        {"move with a sign", 25, 25, 25, "0-1", 0, 0, 1, 0, 0, 0, 0, 4, 0, {}, {}},
        {"field beyond the last", 25, 25, 25, "33", 400, 30, 150, 0, 0, 410, 32, 4, 0, {}, {}},
        {"field row with letters", 25, 25, 25, "3x", 400, 30, 150, 0, 0, 410, 32, 4, 0, {}, {}},
        {"rule with an argument", 25, 25, 25, "1abc", 400, 30, 150, 0, 0, 410, 32, 4, 0, {}, {}},
        {"text with another text", 25, 25, 25, "2Hello", 400, 30, 150, 0, 0, 410, 32, 4, 0, {}, {}},
        {"unknown command", 25, 25, 25, "9", 400, 30, 150, 0, 0, 410, 32, 4, 0, {}, {}},
        {"huge numbers are clamped", 25, 25, 25, "1", kMaxNumber, kMaxNumber, kMaxNumber,
         kMaxNumber, kMaxNumber, 0, 0, 5, 5, {3, kMaxNumber, 24, kMaxNumber, 1}, {5}},
    };
    // clang-format on
    auto db = makeBase({"A", "B", "C"});
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A field moved to top 60, foot y 10, goes to the detail band's bottom, 25 - 20 = 5, while
        // text moved there stays in the foot at y 10.
        auto l = dropLayout(db, c.head, c.detail, c.foot);
        OneList<qint64> sel;
        // A field row makes a 100-wide field whatever width the drop carries. Of text payloads "2"
        // and the tool's "2New text" are accepted but "2Hello" is not, and "33" is refused because
        // a base of three fields has rows 0 to 2.
        EXPECT_EQ(
            dropItems(*l, sel, db, {{c.payload, c.left, c.top, c.width}}, c.sx, c.sy, c.px, c.py),
            0);
        // A rule dropped at top 200, below everything, lands on the foot's last row, 24, because
        // it is one high; the huge values stop at kMaxNumber instead of overflowing when scroll is
        // added.
        EXPECT_EQ(l->lo.count(), c.expectCount);
        // expectIndex 0 marks the cases where no object is looked at.
        if (c.expectIndex > 0 && l->lo.inRange(c.expectIndex)) {
            EXPECT_EQ(boxOf(*l->lo[c.expectIndex]), c.expect);
        }
        EXPECT_EQ(toList(sel), c.expectSelection);
    }
}

// Every drop or move keeps an object's top inside a band that can show it: a
// band with height, for a field object the detail band.
TEST(DesignDrop, TopsAreKeptInABandThatShowsThem) {
    // placeTop maps a layout Y to a band and a y in it, or nullopt when no band can show the
    // object. A top inside a band with height stays; above every band it goes to the first band's
    // top; below the last band with height it goes to that band, as low as its rows still fit.
    struct Case {
        const char* name;
        qint64 head, detail, foot;
        qint64 y;    // the layout Y a top is put at
        qint64 rows; // of the object that are to stay in a band it comes to from below
        bool field;
        std::optional<BandPlace> expect;
    } cases[] = {
        {"inside the head", 25, 25, 25, 24, 20, false, BandPlace{1, 24}},
        {"first row of the detail band", 25, 25, 25, 25, 20, false, BandPlace{2, 0}},
        {"first row of the foot", 25, 25, 25, 50, 20, false, BandPlace{3, 0}},
        {"above every band", 25, 25, 25, -30, 20, false, BandPlace{1, 0}},
        {"below every band: on the foot's bottom", 25, 25, 25, 400, 20, false, BandPlace{3, 5}},
        {"below every band, one row: the foot's last row", 25, 25, 25, 400, 1, false,
         BandPlace{3, 24}},
        {"no rows count as one", 25, 25, 25, 400, 0, false, BandPlace{3, 24}},
        {"taller than the band: at its top", 25, 25, 25, 400, 40, false, BandPlace{3, 0}},
        {"head 0: into the detail band", 0, 25, 25, -5, 20, false, BandPlace{2, 0}},
        {"foot 0: below the detail band, on its bottom", 25, 25, 0, 52, 20, false, BandPlace{2, 5}},
        {"detail 0: between head and foot it goes to the foot", 25, 0, 25, 25, 20, false,
         BandPlace{3, 0}},
        {"detail 0: below the foot", 25, 0, 25, 99, 1, false, BandPlace{3, 24}},
        {"no band has height", 0, 0, 0, 0, 1, false, std::nullopt},
        {"a field in the head goes to the detail band's top", 25, 25, 25, 3, 20, true,
         BandPlace{2, 0}},
        {"a field in the foot goes to the detail band's bottom", 25, 25, 25, 60, 20, true,
         BandPlace{2, 5}},
        {"a field inside the detail band stays, though it reaches below", 25, 25, 25, 40, 20, true,
         BandPlace{2, 15}},
        {"a field with no detail band has nowhere to go", 25, 0, 25, 10, 20, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 25-row bands a top at 400 and 20 rows lands at foot y 5, so rows 5..24 fit; 1 or 0
        // rows give 24, and 40 rows, more than the band has, give 0. A field goes to the detail
        // band, at its top from above and at 25 - 20 = 5 from below, but one already inside keeps
        // its y, 15, though it reaches past the band.
        EXPECT_EQ(placeTop(*bands(c.head, c.detail, c.foot), c.y, c.field, c.rows), c.expect);
    }
}

TEST(DesignDrop, WhatNoBandCanShowIsRefusedAndStays) {
    auto db = makeBase({"A", "B", "C"});
    struct Case {
        const char* name;
        qint64 head, detail, foot;
        QString payload;
        qint64 refused, count;
    } cases[] = {
        {"a text with no band at all", 0, 0, 0, "2", 1, 4},
        {"a rule with no band at all", 0, 0, 0, "1", 1, 4},
        {"a field row with no detail band", 25, 0, 25, "30", 1, 4},
        {"a field object moved with no detail band", 25, 0, 25, "02", 1, 4},
        {"a text with only a head goes there", 25, 0, 0, "2", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = dropLayout(db, c.head, c.detail, c.foot);
        OneList<qint64> sel = ints({3});
        // dropItems returns how many items it refused; a refused drop adds nothing.
        EXPECT_EQ(dropItems(*l, sel, db, {{c.payload, 500, 10, 100}}, 0, 0, 510, 12), c.refused);
        EXPECT_EQ(l->lo.count(), c.count);
        // After a refusal the selection stays {3}, and object 2, the field at detail y 0 that the
        // "02" case tried to move, keeps its box.
        if (c.refused > 0) {
            EXPECT_EQ(toList(sel), QList<qint64>{3});
            EXPECT_EQ(boxOf(*l->lo[2]), (Box{2, 100, 0, 100, 20}));
        }
    }
    // The two sentences are joined by a carriage return.
    EXPECT_EQ(noBandMessage(), "Nothing was placed: no band that could show it has a height.\r"
                               "Please give the detail band a height first.");
}

TEST(DesignDrop, NewObjectsAreSetUpLikeTheTools) {
    testsupport::FakeUi ui;
    ui.generalFont = QStringLiteral("Cantarell"); // new text takes the desktop's font
    auto db = makeBase({"A", "B", "C"});
    auto l = dropLayout(db, 25, 25, 25);
    OneList<qint64> sel = ints({1});
    // Text tool with the pointer at (90, 40): the rectangle starts 50 left, 7 up.
    dropItems(*l, sel, db, dropItemsAt({textToolItem()}, 90, 40), 0, 0, 90, 40);
    // With the pointer at (90, 40) the top is layout Y 33, detail y 8, and the new text comes out
    // 80 x 20 whatever the item's 100 x 15.
    auto t = asTextObject(l->lo[5]);
    ASSERT_TRUE(t);
    EXPECT_FALSE(asFieldObject(l->lo[5]));
    EXPECT_EQ(boxOf(*t), (Box{2, 40, 8, 80, 20}));
    EXPECT_EQ(t->text, "New text");
    EXPECT_EQ(t->font, "Cantarell");
    EXPECT_EQ(t->size, 12);
    // Each new object replaces the selection with itself.
    EXPECT_EQ(toList(sel), QList<qint64>{5});

    dropItems(*l, sel, db, dropItemsAt({ruleToolItem()}, 90, 40), 0, 0, 90, 40);
    // The rule starts level with the pointer, layout Y 40, detail y 15, and keeps the item's 100 x
    // 1.
    EXPECT_EQ(boxOf(*l->lo[6]), (Box{2, 40, 15, 100, 1}));
    EXPECT_EQ(toList(sel), QList<qint64>{6});

    dropItems(*l, sel, db, {{"32", 400, 30, 150}}, 0, 0, 410, 32);
    auto f = asFieldObject(l->lo[7]);
    ASSERT_TRUE(f);
    // Row 2 is field 3; the new field object also gets db, the separator ", " and the desktop's
    // font.
    EXPECT_EQ(toList(f->fieldnr), QList<qint64>{3});
    EXPECT_EQ(f->base, db);
    EXPECT_EQ(f->text, ", ");
    EXPECT_EQ(f->font, "Cantarell");
}

TEST(DesignDrop, FieldOntoAnObjectAddsOrDoesNothing) {
    auto db = makeBase({"A", "B", "C"});
    auto l = dropLayout(db, 25, 25, 25);
    OneList<qint64> sel = ints({1});
    // The pointer decides: it stands on object 4 (field 2 at x 300, detail band).
    dropItems(*l, sel, db, {{"31", 0, 60, 150}}, 0, 0, 310, 30);
    // The pointer (310, 30) stands on object 4, x 300..400 and layout Y 25..45, so the field joins
    // it, even a second time, and the drop rectangle at top 60 is ignored.
    EXPECT_EQ(toList(asFieldObject(l->lo[4])->fieldnr), (QList<qint64>{2, 2}));
    EXPECT_EQ(boxOf(*l->lo[4]), (Box{2, 300, 0, 100, 20}));
    EXPECT_EQ(l->lo.count(), 4);
    EXPECT_EQ(toList(sel), QList<qint64>{4}) << "what the field joined is selected";
    // On the text object: nothing.
    dropItems(*l, sel, db, {{"30", 0, 60, 150}}, 0, 0, 15, 30);
    // At (15, 30) the pointer is on the text object, x 10..90: the field row has no effect there
    // and the selection keeps 4.
    EXPECT_EQ(l->lo.count(), 4);
    EXPECT_EQ(asTextObject(l->lo[1])->text, "T");
    EXPECT_EQ(toList(sel), QList<qint64>{4});
}

TEST(DesignDrop, MovingSeveralKeepsDistancesAndCrossesBands) {
    auto db = makeBase({"A", "B", "C"});
    auto l = dropLayout(db, 25, 25, 25);
    l->lo[3]->y = 10; // the rule at head y 10, layout Y 10
    OneList<qint64> sel = ints({1, 3});
    // Press at (20, 30) on object 1, dragged 20 down and 5 right.
    const QList<DragItem> items = moveDragItems(*l, sel, 0, 0, 20, 30);
    // Put at (25, 50), object 1 lands at 15 and layout Y 45, detail y 20, the rule at 205 and
    // layout Y 30, detail y 5; both keep their 190 by 15 distance and the rule has crossed from
    // the head.
    dropItems(*l, sel, db, dropItemsAt(items, 25, 50), 0, 0, 25, 50);
    EXPECT_EQ(boxOf(*l->lo[1]), (Box{2, 15, 20, 80, 20}));
    EXPECT_EQ(boxOf(*l->lo[3]), (Box{2, 205, 5, 0, 0}));
    // A move keeps the selection as it was.
    EXPECT_EQ(toList(sel), (QList<qint64>{1, 3}));
}

TEST(DesignDrop, RepairKeepsTheSelectionOnItsObjects) {
    auto db = makeBase({"A", "B"});
    auto l = bands();
    l->base = db;
    l->lo.append(rect(1, -20, 0, 5, 5)); // 1
    l->lo.append(field(db, 5, 0, 0));    // 2: names no field, removed by the repair
    l->lo.append(text(2, 0, -4));        // 3
    OneList<qint64> sel = ints({3, 2, 1});
    // repairAfterDrop moves the box at x -20 to 0 and the text at y -4 to 0, removes the field
    // object naming field 5 of a two-field base, and renumbers the selection: 3 becomes 2 and 2 is
    // dropped, giving {2, 1}. It returns whether it changed anything, so the second call returns
    // false.
    EXPECT_TRUE(repairAfterDrop(*l, sel));
    ASSERT_EQ(l->lo.count(), 2);
    EXPECT_EQ(l->lo[1]->x, 0);
    EXPECT_EQ(l->lo[2]->y, 0);
    EXPECT_EQ(toList(sel), (QList<qint64>{2, 1}));
    EXPECT_FALSE(repairAfterDrop(*l, sel));
}

// ---- The property panel -----------------------------------------------------------

TEST(DesignPanel, ShowsTheSelection) {
    testsupport::FakeUi ui; // new field objects get its "DejaVu Sans"
    auto db = makeBase({"A"});
    auto l = bands();
    l->lo.append(rect(1, 1, 2, 3, 4));
    l->lo.append(text(1, 5, 6, "Hello", "dejavu serif"));
    l->lo.append(field(db, 1, 7, 8));
    l->lo.append(text(1, 5, 6, "x", "No Such Font"));
    const OneList<QString> fonts =
        fontList({"DejaVu Sans", "DejaVu Serif", "Lucida Grande", "DEJAVU SERIF"});

    // Nothing selected gives the default state.
    EXPECT_EQ(panelFor(*l, {}, fonts), PanelState{});
    PanelState rule = panelFor(*l, ints({1}), fonts);
    // A rule shows its box, but no text or size, with its text part off and no font row (-1).
    EXPECT_EQ(rule, (PanelState{true, false, "1", "2", "3", "4", "", "", -1}));
    // The last row of that name, compared ignoring case.
    EXPECT_EQ(panelFor(*l, ints({2}), fonts),
              (PanelState{true, true, "5", "6", "80", "20", "Hello", "12", 3}));
    // A field object's box shows its fields' names, and cannot change them.
    EXPECT_EQ(panelFor(*l, ints({3}), fonts),
              (PanelState{true, true, "7", "8", "100", "20", "A", "12", 0, std::nullopt, true}));
    // A font the list lacks selects no row; its name is kept for a row of its own.
    EXPECT_EQ(panelFor(*l, ints({4}), fonts),
              (PanelState{true, true, "5", "6", "80", "20", "x", "12", -1, "No Such Font"}));
    // Several selected show "-" in every box, the placeholder that writeBack leaves unchanged.
    EXPECT_EQ(panelFor(*l, ints({1, 2}), fonts),
              (PanelState{true, true, "-", "-", "-", "-", "-", "-", -1}));
}

TEST(DesignPanel, UnlistedFontCaption) {
    struct Case {
        const char *stored, *drawn, *caption;
    } cases[] = {
        {"Lucida Grande", "DejaVu Sans", "DejaVu Sans (for Lucida Grande)"},
        {"", "DejaVu Sans", "DejaVu Sans (no font set)"},
        // Installed after the list was read: nothing stands in for it.
        {"Noto Sans", "noto sans", "Noto Sans"},
    };
    // A stored font the list lacks is captioned by the font drawn instead, as "DejaVu Sans (for
    // Lucida Grande)", or "(no font set)" when none is stored; when both name the same font in
    // another case, the stored name stands alone.
    for (const Case& c : cases)
        EXPECT_EQ(unlistedFontCaption(c.stored, c.drawn), c.caption) << c.stored;
}

TEST(DesignPanel, WriteBackTable) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const OneList<QString> fonts = fontList({"DejaVu Sans", "DejaVu Serif"});
    struct Case {
        const char* name;
        PanelState panel;
        Box box; // of the text object afterwards, from {1, 10, 20, 80, 20}
        QString text, font;
        qint64 size;
        QStringList refused;
    } cases[] = {
        // clang-format off
        {"x 30", {true, true, "30", "-", "-", "-", "-", "-", -1},
         {1, 30, 20, 80, 20}, "T", "Odd Font", 12, {}},
        {"x 12.7 is no whole number", {true, true, "12.7", "-", "-", "-", "-", "-", -1},
         {1, 10, 20, 80, 20}, "T", "Odd Font", 12, {"x"}},
        {"x 12abc", {true, true, "12abc", "-", "-", "-", "-", "-", -1},
         {1, 10, 20, 80, 20}, "T", "Odd Font", 12, {"x"}},
        {"x abc", {true, true, "abc", "-", "-", "-", "-", "-", -1},
         {1, 10, 20, 80, 20}, "T", "Odd Font", 12, {"x"}},
        {"x empty", {true, true, "", "-", "-", "-", "-", "-", -1},
         {1, 10, 20, 80, 20}, "T", "Odd Font", 12, {"x"}},
        {"y 1,000, h 100000", {true, true, "-", "1,000", "-", "100000", "-", "-", -1},
         {1, 10, 1000, 80, 100000}, "T", "Odd Font", 12, {}},
        {"w -100, the rest written", {true, true, "5", "-", "-100", "7", "-", "-", -1},
         {1, 5, 20, 80, 7}, "T", "Odd Font", 12, {"w"}},
        {"every number refused", {true, true, "1e99", "-3", "100001", "0.5", "-", "x", -1},
         {1, 10, 20, 80, 20}, "T", "Odd Font", 12,
         {"x", "y", "w", "h", "Size"}},
        {"text, font and size", {true, true, "-", "-", "-", "-", "A\tB", "9", 1},
         {1, 10, 20, 80, 20}, "A B", "DejaVu Serif", 9, {}},
        {"empty text is written, an empty size is not", {true, true, "-", "-", "-", "-", "", "", 0},
         {1, 10, 20, 80, 20}, "", "DejaVu Sans", 12, {"Size"}},
        {"a font row beyond the list", {true, true, "-", "-", "-", "-", "-", "-", 2},
         {1, 10, 20, 80, 20}, "T", "Odd Font", 12, {}},
        // clang-format on
    };
    // The selection also holds a rule, object 2; only the text object is checked afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = bands();
        l->lo.append(text(1, 10, 20, "T", "Odd Font"));
        l->lo.append(rect(1, 1, 1, 1, 1));
        // writeBack returns the labels of the boxes it refused and writes each accepted box even
        // when others are refused: with w -100 refused, x 5 and h 7 still go in. Numbers follow
        // the locale's grouping, "1,000" in the US, a tab in the text becomes a space, and y -3 is
        // refused as below the page's 0.
        EXPECT_EQ(writeBack(*l, ints({1, 2}), c.panel, fonts, us), c.refused);
        auto t = asTextObject(l->lo[1]);
        EXPECT_EQ(boxOf(*t), c.box);
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->font, c.font);
        // An empty size is refused as "Size" while an empty text is written; font row -1 or a row
        // past the list's end keeps "Odd Font", and row 1 picks DejaVu Serif.
        EXPECT_EQ(t->size, c.size);
    }
}

TEST(DesignPanel, NumbersShownUnchangedAreNotCheckedAgain) {
    // An object from a file may hold what the panel would not take.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    auto l = bands();
    l->lo.append(rect(1, 200000, -4, 30, 10));
    const OneList<QString> fonts = fontList({"F"});
    // The panel shows x 200000 and y -4, both outside what it takes when typed; only h is changed,
    // and the write-back refuses nothing and keeps them.
    PanelState p = panelFor(*l, ints({1}), fonts);
    p.h = QStringLiteral("12");
    EXPECT_TRUE(writeBack(*l, ints({1}), p, fonts, us).isEmpty());
    EXPECT_EQ(boxOf(*l->lo[1]), (Box{1, 200000, -4, 30, 12}));
}

TEST(DesignPanel, FieldObjectsShowTheirFieldsAndKeepTheirSeparator) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    auto db = makeBase({"Name", "City"});
    auto l = bands();
    auto f = field(db, 1, 10, 0);
    f->addField(2);
    l->lo.append(f);
    l->lo.append(text(1, 10, 20));
    const OneList<QString> fonts = fontList({"DejaVu Sans"});
    PanelState p = panelFor(*l, ints({1}), fonts);
    // The field names are joined with the object's own text, ", ", as separator, and textFixed
    // marks the text box as not writable.
    EXPECT_EQ(p.text, "Name, City");
    EXPECT_TRUE(p.textFixed);
    EXPECT_TRUE(p.textEnabled) << "font and size still apply";
    p.size = QStringLiteral("18");
    EXPECT_TRUE(writeBack(*l, ints({1}), p, fonts, us).isEmpty());
    // Changing only the size leaves the separator text as it was.
    EXPECT_EQ(f->text, ", ");
    EXPECT_EQ(f->size, 18);
    // Several selected: a typed text goes to the text object only.
    PanelState several = panelFor(*l, ints({1, 2}), fonts);
    // With a text object also selected the text box is open, but a typed text still reaches only
    // the text object.
    EXPECT_FALSE(several.textFixed);
    several.text = QStringLiteral("Both");
    writeBack(*l, ints({1, 2}), several, fonts, us);
    EXPECT_EQ(f->text, ", ");
    EXPECT_EQ(asTextObject(l->lo[2])->text, "Both");
}

TEST(DesignPanel, RulesGetOnlyTheBoxAndUnselectedObjectsNothing) {
    auto l = bands();
    l->lo.append(rect(1, 1, 1, 1, 1));
    l->lo.append(text(1, 10, 20));
    l->lo.append(text(1, 10, 20));
    writeBack(*l, ints({1, 2}), {true, true, "30", "-", "-", "-", "Z", "-", 0}, fontList({"F"}),
              QLocale(QLocale::English, QLocale::UnitedStates));
    // The rule takes the new x but neither text nor font; the text object takes both, font row 0
    // being F, and the unselected third object keeps x 10 and "T".
    EXPECT_EQ(boxOf(*l->lo[1]), (Box{1, 30, 1, 1, 1}));
    EXPECT_EQ(asTextObject(l->lo[2])->text, "Z");
    EXPECT_EQ(asTextObject(l->lo[2])->font, "F");
    EXPECT_EQ(l->lo[3]->x, 10);
    EXPECT_EQ(asTextObject(l->lo[3])->text, "T");
}

// ---- The keyboard -------------------------------------------------------------------

TEST(DesignKeys, ArrowsMoveTheSelectionAcrossBandsAndNotOutOfThem) {
    auto db = makeBase({"A"});
    struct Case {
        const char* name;
        qint64 foot;
        bool field;
        Box before; // {area, x, y, w, h}
        qint64 dx, dy;
        Box after;
    } cases[] = {
        {"right by one", 25, false, {2, 10, 5, 80, 20}, 1, 0, {2, 11, 5, 80, 20}},
        {"left by ten", 25, false, {2, 10, 5, 80, 20}, -10, 0, {2, 0, 5, 80, 20}},
        {"not left of the page", 25, false, {2, 3, 5, 80, 20}, -10, 0, {2, 0, 5, 80, 20}},
        {"up out of the detail band into the head",
         25,
         false,
         {2, 10, 0, 80, 20},
         0,
         -1,
         {1, 10, 24, 80, 20}},
        {"down into the foot", 25, false, {2, 10, 24, 80, 20}, 0, 1, {3, 10, 0, 80, 20}},
        {"not below the last band", 0, false, {2, 10, 24, 80, 20}, 0, 10, {2, 10, 24, 80, 20}},
        {"not above the head", 25, false, {1, 10, 3, 80, 20}, 0, -10, {1, 10, 0, 80, 20}},
        {"a field object stays in the detail band",
         25,
         true,
         {2, 10, 0, 100, 20},
         0,
         -1,
         {2, 10, 0, 100, 20}},
        {"a field object down to the band's last row",
         25,
         true,
         {2, 10, 20, 100, 20},
         0,
         10,
         {2, 10, 24, 100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = bands(25, 25, c.foot);
        // The explicit conversion gives both arms of ?: the type LayoutObjectRef.
        LayoutObjectRef o = c.field ? LayoutObjectRef(field(db, 1, 0, 0)) : rect(1, 0, 0, 0, 0);
        o->area = c.before.area;
        o->x = c.before.x;
        o->y = c.before.y;
        o->w = c.before.w;
        o->h = c.before.h;
        // The object under test is appended second, so it is index 2 and the unmoved one is index
        // 1.
        l->lo.append(rect(2, 500, 5, 10, 10)); // not selected: stays
        l->lo.append(o);
        // nudge moves each selected object by dx, dy in layout Y and returns how many it could not
        // move. Up from detail y 0 gives layout Y 24, the head's last row; down from 24 gives 50,
        // the foot's first. x stops at 0, y at the head's top and at the last row of the last band
        // with height.
        EXPECT_EQ(nudge(*l, ints({2}), c.dx, c.dy), 0);
        // A field object stays in the detail band: up from its top it does not move, and down by
        // 10 from 20 it stops at row 24, its last row, not at 25 - 20 = 5 as a drop would place
        // it.
        EXPECT_EQ(boxOf(*o), c.after);
        EXPECT_EQ(boxOf(*l->lo[1]), (Box{2, 500, 5, 10, 10}));
    }
    // Several move together; what no band shows stays and is counted.
    auto l = bands(25, 0, 25);
    l->lo.append(rect(1, 10, 5, 10, 10));
    l->lo.append(field(db, 1, 20, 0));
    // With no detail band the field object has nowhere to go: it stays and is counted, while the
    // head rect moves to 15, 6.
    EXPECT_EQ(nudge(*l, ints({1, 2}), 5, 1), 1);
    EXPECT_EQ(boxOf(*l->lo[1]), (Box{1, 15, 6, 10, 10}));
    EXPECT_EQ(boxOf(*l->lo[2]), (Box{2, 20, 0, 100, 20}));
}

TEST(DesignKeys, ReturnPlacesAtAFreeSpotOfABandWithHeight) {
    testsupport::FakeUi ui;
    auto db = makeBase({"A", "B"});
    struct Case {
        const char* name;
        qint64 head, detail, foot, width;
        QList<Box> present;
        qint64 selected; // an index into present, 0 for none
        QString payload;
        Box expect;        // {0, ...} when refused
        bool over = false; // the band is full: over the others
    } cases[] = {
        {"empty band: at its top left", 25, 50, 25, 550, {}, 0, "30", {2, 1, 1, 100, 20}},
        {"beside what is there",
         25,
         50,
         25,
         550,
         {{2, 1, 1, 100, 20}, {2, 103, 0, 40, 10}},
         0,
         "31",
         {2, 145, 1, 100, 20}},
        {"objects of other bands do not count",
         25,
         50,
         25,
         550,
         {{1, 1, 1, 100, 20}, {3, 1, 1, 100, 20}},
         0,
         "2",
         {2, 1, 1, 80, 20}},
        {"a full row: the next one down",
         25,
         50,
         25,
         250,
         {{2, 1, 1, 200, 20}},
         0,
         "30",
         {2, 1, 23, 100, 20}},
        {"a rule fits below", 25, 30, 25, 250, {{2, 1, 1, 200, 20}}, 0, "1", {2, 1, 23, 100, 1}},
        {"no row has room: over the others, inside the width",
         25,
         30,
         25,
         250,
         {{2, 1, 1, 200, 20}},
         0,
         "2",
         {2, 11, 1, 80, 20},
         true},
        {"full: a step right of the last one put over the others",
         25,
         30,
         25,
         250,
         {{2, 1, 1, 200, 20}, {2, 11, 1, 80, 20}},
         0,
         "2",
         {2, 21, 1, 80, 20},
         true},
        {"full up to the width: it ends at the width",
         25,
         30,
         25,
         100,
         {{2, 1, 1, 90, 20}, {2, 11, 1, 80, 20}},
         0,
         "2",
         {2, 20, 1, 80, 20},
         true},
        {"a page narrower than the box: at its left edge",
         25,
         50,
         25,
         60,
         {},
         0,
         "30",
         {2, 0, 1, 100, 20}},
        {"the text tool with no detail band: into the head",
         30,
         0,
         0,
         550,
         {{1, 10, 2, 80, 20}},
         0,
         "2",
         {1, 92, 1, 80, 20}},
        {"the rule tool with only a foot", 0, 0, 30, 550, {}, 0, "1", {3, 1, 1, 100, 1}},
        {"into the band of the selected object",
         25,
         50,
         25,
         550,
         {{3, 1, 1, 100, 20}},
         1,
         "2",
         {3, 103, 1, 80, 20}},
        {"the selected object's band has no height: the detail band",
         0,
         50,
         25,
         550,
         {{1, 1, 1, 100, 20}},
         1,
         "2",
         {2, 1, 1, 80, 20}},
        {"a field goes to the detail band whatever is selected",
         25,
         50,
         25,
         550,
         {{1, 1, 1, 100, 20}},
         1,
         "30",
         {2, 1, 1, 100, 20}},
        {"no detail band: a field is refused", 30, 0, 30, 550, {}, 0, "30", {}},
        {"no band at all: the text tool is refused", 0, 0, 0, 550, {}, 0, "2", {}},
        {"a row that names no field", 25, 50, 25, 550, {}, 0, "39", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = bands(c.head, c.detail, c.foot);
        l->width = c.width;
        for (const Box& b : c.present)
            l->lo.append(rect(b.area, b.x, b.y, b.w, b.h));
        OneList<qint64> sel;
        if (c.selected > 0) sel.append(c.selected);
        const qint64 before = l->lo.count();
        // placeNew uses the selected object's band if that has height, otherwise the detail band,
        // and without one another band with height; a field always goes to the detail band. It
        // starts at 1, 1 and puts each box 2 right of the rightmost, as 143 to 145, then a row
        // down, 1 + 20 + 2 = 23, while the box fits the band and the width.
        const bool placed = placeNew(*l, sel, db, c.payload);
        // When no row has room it goes over the others at 11, then a step of 10 further, 21,
        // pulled back so it ends at the width: 100 - 80 = 20; on a page narrower than the box it
        // sits at x 0.
        EXPECT_EQ(placed, c.expect.area != 0);
        if (!placed) {
            // A refusal adds nothing: a field without a detail band, any item without a band, or
            // "39", a row the base lacks.
            EXPECT_EQ(l->lo.count(), before);
            continue;
        }
        ASSERT_EQ(l->lo.count(), before + 1);
        EXPECT_EQ(boxOf(*l->lo[before + 1]), c.expect);
        EXPECT_EQ(toList(sel), QList<qint64>{before + 1});
        if (c.over) continue;
        // Where the new object's band starts in layout Y, so that a point just inside its top left
        // corner can be hit tested against each older object of the same band.
        const qint64 top = c.expect.area == 1 ? 0 : c.expect.area == 2 ? c.head : c.head + c.detail;
        for (qint64 i = 1; i <= before; ++i)
            EXPECT_FALSE(l->lo[i]->area == c.expect.area &&
                         hitTest(*l, c.expect.x + 1, top + c.expect.y + 1) == i)
                << "overlaps object " << i;
    }
    // What the field row makes is the field object a drop makes.
    auto l = bands();
    OneList<qint64> sel;
    // Return with a field row gives the same field object as a drop: row 1 is field 2 with the
    // separator ", ".
    ASSERT_TRUE(placeNew(*l, sel, db, QStringLiteral("31")));
    auto f = asFieldObject(l->lo[1]);
    ASSERT_TRUE(f);
    EXPECT_EQ(toList(f->fieldnr), QList<qint64>{2});
    EXPECT_EQ(f->text, ", ");
}

TEST(DesignKeys, ReturnAgainAndAgainStaysInsideTheWidthAndTheBand) {
    testsupport::FakeUi ui;
    auto db = makeBase({"A"});
    for (qint64 width : {550, 250, 101, 60}) {
        SCOPED_TRACE(width);
        auto l = bands(25, 50, 25);
        l->width = width;
        OneList<qint64> sel;
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(placeNew(*l, sel, db, QStringLiteral("30")));
            // lo[lo.count()] is the newest object, since indices run from 1.
            const LayoutObject& o = *l->lo[l->lo.count()];
            EXPECT_EQ(o.area, 2);
            EXPECT_GE(o.x, 0);
            // The box stays inside the width, or reaches only its own width when the page is
            // narrower than the box, as at 60; a width of 101 just holds one box at x 1.
            EXPECT_LE(o.x + o.w, std::max<qint64>(width, o.w)) << "placing " << i;
            EXPECT_GE(o.y, 0);
            EXPECT_LE(o.y + o.h, 50);
        }
    }
}

TEST(DesignKeys, TabStepsThroughTheObjectsInBandsRowsAndColumns) {
    auto l = bands();
    l->lo.append(rect(2, 50, 5, 10, 10));  // 1
    l->lo.append(rect(3, 0, 0, 10, 10));   // 2
    l->lo.append(rect(2, 10, 5, 10, 10));  // 3: the row of 1, left of it
    l->lo.append(rect(1, 400, 0, 10, 10)); // 4
    l->lo.append(rect(2, 90, 1, 10, 10));  // 5: above 1 and 3
    l->lo.append(rect(7, 0, 3, 10, 10));   // 6: no known band: with the head
    l->lo.append(rect(2, 10, 5, 10, 10));  // 7: where 3 is
    // keyOrder goes head, detail, foot, counting an unknown area with the head; within a band by
    // y, then x, then list order. So 4 at head y 0 comes before 6 at y 3 despite its x 400, and 3
    // before 7, which stands at the same place.
    EXPECT_EQ(keyOrder(*l), (QList<qint64>{4, 6, 5, 3, 7, 1, 2}));
    struct Case {
        const char* name;
        QList<qint64> selected;
        bool forward;
        qint64 expect;
    } cases[] = {
        {"nothing selected: the first", {}, true, 4},
        {"nothing selected, backwards: the last", {}, false, 2},
        {"the next", {5}, true, 3},
        {"the one before", {5}, false, 6},
        {"at one place, in drawing order", {3}, true, 7},
        {"round from the last to the first", {2}, true, 4},
        {"round from the first to the last", {4}, false, 2},
        {"several: after the last of them", {1, 5}, true, 2},
        {"several: before the first of them", {1, 5}, false, 6},
        {"all: round to the first", {1, 2, 3, 4, 5, 6, 7}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneList<qint64> sel;
        for (qint64 i : c.selected)
            sel.append(i);
        // stepSelection returns the index to select: from several it steps after the last of them
        // in key order, or before the first going back, and it wraps at both ends, so all selected
        // going forward gives 4.
        EXPECT_EQ(stepSelection(*l, sel, c.forward), c.expect);
    }
    OneList<qint64> sel = ints({3});
    selectAll(*l, sel);
    EXPECT_EQ(toList(sel), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    // Without objects there is nothing to step to or select.
    auto none = bands();
    // sel still holds 1 to 7 from the layout above, yet an empty layout steps to 0.
    EXPECT_EQ(stepSelection(*none, sel, true), 0);
    selectAll(*none, sel);
    // selectAll with no objects empties the selection.
    EXPECT_TRUE(sel.isEmpty());
}

// ---- Resizing ----------------------------------------------------------------------

TEST(DesignResize, HandlesAtCornersAndEdges) {
    auto l = bands();
    l->lo.append(rect(2, 100, 10, 80, 20)); // 1: layout box 100..180 x 35..55
    l->lo.append(rect(2, 100, 40, 100, 1)); // 2: a rule
    l->lo.append(rect(2, 300, 0, 5, 5));    // 3: too small for more than one
    l->lo.append(rect(2, 400, 0, 1, 40));   // 4: a vertical rule
    l->lo.append(rect(2, 500, 0, 40, 10));  // 5: high enough for all eight
    l->lo.append(rect(2, 600, 0, 40, 9));   // 6: not: only its ends
    struct Case {
        const char* name;
        qint64 index, x, y;
        Handle expect;
    } cases[] = {
        {"top left", 1, 100, 35, Handle::TopLeft},
        {"top left within reach", 1, 96, 31, Handle::TopLeft},
        {"beyond reach", 1, 95, 35, Handle::None},
        {"top middle", 1, 140, 36, Handle::Top},
        {"top right", 1, 180, 35, Handle::TopRight},
        {"right middle", 1, 182, 45, Handle::Right},
        {"bottom right", 1, 180, 55, Handle::BottomRight},
        {"bottom middle", 1, 140, 55, Handle::Bottom},
        {"bottom left", 1, 100, 55, Handle::BottomLeft},
        {"left middle", 1, 100, 45, Handle::Left},
        {"inside is no handle", 1, 130, 45, Handle::None},
        {"a rule's left end", 2, 100, 65, Handle::Left},
        {"a rule's right end", 2, 199, 66, Handle::Right},
        {"a rule's middle", 2, 150, 65, Handle::None},
        {"a small box: its bottom right", 3, 303, 28, Handle::BottomRight},
        {"a vertical rule's top", 4, 400, 25, Handle::Top},
        {"a vertical rule's bottom", 4, 401, 64, Handle::Bottom},
        {"ten high: its top left corner", 5, 500, 25, Handle::TopLeft},
        {"nine high: its left end", 6, 600, 25, Handle::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A handle is reached 4 points away but not 5: (96, 31) takes object 1's top left, (95,
        // 35) nothing. Boxes at least 10 high get all eight handles; the 100 x 1 rule and the 40 x
        // 9 box get only their left and right ends, the 1 x 40 rule only its top and bottom, the 5
        // x 5 box only its bottom right.
        EXPECT_EQ(handleAt(*l, c.index, c.x, c.y), c.expect);
    }
    EXPECT_EQ(handlesOf(*l, 1).size(), 8);
    // An index with no object has no handles.
    EXPECT_TRUE(handlesOf(*l, 9).isEmpty());
}

TEST(DesignResize, EdgesFollowWithinTheLimits) {
    const qint64 most = storage::kMaxGeometry;
    const Bounds start{100, 10, 80, 20};
    struct Case {
        const char* name;
        Handle handle;
        qint64 dx, dy;
        Bounds expect;
    } cases[] = {
        {"right wider", Handle::Right, 30, 99, {100, 10, 110, 20}},
        {"bottom higher", Handle::Bottom, 99, 15, {100, 10, 80, 35}},
        {"bottom right both", Handle::BottomRight, -30, -5, {100, 10, 50, 15}},
        {"left: the right edge stays", Handle::Left, 20, 0, {120, 10, 60, 20}},
        {"top: the bottom edge stays", Handle::Top, 0, -4, {100, 6, 80, 24}},
        {"top left", Handle::TopLeft, -10, 5, {90, 15, 90, 15}},
        {"top right", Handle::TopRight, 10, 5, {100, 15, 90, 15}},
        {"bottom left", Handle::BottomLeft, 10, 5, {110, 10, 70, 25}},
        {"at least 1 wide", Handle::Right, -500, 0, {100, 10, 1, 20}},
        {"at least 1 high", Handle::Bottom, 0, -500, {100, 10, 80, 1}},
        {"left stops 1 short of the right edge", Handle::Left, 500, 0, {179, 10, 1, 20}},
        {"top stops 1 short of the bottom", Handle::Top, 0, 500, {100, 29, 80, 1}},
        {"not left of the page", Handle::Left, -500, 0, {0, 10, 180, 20}},
        {"not above the band", Handle::Top, 0, -500, {100, 0, 80, 30}},
        {"no wider than the panel takes", Handle::Right, 2 * most, 0, {100, 10, most, 20}},
        {"no handle, no change", Handle::None, 40, 40, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // resized moves the handle's edges by dx, dy and ignores the other direction: the left
        // handle keeps the right edge at 180, so +20 gives x 120 and width 60. Width and height
        // stay at least 1, x and y at least 0, and width at most kMaxGeometry.
        EXPECT_EQ(resized(start, c.handle, c.dx, c.dy), c.expect);
    }
    // An empty box from a file grows from its corner.
    EXPECT_EQ(resized({5, 5, 0, 0}, Handle::BottomRight, 10, 10), (Bounds{5, 5, 10, 10}));
    // An empty box counts as 1 x 1: moving its top left from 5 to 2 keeps the far edges at 6,
    // giving 4 x 4.
    EXPECT_EQ(resized({5, 5, 0, 0}, Handle::TopLeft, -3, -3), (Bounds{2, 2, 4, 4}));
}

TEST(DesignResize, ATextKeepsRoomForOneCharacter) {
    // The least box of a text: 9 wide, 15 high.
    const Bounds start{100, 10, 80, 20};
    struct Case {
        const char* name;
        Bounds from;
        Handle handle;
        qint64 dx, dy;
        Bounds expect;
    } cases[] = {
        {"right edge far left", start, Handle::Right, -500, 0, {100, 10, 9, 20}},
        {"bottom edge far up", start, Handle::Bottom, 0, -500, {100, 10, 80, 15}},
        {"left edge far right: stops short of the right one",
         start,
         Handle::Left,
         500,
         0,
         {171, 10, 9, 20}},
        {"top edge far down", start, Handle::Top, 0, 500, {100, 15, 80, 15}},
        {"corner to a point", start, Handle::BottomRight, -500, -500, {100, 10, 9, 15}},
        {"above the least: as dragged", start, Handle::Right, -60, 0, {100, 10, 20, 20}},
        {"a box set smaller grows to the least when that edge moves",
         {100, 10, 1, 1},
         Handle::Right,
         1,
         0,
         {100, 10, 9, 1}},
        {"grown by a near edge, no further than the page's left edge",
         {2, 10, 5, 20},
         Handle::Left,
         3,
         0,
         {0, 10, 7, 20}},
    };
    for (const Case& c : cases) {
        // When the least width would push the left edge off the page, the page wins: {2, 10, 5,
        // 20} would need x 7 - 9 = -2, so it stops at 0 and is 7 wide.
        SCOPED_TRACE(c.name);
        // The last two arguments are the least width and height: the left edge dragged far right
        // stops at 180 - 9 = 171. A box already smaller grows only in the direction whose edge
        // moves, so the 1 x 1 box becomes 9 wide but stays 1 high.
        EXPECT_EQ(resized(c.from, c.handle, c.dx, c.dy, 9, 15), c.expect);
    }
}
