// One band of a layout drawn through the shared band drawer.

#include "layoutfixture.h"

#include "layout/band.h"
#include "model/globals.h"
#include "platform/gui/graphics.h"

#include <QImage>
#include <QPainter>

#include <limits>

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Keeps each text with its position and the ink it had instead of drawing it.
class RecordingGraphics : public platform::PainterGraphics {
public:
    using PainterGraphics::PainterGraphics;
    // One recorded text call: the string, where it went, and the foreground colour at the moment
    // it was drawn.
    struct Text {
        QString text;
        double x, y;
        quint32 ink;
        bool operator==(const Text&) const = default;
    };
    // Every text drawn since the last clear, in drawing order.
    QList<Text> texts;
    // Drawing counts as stopped once this many texts are drawn.
    qsizetype stopAfter = -1;
    // Records the string instead of painting it, along with the current ink, so the tests can
    // check colour by drawing mode.
    void drawString(const QString& t, double x, double y) override {
        texts.append({t, x, y, foreColor()});
    }
    // A value of -1 never stops; with 3, stopped() turns true once three texts are recorded and
    // stays true until texts is cleared.
    bool stopped() const override { return stopAfter >= 0 && texts.size() >= stopAfter; }
    // Wrapped text is recorded the same way; the wrap width is ignored.
    void drawStringWrapped(const QString& t, double x, double y, double) override {
        texts.append({t, x, y, foreColor()});
    }
};

// An 80 x 20 text object at height 0 in the given area, in a 12-point font.
std::shared_ptr<TextObject> text(qint64 area, qint64 x, const QString& s) {
    auto t = std::make_shared<TextObject>();
    t->area = area, t->x = x, t->y = 0, t->w = 80, t->h = 20;
    t->font = QStringLiteral("DejaVu Sans"), t->size = 12, t->text = s;
    return t;
}

// A 400 x 200 canvas with a head text, a detail field and a detail text, and a field moved into
// the foot, over a base of two records.
class BandTest : public ::testing::Test {
protected:
    QImage image{400, 200, QImage::Format_RGB32};
    QPainter painter{&image};
    RecordingGraphics g{painter, 400, 200};
    Layout l;

    void SetUp() override {
        // Two records, Ann of Rome and Bob of Oslo, each shown in its storage order.
        l.base = makeBase({"Name", "City"}, {{"Ann", "Rome"}, {"Bob", "Oslo"}});
        l.headheight = 20, l.detailheight = 25, l.footheight = 20;
        l.lo.append(text(AreaHead, 5, "Head"));
        auto f = std::make_shared<FieldObject>();
        // The field shows field 1 and then, with addField, field 2 at (10, 2) and 100 wide; its
        // values are joined as "Ann, Rome".
        f->init(l.base, 1, 10, 2, 100);
        f->addField(2);
        l.lo.append(f);
        l.lo.append(text(AreaDetail, 150, "Fixed"));
        auto inFoot = std::make_shared<FieldObject>();
        inFoot->init(l.base, 1, 30, 0, 100);
        // The area is set after init, which puts the field in the detail band.
        inFoot->area = AreaFoot;
        l.lo.append(inFoot);
    }
    // Only the strings, in the order they were drawn.
    QStringList shown() const {
        QStringList out;
        for (const auto& t : g.texts)
            out << t.text;
        return out;
    }
};

} // namespace

TEST_F(BandTest, EachBandDrawsOnlyItsObjectsAtTheOriginGiven) {
    struct Case {
        const char* name;
        qint64 area, ox, oy, row, mode;
        QStringList texts;
        // Expected x of the first text: the object's x plus ox, so the detail field at 10 scrolled
        // by -4 lands at 6.
        double firstX;
        quint32 ink;
    };
    const Case cases[] = {
        {"head", AreaHead, 0, 0, 0, DrawNormal, {"Head"}, 5, Globals::black},
        {"detail of row 2, scrolled",
         AreaDetail,
         -4,
         45,
         2,
         DrawNormal,
         {"Bob, Oslo", "Fixed"},
         6,
         Globals::black},
        {"highlighted detail",
         AreaDetail,
         0,
         20,
         1,
         DrawHighlighted,
         {"Ann, Rome", "Fixed"},
         10,
         Globals::white},
        {"printed detail",
         AreaDetail,
         0,
         20,
         1,
         DrawPrinting,
         {"Ann, Rome", "Fixed"},
         10,
         Globals::black},
        // A field object outside the detail band shows its separator only.
        {"foot", AreaFoot, 0, 180, 2, DrawPrinting, {", "}, 30, Globals::black},
    };
    for (const Case& c : cases) {
        g.texts.clear();
        // The first x and the ink of each text are checked as well as the strings, so each case is
        // tested for its offset and its mode, not just its content.
        drawBand(g, l, c.area, c.ox, c.oy, c.row, c.mode);
        EXPECT_EQ(shown(), c.texts) << c.name;
        ASSERT_FALSE(g.texts.isEmpty()) << c.name;
        EXPECT_EQ(g.texts[0].x, c.firstX) << c.name;
        // The text's y lies below the band origin, since the y passed in is taken as the band's
        // top.
        EXPECT_GT(g.texts[0].y, double(c.oy)) << c.name;
        EXPECT_EQ(g.texts[0].ink, c.ink) << c.name;
    }
}

// A layout with no objects, and an area number that matches no object, both leave texts empty.
TEST_F(BandTest, AnEmptyBandDrawsNothing) {
    Layout empty;
    drawBand(g, empty, AreaDetail, 0, 0, 1, DrawNormal);
    drawBand(g, l, 7, 0, 0, 1, DrawNormal);
    EXPECT_TRUE(g.texts.isEmpty());
}

// A band of many objects whose drawing is no longer wanted ends at the next
// object (a preview page that left the view).
TEST_F(BandTest, AStoppedDrawingEndsAtTheNextObject) {
    // 1000 head texts; only the first three are drawn before stopped() turns true.
    Layout many;
    for (int i = 0; i < 1000; ++i)
        many.lo.append(text(AreaHead, i % 300, QString::number(i)));
    g.stopAfter = 3;
    drawBand(g, many, AreaHead, 0, 0, 0, DrawPrinting);
    EXPECT_EQ(shown(), QStringList({"0", "1", "2"}));
    // Still stopped from the first call, so a second call adds nothing at all.
    drawBand(g, many, AreaHead, 0, 0, 0, DrawPrinting);
    EXPECT_EQ(shown().size(), 3) << "nothing at all once stopped";
}

// canShow decides from an object's box, the origin, and the sheet's area whether drawing it could
// mark the sheet.
TEST(CanShow, OnlyWhatLiesWhollyOutsideIsLeftOut) {
    // A sheet like Letter's: 36 points of margin round a 540 x 720 printable area.
    const VisibleArea sheet{-36, -36, 576, 756};
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const auto rect = [](qint64 x, qint64 y, qint64 w, qint64 h) {
        auto o = std::make_shared<LayoutObject>();
        o->x = x, o->y = y, o->w = w, o->h = h;
        return LayoutObjectRef(o);
    };
    // Text may lean past its box: at size 12, x 580 is 4 past the edge 576 and shows, while 588 is
    // a full size past it and does not; size 0 counts as 12 and sizes over 1000 as 1000, so 1575
    // shows and 1576 does not.
    const auto label = [](qint64 x, qint64 y, qint64 w, qint64 h, qint64 size = 12) {
        auto t = std::make_shared<TextObject>();
        t->x = x, t->y = y, t->w = w, t->h = h, t->size = size, t->text = QStringLiteral("Text");
        return LayoutObjectRef(t);
    };
    // A field box at y 2 and w wide; init gets no database here, since only the box matters.
    const auto box = [](qint64 x, qint64 w) {
        auto f = std::make_shared<FieldObject>();
        f->init(nullptr, 1, x, 2, w);
        return LayoutObjectRef(f);
    };
    const struct {
        const char* name;
        LayoutObjectRef o;
        qint64 ox, oy;
        bool shows;
    } cases[] = {
        {"rule fully inside", rect(0, 22, 500, 1), 0, 0, true},
        {"rule across the whole width and beyond", rect(0, 22, 10000, 1), 0, 0, true},
        {"rectangle in the right margin", rect(545, 10, 20, 20), 0, 0, true},
        {"rectangle ending on the paper's right edge", rect(556, 10, 20, 20), 0, 0, true},
        {"rectangle starting on the paper's right edge", rect(576, 10, 20, 20), 0, 0, false},
        {"rectangle fully outside right", rect(700, 10, 20, 20), 0, 0, false},
        {"rectangle fully outside below", rect(10, 10, 20, 20), 0, 746, false},
        {"rectangle partly below", rect(10, 0, 20, 20), 0, 740, true},
        {"rectangle fully outside left", rect(-100, 10, 60, 20), 0, 0, false},
        {"rectangle fully outside above", rect(10, -100, 20, 60), 0, 0, false},
        {"zero-size rectangle inside", rect(10, 10, 0, 0), 0, 0, false},
        {"rectangle of negative width inside", rect(10, 10, -5, 20), 0, 0, false},
        {"field box fully inside", box(102, 100), 0, 25, true},
        {"field box partly inside: its column crosses the edge", box(506, 100), 0, 25, true},
        {"field box fully outside right", box(607, 100), 0, 25, false},
        {"field box of a record below the paper", box(1, 100), 0, 770, false},
        {"field box whose glyphs may lean onto the paper", box(1, 100), 0, 750, true},
        {"field box moved right past the paper by its label's place", box(4, 170), 600, 0, false},
        {"zero-size field box inside: its text still shows", box(200, 0), 0, 25, true},
        {"zero-size text inside", label(100, 100, 0, 0), 0, 0, true},
        {"zero-size text outside right", label(600, 100, 0, 0), 0, 0, false},
        {"text just past the edge: a glyph may lean back", label(580, 10, 50, 20), 0, 0, true},
        {"text one font size past the edge", label(588, 10, 50, 20), 0, 0, false},
        {"large text further past the edge", label(600, 10, 50, 20, 40), 0, 0, true},
        {"text of size 0 is drawn at 12", label(588, 10, 50, 20, 0), 0, 0, false},
        {"text larger than 1000 is drawn at 1000", label(1576, 10, 50, 20, 5000), 0, 0, false},
        {"text at 1000 just past the edge", label(1575, 10, 50, 20, 5000), 0, 0, true},
        {"text left of the sheet runs right onto it", label(-5000, 10, 50, 20), 0, 0, true},
        {"text above the sheet runs down onto it", label(10, -5000, 50, 20), 0, 0, true},
        {"text far below", label(10, 5000, 50, 20), 0, 0, false},
        {"coordinates at the end of the range", rect(kMax, kMax, kMax, kMax), kMax, kMax, false},
        {"text at the end of the range", label(kMax, 0, 1, 1), 0, 0, false},
    };
    // Rects of zero or negative size never show; text of zero size still does, and coordinates at
    // the end of the qint64 range give false rather than a wrapped sum.
    for (const auto& c : cases)
        EXPECT_EQ(canShow(*c.o, c.ox, c.oy, sheet), c.shows) << c.name;
    // Unbounded, everything that makes a mark within the range shows.
    for (const auto& c : cases) {
        // With an empty VisibleArea nothing is clipped, so every case with a positive box, or any
        // text, below the maximum x must show.
        if (c.o->x < kMax && ((c.o->w > 0 && c.o->h > 0) || asTextObject(c.o))) {
            EXPECT_TRUE(canShow(*c.o, c.ox, c.oy, VisibleArea{})) << c.name;
        }
    }
}

TEST_F(BandTest, ObjectsThatCannotShowAreNotDrawn) {
    // Edge starts at 390, inside the 400-wide area; Beyond starts at 450, wholly outside it.
    l.lo.append(text(AreaDetail, 390, "Edge"));
    l.lo.append(text(AreaDetail, 450, "Beyond"));
    drawBand(g, l, AreaDetail, 0, 0, 1, DrawPrinting, VisibleArea{0, 0, 400, 200});
    EXPECT_EQ(shown(), QStringList({"Ann, Rome", "Fixed", "Edge"}));
    g.texts.clear();
    // A bare width of 400 leaves out the same object here as the 400 x 200 area does.
    drawBand(g, l, AreaDetail, 0, 0, 1, DrawPrinting, 400);
    EXPECT_EQ(shown(), QStringList({"Ann, Rome", "Fixed", "Edge"}));
    g.texts.clear();
    // The band starts at 220, below the 200-high area, so nothing in it can show.
    drawBand(g, l, AreaDetail, 0, 220, 1, DrawPrinting, VisibleArea{0, 0, 400, 200});
    EXPECT_TRUE(shown().isEmpty()) << "a band below the sheet";
    g.texts.clear();
    // With no area given, every object is drawn, Beyond and the band at 220 included.
    drawBand(g, l, AreaDetail, 0, 220, 1, DrawPrinting);
    EXPECT_EQ(shown(), QStringList({"Ann, Rome", "Fixed", "Edge", "Beyond"}));
}

// Objects wholly beside the sheet are not drawn, however many there are; a
// text whose box lies beside it but whose letters run onto it is, while a
// field shows nothing outside its box, however far its text runs.
TEST_F(BandTest, ObjectsWhollyBesideTheSheetAreNotDrawn) {
    // Letter's sheet: 36 points of margin round a 540 x 720 printable area.
    const VisibleArea sheet{-36, -36, 576, 756};
    const QString longText = QStringLiteral("A text long enough to run a long way right");
    // A text object in the given area with its whole box set, y and size included.
    const auto label = [&](qint64 area, qint64 x, qint64 y, qint64 w, qint64 h, const QString& s) {
        auto t = text(area, x, s);
        t->y = y, t->w = w, t->h = h;
        return LayoutObjectRef(t);
    };
    // A field of Name and City whose separator may be long.
    const auto field = [&](qint64 x, qint64 y, qint64 w, qint64 h, const QString& separator) {
        auto f = std::make_shared<FieldObject>();
        f->init(l.base, 1, x, y, w);
        f->addField(2);
        f->h = h;
        f->font = QStringLiteral("DejaVu Sans");
        f->text = separator;
        return LayoutObjectRef(f);
    };
    const struct {
        const char* name;
        LayoutObjectRef o;
        bool drawn;
    } cases[] = {
        {"a text left of the sheet", label(AreaHead, -500, 10, 80, 20, "Left"), false},
        {"a text above the sheet", label(AreaHead, 10, -300, 80, 20, "Above"), false},
        {"a text left of the sheet that runs onto it", label(AreaHead, -100, 10, 20, 20, longText),
         true},
        {"a text above the sheet whose line reaches onto it",
         label(AreaHead, 10, -45, 80, 1, "Line"), true},
        {"a text in the margin", label(AreaFoot, -30, 10, 20, 20, "Margin"), true},
        {"a field left of the sheet, its lines within its box", field(-300, 2, 100, 20, ", "),
         false},
        {"a field of no width left of the sheet, a letter a line", field(-40, 2, 0, 20, ", "),
         false},
        {"a field left of the sheet whose box reaches onto it", field(-60, 2, 40, 20, ", "), true},
        {"a field above the sheet, its text within its box", field(10, -300, 100, 20, ", "), false},
        {"a field above the sheet, its text running down past its box",
         field(10, -300, 100, 20, longText), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One object per layout, drawn in its own area, so a text count of one or zero says
        // whether that object was drawn.
        Layout one;
        one.base = l.base;
        one.detailheight = 25;
        one.lo.append(c.o);
        g.texts.clear();
        drawBand(g, one, c.o->area, 0, 0, 1, DrawPrinting, sheet);
        EXPECT_EQ(g.texts.size(), c.drawn ? 1 : 0);
    }

    // Many of them cost next to nothing: none is drawn.
    Layout many;
    many.base = l.base;
    many.detailheight = 25;
    // 4000 objects, each wholly left of or above the sheet; none may be drawn.
    for (int i = 0; i < 2000; ++i) {
        many.lo.append(label(AreaHead, -500 - i, 10, 80, 20, "Left"));
        many.lo.append(label(AreaHead, 10, -300 - i, 80, 20, "Above"));
    }
    g.texts.clear();
    drawBand(g, many, AreaHead, 0, 0, 0, DrawPrinting, sheet);
    EXPECT_TRUE(g.texts.isEmpty());

    // On screen the canvas starts at 0: what the view is scrolled past is not drawn.
    g.texts.clear();
    // Shifted by -240, the field spans -230 to -130 and Fixed spans -90 to -10, both ending before
    // 0, so nothing is drawn.
    drawBand(g, l, AreaDetail, -240, 0, 1, DrawNormal, 400);
    EXPECT_TRUE(shown().isEmpty()) << "every object lies left of the view";
    g.texts.clear();
    // Shifted by -130, the field ends at -20 and is left out, while Fixed now spans 20 to 100 and
    // is drawn.
    drawBand(g, l, AreaDetail, -130, 0, 1, DrawNormal, 400);
    EXPECT_EQ(shown(), QStringList({"Fixed"})) << "the field's box and text end before 0";
}

// Rules and frames of a page continued on the next are drawn only on the pages
// whose columns they cross.
TEST(BandCut, RulesBeyondThePageCutAreNotDrawn) {
    Layout l;
    const auto rule = [&](qint64 x, qint64 w) {
        auto o = std::make_shared<LayoutObject>();
        o->area = AreaHead, o->x = x, o->y = 5, o->w = w, o->h = 1;
        l.lo.append(o);
    };
    rule(350, 100); // beyond the cut
    rule(250, 100); // across it
    rule(0, 100);   // before it
    // cutRight 300 ends the page's columns at x 300, so only objects starting before the cut are
    // drawn.
    VisibleArea page{-36, -36, 576, 756};
    page.cutRight = 300;
    platform::RecordingGraphics g(600, 800);
    drawBand(g, l, AreaHead, 0, 0, 0, DrawPrinting, page);
    QList<double> drawn;
    // Field a of each recorded drawRect is its x; the rule at 350 is left out and the rest keep
    // the layout's order.
    for (const auto& c : g.callsOf(QStringLiteral("drawRect")))
        drawn << c.a;
    EXPECT_EQ(drawn, QList<double>({250, 0}));
}
