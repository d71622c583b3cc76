// Drawing on white paper: what the ink map counts as drawn on, and that
// leaving out white on blank paper never changes what a page shows.

#include "platform/gui/graphics.h"
#include "platform/gui/inkmap.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

// Infinite edges test marks that run without end. NaN compares false with everything, so a
// rectangle with a NaN edge fails any l < r test.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(InkMap, BlankWhereNoMarkReaches) {
    platform::InkMap ink;
    ink.add(10, 10, 20, 20);        // a small box
    // The right edge is infinite, yet the question at x = 100000 must still meet this line.
    ink.add(0, 100, kInf, 110);     // a line of text running right
    // Running from y = -1000 to 5000, this rule must still be found by a question near y = 4000.
    ink.add(300, -1000, 301, 5000); // a tall rule, across many bands
    // Left equals right, so this mark has no width and covers no point.
    ink.add(50, 50, 50, 60);        // empty: marks nothing
    // A NaN left edge makes this no rectangle at all.
    ink.add(kNaN, 0, 10, 10);       // no rectangle: marks nothing
    const struct {
        const char* name;
        double l, t, r, b;
        bool blank;
    } cases[] = {
        {"inside the box", 12, 12, 14, 14, false},
        {"overlapping its corner", 15, 15, 40, 40, false},
        {"touching its right edge", 20, 10, 30, 20, true},
        {"touching its bottom edge", 10, 20, 20, 30, true},
        {"right of it", 25, 10, 35, 20, true},
        {"far along the text line", 1.0e5, 104, 1.0e5 + 10, 106, false},
        {"just above the text line", 0, 90, 290, 100, true},
        {"on the tall rule, far down", 299, 4000, 302, 4010, false},
        {"beside the tall rule", 301, 4000, 310, 4010, true},
        {"where the empty mark was", 45, 45, 55, 65, true},
        {"empty question", 12, 12, 12, 30, true},
        {"a question across every band, left of every mark", -1.0e9, -1.0e9, -1, 1.0e9, true},
        {"and one that meets the box", -1.0e9, -1.0e9, 11, 1.0e9, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ink.blank(c.l, c.t, c.r, c.b), c.blank) << c.name;
    // Clearing forgets every mark, so even a question over ±1e9 is blank afterwards.
    ink.clear();
    EXPECT_TRUE(ink.blank(-1.0e9, -1.0e9, 1.0e9, 1.0e9)) << "a new page";
}

namespace {

// Every mark kept and every one looked at: what the ink map must always answer.
class PlainInk {
public:
    // The comparisons are written as l < r so that an empty, reversed or NaN rectangle fails them
    // and is never kept.
    void add(double l, double t, double r, double b) {
        if (l < r && t < b) marks_.push_back({l, t, r, b});
    }
    bool blank(double l, double t, double r, double b) const {
        // Negated comparisons make a NaN question blank as well as an empty or reversed one.
        if (!(l < r) || !(t < b)) return true;
        // Two rectangles are apart when one lies wholly left of, right of, above or below the
        // other. Shared edges count as apart: the mark 10..20 and the question 20..30 give m.r <=
        // l.
        for (const Mark& m : marks_)
            if (!(m.r <= l || r <= m.l || m.b <= t || b <= m.t)) return false;
        return true;
    }
    void clear() { marks_.clear(); }

private:
    struct Mark {
        double l, t, r, b;
    };
    // Every kept mark, in the order added. blank() scans all of them, so its answer rests on
    // nothing but the overlap rule above.
    std::vector<Mark> marks_;
};

} // namespace

// Marks and questions in one order, each question answered alike by the map
// and by looking at every mark: hand-picked meetings first, then many random
// rectangles over a small grid (so edges often coincide), some of them
// fractional, infinite, far away or of no size.
TEST(InkMap, AnswersAsLookingAtEveryMarkWould) {
    // For 'c' the four coordinates are ignored.
    struct Step {
        char op; // 'a' adds, 'q' asks, 'c' clears
        double l, t, r, b;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"zero width and zero height mark nothing",
         {{'a', 5, 5, 5, 50}, {'a', 5, 5, 50, 5}, {'q', 0, 0, 100, 100}}},
        {"touching on every side, and at a corner",
         {{'a', 10, 10, 20, 20},
          {'q', 20, 10, 30, 20},
          {'q', 0, 10, 10, 20},
          {'q', 10, 0, 20, 10},
          {'q', 10, 20, 20, 30},
          {'q', 20, 20, 30, 30},
          {'q', 19.5, 19.5, 30, 30}}},
        {"two marks touching answer as one, and not across the seam's ends",
         {{'a', 0, 0, 10, 10},
          {'a', 10, 0, 20, 10},
          {'q', 9, 2, 11, 3},
          {'q', 10, 10, 11, 12},
          {'q', 20, 0, 30, 10}}},
        {"a mark covering everything asked",
         {{'a', -1.0e9, -1.0e9, 1.0e9, 1.0e9}, {'q', 3, 3, 4, 4}, {'q', 2.0e9, 0, 3.0e9, 1}}},
        {"a question covering every mark",
         {{'a', 40, 40, 41, 41}, {'a', 5, 700, 6, 701}, {'q', -1.0e12, -1.0e12, 1.0e12, 1.0e12}}},
        {"marks cut at band edges, asked about across them",
         {{'a', 0, 30, 10, 34},
          {'a', 0, 63.5, 10, 64},
          {'q', 0, 31.9, 1, 32},
          {'q', 0, 34, 1, 63.5},
          {'q', 0, 63.9, 1, 64.1},
          {'q', 0, 64, 1, 96}}},
        {"text running right forever, and from far above",
         {{'a', 100, 10, std::numeric_limits<double>::infinity(), 20},
          {'a', 5, -std::numeric_limits<double>::infinity(), 6, -5.0e12},
          {'q', 1.0e300, 12, std::numeric_limits<double>::infinity(), 13},
          {'q', 0, 12, 100, 13},
          {'q', 0, -1.0e13, 10, -9.0e12},
          {'q', 0, -4.0e12, 10, -3.0e12}}},
        {"a new page is blank", {{'a', 0, 0, 10, 10}, {'c', 0, 0, 0, 0}, {'q', 0, 0, 10, 10}}},
    };
    // Each script gets a fresh map and reference, so marks never carry over from one case to the
    // next.
    for (const auto& c : cases) {
        platform::InkMap ink;
        PlainInk plain;
        // Only 'q' steps are counted, so a failure names its question by its place among them.
        int question = 0;
        for (const Step& s : c.steps) {
            if (s.op == 'a') {
                ink.add(s.l, s.t, s.r, s.b);
                plain.add(s.l, s.t, s.r, s.b);
            } else if (s.op == 'c') {
                ink.clear();
                plain.clear();
            } else {
                EXPECT_EQ(ink.blank(s.l, s.t, s.r, s.b), plain.blank(s.l, s.t, s.r, s.b))
                    << c.name << ", question " << question;
                ++question;
            }
        }
    }

    // The fixed seed draws the same rectangles on every run, so a failure repeats.
    std::mt19937 random(27);
    // Of 16 draws, two are infinite and one is far away (a multiple of 1e7 up to ±1e13). One is in
    // eighths from -50 to 950. The other twelve lie on a grid of step 8 from -160 to 800, where
    // edges often coincide.
    auto coordinate = [&]() -> double {
        switch (random() % 16) {
        case 0: return -kInf;
        case 1: return kInf;
        case 2: return double(int(random() % 2000001) - 1000000) * 1.0e7; // far away
        case 3: return double(int(random() % 8001) - 400) / 8; // fractional
        default: return double(int(random() % 121) - 20) * 8; // a coarse grid
        }
    };
    int differ = 0, blanks = 0, questions = 0;
    for (int round = 0; round < 200; ++round) {
        platform::InkMap ink;
        PlainInk plain;
        for (int step = 0; step < 300; ++step) {
            double l = coordinate(), t = coordinate(), r = coordinate(), b = coordinate();
            // Mostly the right way round, and now and then of no size at all.
            if (random() % 8 != 0) {
                if (r < l) std::swap(l, r);
                if (b < t) std::swap(t, b);
            }
            // About a third of steps add a mark and the rest ask, so questions meet a page that
            // fills up over the 300 steps.
            if (random() % 3 == 0) {
                ink.add(l, t, r, b);
                plain.add(l, t, r, b);
            } else {
                const bool expected = plain.blank(l, t, r, b);
                // Only the first five mismatches are reported, to keep the output short. Thanks to
                // &&, differ still counts every one of them.
                if (ink.blank(l, t, r, b) != expected && ++differ <= 5)
                    ADD_FAILURE() << "round " << round << ", step " << step << ": " << l << " "
                                  << t << " " << r << " " << b;
                blanks += expected;
                ++questions;
            }
        }
    }
    EXPECT_EQ(differ, 0);
    // Both answers come up often enough for the comparison to mean something.
    EXPECT_GT(blanks, questions / 10);
    EXPECT_LT(blanks, questions * 9 / 10);
}

namespace {

// Neither white nor black, so a pixel tells whether white was painted (white), left out (grey) or
// inked (black).
constexpr QRgb kGrey = 0xff808080;

// A page image with a drawing context over it: plain, or as paper.
struct Page {
    QImage image{300, 200, QImage::Format_RGB32};
    QPainter painter;
    std::unique_ptr<platform::PainterGraphics> g;
    // The image is filled before painting begins. As paper, the context covers 300×200 and is
    // given the sheet -10,-10 320×220, which sheet() is later checked against.
    Page(bool paper, QRgb background = 0xffffffff) {
        image.fill(background);
        painter.begin(&image);
        if (paper)
            g = std::make_unique<platform::PaperGraphics>(painter, 300, 200,
                                                          QRectF(-10, -10, 320, 220), nullptr);
        else
            g = std::make_unique<platform::PainterGraphics>(painter, 300, 200);
    }
    // The painter must end before the image is read, so done() comes after all drawing.
    const QImage& done() {
        painter.end();
        return image;
    }
};

// Black is set again afterwards, so callers go on drawing in black without setting it themselves.
void whiteBox(platform::Graphics& g, double x, double y, double w, double h) {
    g.setForeColor(0xffffffff);
    g.fillRect(x, y, w, h);
    g.setForeColor(0xff000000);
}

} // namespace

TEST(PaperGraphics, LeavesOutWhiteOnlyWhereNothingWasDrawn) {
    // On grey, white that is left out shows as grey.
    Page page(true, kGrey);
    platform::Graphics& g = *page.g;
    // Nothing is drawn here yet, so the white is left out and 15,15 stays grey.
    whiteBox(g, 10, 10, 20, 20); // nothing drawn there yet: left out
    g.setForeColor(0xff000000);
    g.fillRect(100, 10, 20, 20);
    // The box 110..130 meets the black box 100..120. All of it is painted, including 120..130 over
    // blank paper, so 125 is white while 105, outside it, stays black.
    whiteBox(g, 110, 10, 20, 20); // over the black box: painted
    g.drawRect(200, 10, 50, 50);
    // Only the outline's edges are ink. The box 210..240 inside it meets none of them, so 220,30
    // stays grey.
    whiteBox(g, 210, 20, 30, 30); // inside the outline only: left out
    g.drawLine(10, 100, 90, 100);
    // The rule inks row 100 only. The box above ends at 100 and the one below starts at 101, so
    // rows 99 and 101 stay grey.
    whiteBox(g, 10, 90, 80, 10);  // right above the rule: left out
    whiteBox(g, 10, 101, 80, 10); // right below it: left out
    // After nextPage, earlier ink no longer counts. The white box over the old black box is left
    // out, so 102,12 stays black.
    g.nextPage();                 // no pages here, but a new page's paper is blank
    whiteBox(g, 100, 10, 5, 5);
    const QImage& im = page.done();
    EXPECT_EQ(im.pixel(15, 15), kGrey);
    EXPECT_EQ(im.pixel(125, 15), 0xffffffffu);
    EXPECT_EQ(im.pixel(105, 15), 0xff000000u);
    EXPECT_EQ(im.pixel(220, 30), kGrey);
    EXPECT_EQ(im.pixel(50, 99), kGrey);
    EXPECT_EQ(im.pixel(50, 100), 0xff000000u);
    EXPECT_EQ(im.pixel(50, 101), kGrey);
    EXPECT_EQ(im.pixel(102, 12), 0xff000000u) << "left out on the new page";
    EXPECT_EQ(page.g->sheet(), QRectF(-10, -10, 320, 220));
}

// Each case draws the same thing through a plain context and a paper one, and the two images must
// match pixel for pixel. Paper may skip a white box only where painting it would have changed
// nothing.
TEST(PaperGraphics, PagesLookAsIfEveryWhiteBoxWerePainted) {
    const QString longText = QStringLiteral("A title much wider than its box, and more");
    const QString wrapped = QStringLiteral("Station Street 12 in the old town of Gdańsk, ÅÇĲ ŀ ﬀ");
    const struct {
        const char* name;
        std::function<void(platform::Graphics&)> draw;
    } cases[] = {
        {"a title runs into the next box",
         [&](platform::Graphics& g) {
             // The long title runs past x = 60, so this white box covers ink and has to be
             // painted.
             g.drawString(longText, 5, 20);
             whiteBox(g, 60, 5, 80, 20);
             g.drawString(QStringLiteral("Next"), 60, 20);
         }},
        {"wrapped text covered below its box",
         [&](platform::Graphics& g) {
             whiteBox(g, 10, 10, 90, 20);
             g.drawStringWrapped(wrapped, 10, 25, 90);
             whiteBox(g, 10, 30, 90, 60);
             whiteBox(g, 101, 10, 90, 20);
             g.drawStringWrapped(wrapped, 101, 25, 90);
         }},
        {"text clipped to a box",
         [&](platform::Graphics& g) {
             // Text drawn inside a clip, then white boxes both inside it and, after unclip, partly
             // outside it.
             g.clipRect(10, 10, 90, 20);
             g.drawStringWrapped(wrapped, 10, 25, 90);
             g.drawString(longText, 10, 25);
             whiteBox(g, 60, 25, 90, 20);
             g.unclip();
             whiteBox(g, 10, 30, 90, 60);
             whiteBox(g, 50, 5, 90, 15);
         }},
        {"a field with no width runs on unwrapped",
         [&](platform::Graphics& g) {
             // With a wrap width of 0 the text runs on in one line, past the box at x = 150.
             g.drawStringWrapped(wrapped, 10, 40, 0);
             whiteBox(g, 150, 25, 40, 20);
         }},
        {"glyphs lean past their line",
         [&](platform::Graphics& g) {
             // At size 40, accents and the descender reach beyond the line. The boxes above, below
             // and left of the text meet them only if the glyphs' full extent counts as ink.
             g.setTextSize(40);
             g.drawString(QStringLiteral("ǺṨj"), 30, 60);
             whiteBox(g, 0, 0, 300, 27);
             whiteBox(g, 0, 62, 300, 30);
             whiteBox(g, 0, 30, 29, 30);
         }},
        {"rules, slanted lines and boxes",
         [&](platform::Graphics& g) {
             // The diagonal crosses the box at 40..70, 20..50, and the rule at y = 150 crosses the
             // box at 145..155.
             g.drawLine(0, 0, 150, 120);
             g.drawLine(0, 150, 290, 150);
             g.fillRect(200, 100, 30, 30);
             whiteBox(g, 40, 20, 30, 30);
             whiteBox(g, 100, 145, 30, 10);
             whiteBox(g, 210, 110, 50, 5);
             whiteBox(g, 250, 10, 40, 40);
         }},
        {"far away and odd numbers",
         [&](platform::Graphics& g) {
             // A fill far off the image and one with a NaN edge. The page-wide white box after
             // them must still match the plain page.
             g.fillRect(1.0e9, 1.0e9, 10, 10);
             g.fillRect(kNaN, 10, 10, 10);
             whiteBox(g, 0, 0, 300, 200);
             g.drawString(QStringLiteral("x"), kNaN, 50);
             whiteBox(g, 0, 0, 20, 20);
         }},
    };
    for (const auto& c : cases) {
        Page plain(false), paper(true);
        for (Page* p : {&plain, &paper}) {
            p->g->setTextFont(QStringLiteral("DejaVu Sans"));
            p->g->setTextSize(12);
            p->g->setForeColor(0xff000000);
            c.draw(*p->g);
        }
        EXPECT_EQ(plain.done(), paper.done()) << c.name;
    }
}
