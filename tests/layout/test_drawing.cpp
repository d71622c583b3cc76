/*
 * Draws single layout objects, whole bands, and fields into an image that starts grey, then reads
 * the pixels back or records the calls, to check colours and frames by drawing mode. Field tests
 * check that text never paints outside its box, whatever its width, height, wrapping, or number of
 * lines. One test draws a label in all six orders of its objects and compares the images. A long
 * value is cut before layout, and the pixels are compared with a drawing of the whole text through
 * a graphics that makes no start of the text measure any height. SetUp restarts the canvas and
 * must run before each fresh drawing; the pixel reads call finish first.
 */
#include "layoutfixture.h"

#include "layout/band.h"
#include "model/globals.h"
#include "platform/gui/graphics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace layouttest;

namespace {

// The starting fill, so any pixel a drawing touches differs from it.
constexpr QRgb kGrey = 0xff808080;
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
// The highlight background and the frame colour that the pixel checks expect.
const QRgb kBlue = qRgb(50, 50, 200);

// Layout objects drawn into an image that starts grey, so every painted pixel shows.
class DrawTest : public ::testing::Test {
protected:
    QImage image{320, 200, QImage::Format_RGB32};
    QPainter painter;
    std::unique_ptr<platform::PainterGraphics> g;

    // The painter is ended and the old graphics dropped before the image is refilled and painting
    // starts again, so a test can call SetUp more than once for a fresh canvas.
    void SetUp() override {
        finish();
        g.reset();
        image.fill(kGrey);
        painter.begin(&image);
        g = std::make_unique<platform::PainterGraphics>(painter, image.width(), image.height());
    }

    // Ends painting before any pixel is read; the readers call it first, so reading stops any
    // further drawing until the next SetUp.
    void finish() {
        if (painter.isActive()) painter.end();
    }
    QRgb at(int x, int y) {
        finish();
        return image.pixel(x, y);
    }
    // How many pixels of each colour a rectangle holds.
    int count(int x, int y, int w, int h, QRgb colour) {
        finish();
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (image.pixel(i, j) == colour) ++n;
        return n;
    }
    // True when every pixel of the rectangle has the given colour.
    bool only(int x, int y, int w, int h, QRgb colour) {
        return count(x, y, w, h, colour) == w * h;
    }
};

// A 12-point text box in area 1 at the given position and size.
std::shared_ptr<TextObject> textBox(qint64 x, qint64 y, qint64 w, qint64 h, const QString& text) {
    auto t = std::make_shared<TextObject>();
    t->area = 1, t->x = x, t->y = y, t->w = w, t->h = h;
    t->font = "DejaVu Sans", t->size = 12, t->text = text;
    return t;
}

// Pixels of text: dark on a light box or light on the blue box.
bool isInk(QRgb p, QRgb ink) {
    return std::abs(qRed(p) - qRed(ink)) + std::abs(qGreen(p) - qGreen(ink)) +
               std::abs(qBlue(p) - qBlue(ink)) <
           60;
}

} // namespace

// Mode 0 draws black on white, 1 white on the highlight blue, 2 adds a frame and 3 draws plain,
// each case on a fresh canvas.
TEST_F(DrawTest, TextObjectColoursByMode) {
    struct Case {
        qint64 mode;
        QRgb background, ink;
        bool framed;
    };
    const Case cases[] = {{0, kWhite, kBlack, false},
                          {1, kBlue, kWhite, false},
                          {2, kWhite, kBlack, true},
                          {3, kWhite, kBlack, false}};
    for (const Case& c : cases) {
        SetUp();
        auto t = textBox(10, 5, 100, 20, "Hello");
        t->draw(*g, 20, 30, c.mode); // the box at 30, 35
        finish();
        // x 29 and 130 lie just outside the box, which spans 30 to 129, so nothing may paint
        // there.
        EXPECT_EQ(at(29, 40), kGrey) << c.mode;
        EXPECT_EQ(at(130, 40), kGrey) << c.mode;
        // A point inside the box, away from the text, shows the mode's background.
        EXPECT_EQ(at(127, 52), c.background) << c.mode;
        int inked = 0;
        for (int y = 35; y < 55; ++y)
            for (int x = 30; x < 130; ++x) {
                const QRgb p = at(x, y);
                if (isInk(p, c.ink) && p != c.background) ++inked;
            }
        EXPECT_GT(inked, 10) << c.mode;
        if (c.mode != 1 && !c.framed) {
            EXPECT_EQ(count(30, 35, 100, 20, kBlue), 0) << c.mode;
        }
        // The frame: the box's left and top edges, one pixel inside its right and bottom edges.
        if (c.mode == 1) continue;
        // A 100 x 20 box at (30, 35) has its frame on the left edge 30, on the right at 128 and on
        // the bottom at 53; x 129 and y 54 stay background.
        EXPECT_EQ(at(30, 45) == kBlue, c.framed) << c.mode;
        EXPECT_EQ(at(128, 45) == kBlue, c.framed) << c.mode;
        EXPECT_EQ(at(60, 53) == kBlue, c.framed) << c.mode;
        EXPECT_EQ(at(129, 45), kWhite) << c.mode;
        EXPECT_EQ(at(60, 54), kWhite) << c.mode;
    }
}

// Mode 1 draws only a white outline of the 50 x 10 box, from 10 to 59 and from 10 to 19, leaving
// the inside grey.
TEST_F(DrawTest, RuleIsAnOutlineOnly) {
    LayoutObject o;
    o.x = 10, o.y = 10, o.w = 50, o.h = 10;
    o.draw(*g, 0, 0, 1);
    EXPECT_EQ(at(10, 15), kWhite);
    EXPECT_EQ(at(59, 15), kWhite);
    EXPECT_EQ(at(30, 10), kWhite);
    EXPECT_EQ(at(30, 19), kWhite);
    EXPECT_EQ(at(30, 15), kGrey); // not filled
    EXPECT_EQ(at(60, 15), kGrey);

    SetUp();
    // Mode 2 lays the blue frame over the outline; it ends one pixel short on the right and the
    // bottom, so the outline stays black at x 59 and y 19.
    o.draw(*g, 0, 0, 2);
    EXPECT_EQ(at(10, 15), kBlue); // the frame over the outline's left edge
    EXPECT_EQ(at(30, 10), kBlue);
    EXPECT_EQ(at(59, 15), kBlack); // the outline's right edge stays black
    EXPECT_EQ(at(58, 15), kBlue);
    EXPECT_EQ(at(30, 19), kBlack);
    EXPECT_EQ(at(30, 18), kBlue);
    EXPECT_EQ(at(30, 15), kGrey);
}

TEST_F(DrawTest, FrameOfABox) {
    platform::RecordingGraphics rec(*g);
    LayoutObject o;
    o.x = 10, o.y = 20, o.w = 100, o.h = 30;
    o.frame(rec, 0, 0);
    ASSERT_EQ(rec.calls.size(), 1);
    const auto& c = rec.calls[0];
    EXPECT_EQ(c.op, "drawRect");
    // The frame of a 100 x 30 box at (10, 20) is one blue drawRect of 99 by 29.
    EXPECT_EQ(QList<double>({c.a, c.b, c.c, c.d}), QList<double>({10, 20, 99, 29}));
    EXPECT_EQ(c.color, Globals::blue);
}

TEST_F(DrawTest, FieldObjectShowsNamesValuesOrSeparator) {
    auto db = makeBase({"Name", "City"}, {{"Ann", "Oslo"}, {"a", ""}});
    FieldObject f;
    f.init(db, 1, 5, 2, 200);
    f.font = "Lucida Grande";
    f.addField(2);

    platform::RecordingGraphics rec(*g);
    // Row 0 draws the field names, row 1 and row 2 draw the values; the empty City leaves "a, ".
    f.draw(rec, 0, 0, 0, 0);
    f.draw(rec, 0, 0, 1, 0);
    f.draw(rec, 0, 0, 2, 0);
    const auto wrapped = rec.callsOf("drawStringWrapped");
    ASSERT_EQ(wrapped.size(), 3);
    EXPECT_EQ(wrapped[0].text, "Name, City");
    EXPECT_EQ(wrapped[1].text, "Ann, Oslo");
    EXPECT_EQ(wrapped[2].text, "a, ");
    EXPECT_EQ(wrapped[0].font, "Lucida Grande"); // kept, though drawn with a substitute
    EXPECT_EQ(wrapped[0].size, 12);
    // The wrap width is the box width of 200, and the first baseline sits at y 2 plus the text
    // height.
    EXPECT_EQ(wrapped[0].c, 200); // wrapped to the box width
    EXPECT_EQ(wrapped[0].b, 2 + rec.textHeight());

    rec.calls.clear();
    // This draw writes only the separator, through drawString, and nothing wrapped.
    f.draw(rec, 0, 0, 0); // the common draw
    ASSERT_EQ(rec.callsOf("drawString").size(), 1);
    EXPECT_EQ(rec.callsOf("drawString")[0].text, ", ");
    EXPECT_TRUE(rec.callsOf("drawStringWrapped").isEmpty());
}

TEST_F(DrawTest, FieldObjectWithBadNumbersDrawsEmptyValues) {
    auto db = makeBase({"A", "B"}, {{"x"}});
    FieldObject f;
    f.init(db, 0, 0, 0, 100);
    // Together with field 0 from init, the field lists five numbers; only field 1 has a value in
    // the one-value record, so all the others show empty.
    for (qint64 n : {-4, 2, 3, 1})
        f.addField(n);
    platform::RecordingGraphics rec(*g);
    f.draw(rec, 0, 0, 1, 0);
    // Row 5 does not exist and row -1 is out of range, so both give five empty values joined by ",
    // ".
    f.draw(rec, 0, 0, 5, 1); // no such row
    f.draw(rec, 0, 0, -1, 1);
    const auto wrapped = rec.callsOf("drawStringWrapped");
    ASSERT_EQ(wrapped.size(), 3);
    EXPECT_EQ(wrapped[0].text, ", , , , x");
    EXPECT_EQ(wrapped[1].text, ", , , , ");
    EXPECT_EQ(wrapped[2].text, ", , , , ");
}

// Whatever its text, a field paints its box and nothing outside it, in every
// mode: what runs past the box is not covered but never drawn.
TEST_F(DrawTest, FieldTextShowsOnlyInsideItsBox) {
    const QString words = "one two three four five six seven eight nine ten eleven";
    struct Case {
        const char* name;
        QString value;
        qint64 y, w, h, row;
    };
    const Case cases[] = {
        {"a value that wraps below its box", words, 2, 60, 20, 1},
        {"a value taller than its band", words + words, 2, 60, 30, 1},
        {"a box reaching below its band", words, 30, 60, 15, 1},
        {"a word wider than its box", "WWWWWWWWWWWW", 2, 30, 20, 1},
        {"a letter wider than its box", "W", 2, 9, 20, 1},
        {"a line cut by the box's bottom edge", words, 2, 60, 25, 1},
        {"field names that wrap, as the designer draws them", words, 2, 60, 20, 0},
        {"a value within its box", "short", 2, 60, 20, 1},
    };
    // Each case is drawn in all four modes, at offset (10, 50), so its box starts at (30, 50 + y).
    for (const Case& c : cases) {
        auto db = makeBase({words}, {{c.value}});
        FieldObject f;
        f.init(db, 1, 20, c.y, c.w);
        f.h = c.h;
        f.font = "DejaVu Sans";
        for (qint64 mode : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
            SetUp();
            f.draw(*g, 10, 50, c.row, mode); // the box from (30, 50 + y)
            const int left = 30, top = 50 + int(c.y), w = int(c.w), h = int(c.h);
            const int outside = image.width() * image.height() - w * h;
            int grey = 0, inked = 0;
            finish();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool in = x >= left && x < left + w && y >= top && y < top + h;
                    const QRgb p = image.pixel(x, y);
                    // Every pixel outside the box must stay grey, and the box must hold more than
                    // three ink pixels, white in mode 1 and black otherwise.
                    if (!in && p == kGrey) ++grey;
                    if (in && isInk(p, mode == 1 ? kWhite : kBlack) &&
                        p != (mode == 1 ? kBlue : kWhite))
                        ++inked;
                }
            EXPECT_EQ(grey, outside);
            EXPECT_GT(inked, 3);
        }
    }
}

// Objects that do not overlap show the same whatever order they were placed
// in, also below a field whose value wraps: on screen, highlighted, in the
// designer's field names and on paper.
TEST_F(DrawTest, ObjectsBelowAWrappingFieldShowWhateverTheirOrder) {
    const QString name = "Street and number of the house";
    auto db = makeBase({"Name", "City", name}, {{"Ann", "Rome", "6469 eiusmod street"}});
    struct Case {
        const char* name;
        qint64 row, mode;
        bool paper;
    };
    const Case cases[] = {{"the layout view", 1, 0, false},
                          {"a highlighted record", 1, 1, false},
                          {"the designer's field names", 0, 0, false},
                          {"a printed label", 1, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage first;
        // everyOrder(3) gives the six placings; the first image is the reference, and the other
        // five must match it pixel for pixel.
        for (const QList<int>& order : everyOrder(3)) {
            SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
            finish();
            g.reset();
            image.fill(kWhite);
            painter.begin(&image);
            // The printed case draws through PaperGraphics covering the whole image; the other
            // cases draw on the screen graphics.
            if (c.paper)
                g = std::make_unique<platform::PaperGraphics>(
                    painter, image.width(), image.height(), QRectF(image.rect()), nullptr);
            else
                g = std::make_unique<platform::PainterGraphics>(painter, image.width(),
                                                                image.height());
            const auto layout = fieldTextAndRule(db, order);
            // The band's background, blue when highlighted and white otherwise, is filled first,
            // as the views would fill it.
            g->setForeColor(c.mode == 1 ? Globals::blue : Globals::white);
            g->fillRect(0, 10, 320, 80);
            drawBand(*g, *layout, AreaDetail, 20, 10, c.row, c.mode);
            finish();
            if (first.isNull()) {
                first = image.copy();
                // The field shows, and so do the text and the rule below it.
                const QRgb ink = c.mode == 1 ? kWhite : kBlack;
                int field = 0, text = 0;
                // At offset (20, 10) the field box starts at (21, 36) and the text at (70, 63),
                // and the 250-wide rule lies on y 82 from x 20 to 269.
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 100; ++x)
                        field += isInk(first.pixel(21 + x, 36 + y), ink) ? 1 : 0;
                for (int y = 0; y < 18; ++y)
                    for (int x = 0; x < 80; ++x)
                        text += isInk(first.pixel(70 + x, 63 + y), ink) ? 1 : 0;
                EXPECT_GT(field, 20);
                EXPECT_GT(text, 20);
                for (int x = 20; x < 270; ++x)
                    EXPECT_EQ(first.pixel(x, 82), c.mode == 1 ? kWhite : kBlack) << x;
                continue;
            }
            EXPECT_TRUE(image == first) << "the pixels differ";
        }
    }
}

TEST_F(DrawTest, DefaultFieldBoxShowsNothingOfASecondLine) {
    // Letters without descenders, so that below the first baseline only a
    // second line could paint.
    auto db = makeBase({"Text"}, {{"mile mile mile mile mile mile mile"}});
    FieldObject f;
    // The default box height of 20 puts the box from y 52 to 71 when drawn at oy 50.
    f.init(db, 1, 5, 2, 60);  // h 20, 12 pixels
    f.font = "Lucida Grande"; // stored, drawn with the desktop's substitute
    for (qint64 mode : {0, 1}) {
        SetUp();
        f.draw(*g, 0, 50, 1, mode);
        const QRgb bg = mode == 1 ? kBlue : kWhite;
        g->setTextFont(f.font);
        g->setTextSize(12);
        // The first line's baseline is the box top, 52, plus the text height; anything between the
        // baseline and the box bottom could only come from a second line.
        const int baseline = 52 + int(g->textHeight());
        ASSERT_LT(baseline + 1, 72);
        EXPECT_TRUE(only(5, baseline + 1, 60, 72 - baseline - 1, bg)) << mode;
        EXPECT_TRUE(only(5, 72, 60, 3, kGrey)) << mode; // nothing below the box
    }
}

TEST_F(DrawTest, UnknownModeKeepsTheInk) {
    auto t = textBox(0, 0, 50, 20, "x");
    platform::RecordingGraphics rec(*g);
    rec.setForeColor(0xffff0000);
    t->draw(rec, 0, 0, 7);
    // Mode 7 is no known mode: the two calls both keep the ink that was set before the draw, red
    // here.
    ASSERT_EQ(rec.calls.size(), 2);
    EXPECT_EQ(rec.calls[0].color, 0xffff0000u);
    EXPECT_EQ(rec.calls[1].color, 0xffff0000u);
}

TEST_F(DrawTest, ExtremeBoxesDrawWithoutOverflow) {
    auto db = makeBase({"A"}, {{"value"}});
    FieldObject f;
    f.init(db, 1, 0, 0, 10);
    const qint64 big = std::numeric_limits<qint64>::max();
    // Every box value and offset at the extremes of qint64; the test asserts only that these draws
    // return.
    f.x = big, f.y = -big, f.w = big, f.h = -big;
    f.size = big;
    f.draw(*g, big, big, 1, 2);
    f.draw(*g, -big, -big, 1, 0);
    LayoutObject o;
    o.x = big, o.w = big, o.h = big;
    o.draw(*g, big, big, 2);
    SUCCEED();
}

// However the box cuts a value, at its edges, between its lines or through
// them, nothing shows outside it.
TEST_F(DrawTest, FieldTextKeepsInsideItsBoxAtEveryWidthAndHeight) {
    // Values with accents, descenders, apostrophes, and letters like W and f, whose glyphs can
    // reach past their advance.
    const QString values[] = {
        "Jolly fjord \u00c5re, \u00ddmir\u2019s g\u00eete Tj",
        "quickly gypsy jog, pay Lloyd\u2019s quay",
        "Wolf chef golf off, riff staff",
        "\u00c5\u00c9\u00ce \u00d6lgr\u00fcn \u00c2ge \u00c7a \u00dd\u00c4",
    };
    for (const QString& value : values) {
        auto db = makeBase({"Text"}, {{value}});
        FieldObject f;
        f.init(db, 1, 30, 20, 20);
        f.font = "DejaVu Sans";
        int inked = 0;
        // Every width from 12 to 120, at heights from 4 to 40 in steps of 3, each on a fresh
        // canvas.
        for (qint64 w = 12; w <= 120; ++w)
            for (qint64 h = 4; h <= 40; h += 3) {
                SCOPED_TRACE(testing::Message() << value.toStdString() << ", " << w << " x " << h);
                SetUp();
                f.w = w, f.h = h;
                f.draw(*g, 0, 0, 1, DrawNormal);
                finish();
                int outside = 0; // what shows near the box, where its text would run
                // Pixels within 40 of the box to the right and below, where a wrapped or
                // overhanging line would fall, must all stay grey.
                for (int y = 0; y < 20 + h + 40; ++y)
                    for (int x = 0; x < 30 + w + 40; ++x) {
                        const bool in = x >= 30 && x < 30 + w && y >= 20 && y < 20 + h;
                        if (!in && image.pixel(x, y) != kGrey) ++outside;
                        if (in && image.pixel(x, y) != kWhite) ++inked;
                    }
                EXPECT_EQ(outside, 0);
            }
        // The total ink inside the box across all sizes proves the text was drawn at all.
        EXPECT_GT(inked, 1000);
    }
}

namespace {

// Draws a field from its whole text as drawing did before long values were
// cut: no start of the text measures any height, so none is ever enough.
class WholeText : public platform::RecordingGraphics {
public:
    WholeText(platform::Graphics& inner, qsizetype wholeSize)
        : RecordingGraphics(inner), wholeSize_(wholeSize) {}
    // Any text shorter than the whole value measures 0 high, so no cut is ever found to fill the
    // box, and the field is drawn from the whole text.
    double stringHeight(const QString& text, double wrapWidth) override {
        return text.size() < wholeSize_ ? 0 : RecordingGraphics::stringHeight(text, wrapWidth);
    }

private:
    qsizetype wholeSize_;
};

// Appends the piece until the text reaches size, then cuts it to exactly size characters.
QString repeated(const QString& piece, qsizetype size) {
    QString out;
    while (out.size() < size)
        out += piece;
    return out.left(size);
}

} // namespace

// A long value is laid out only as far as its box shows it, and the box shows
// exactly what it showed of the whole text, on screen and on paper.
TEST_F(DrawTest, LongValueIsCutWithoutChangingWhatTheBoxShows) {
    struct Case {
        const char* name;
        QString value;
        qint64 w, h, band, mode;
        const char* font;
        qint64 size;
    };
    // 6000 characters of words, so a cut prefix of under 2000 shows that the value was cut.
    const QString words = repeated("the quick brown fox jumps over a lazy dog ", 6000);
    const Case cases[] = {
        {"words, one line", words, 100, 20, 25, 0, "DejaVu Sans", 12},
        {"words, three lines, highlighted, a strip below", words, 150, 45, 80, 1, "DejaVu Sans",
         12},
        {"on paper, a large font", words, 200, 50, 60, 3, "DejaVu Serif", 20},
        {"a word longer than the box", repeated("x", 6000), 80, 30, 40, 0, "DejaVu Sans", 12},
        {"short lines", repeated("one two\nthree\n\n", 6000), 120, 60, 70, 0, "DejaVu Sans", 12},
        {"right to left with numbers",
         repeated(QString::fromUtf8("שלום עולם 123 45, ") + "(x) ", 6000), 120, 40, 50, 0,
         "DejaVu Sans", 12},
        {"combining marks", repeated(QString::fromUtf8("e\u0301\u0302 ab\u0308 "), 6000), 90, 35,
         40, 1, "DejaVu Sans", 14},
        {"a box reaching below its band", words, 100, 50, 30, 0, "DejaVu Sans", 12},
        {"a box of no height", words, 100, 0, 25, 0, "DejaVu Sans", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = makeBase({"Text"}, {{c.value}});
        FieldObject f;
        f.init(db, 1, 5, 2, c.w);
        f.h = c.h;
        f.font = c.font;
        f.size = c.size;
        // Pixels above the band's bottom, at y 30 plus the band height, must match exactly between
        // the cut drawing and the whole drawing.
        const int oy = 30, bandBottom = oy + int(c.band);

        SetUp();
        platform::RecordingGraphics cut(*g);
        f.draw(cut, 0, oy, 1, c.mode);
        finish();
        const QImage shown = image.copy();
        const auto drawn = cut.callsOf("drawStringWrapped");
        ASSERT_EQ(drawn.size(), 1);
        EXPECT_LT(drawn[0].text.size(), 2000);
        // What was drawn is a prefix of the value: it was cut, never changed.
        EXPECT_TRUE(c.value.startsWith(drawn[0].text));

        SetUp();
        // The same field drawn again on a fresh canvas, this time from the whole 6000-character
        // value, as the reference.
        WholeText whole(*g, c.value.size());
        f.draw(whole, 0, oy, 1, c.mode);
        finish();
        ASSERT_EQ(whole.callsOf("drawStringWrapped")[0].text, c.value);

        // The same pixels down to the band's bottom; below it nothing that the
        // whole text does not show (the covers end higher up).
        int differ = 0, inkBelow = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                if (y < bandBottom && p != image.pixel(x, y)) ++differ;
                if (y >= bandBottom && p != kGrey && p != kWhite && p != image.pixel(x, y))
                    ++inkBelow;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(inkBelow, 0);
    }
}
