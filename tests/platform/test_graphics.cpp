/*
 * Tests PainterGraphics, a drawing context over a QPainter, by painting onto a grey RGB32 image
 * and reading the pixels back. Canvas owns the image, the painter and the context. Each pixel read
 * ends the painter and begins it again afterwards, so the read sees a finished image and later
 * calls still draw into the same image. The checks cover which pixels rectangles and lines cover,
 * rules scaled below a pixel, extreme inputs, font metrics, wrapping, clipping and pages. They
 * also cover RecordingGraphics forwarding and logging calls, and text that measures as wide as it
 * is drawn.
 */
#include "platform/gui/graphics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr QRgb kGrey = 0xff808080;
constexpr QRgb kRed = 0xffff0000;

// An image with a painter and a drawing context over it.
struct Canvas {
    // Members are destroyed in reverse order, so g goes before the painter it draws through, and
    // the painter before the image it paints.
    QImage image{200, 100, QImage::Format_RGB32};
    QPainter painter;
    std::unique_ptr<platform::PainterGraphics> g;
    Canvas() {
        image.fill(kGrey);
        painter.begin(&image);
        // The context is given the image's 200×100 size, which width() and height() later report.
        g = std::make_unique<platform::PainterGraphics>(painter, 200, 100);
    }
    QRgb at(int x, int y) {
        painter.end();
        const QRgb p = image.pixel(x, y);
        painter.begin(&image);
        return p;
    }
    // The rows at which anything else than grey was painted in a column range.
    QList<int> paintedRows(int x0, int x1) {
        painter.end();
        QList<int> rows;
        // Each row is listed once, because the inner loop stops at the first non-grey pixel; x1 is
        // inclusive.
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x <= x1; ++x)
                if (image.pixel(x, y) != kGrey) {
                    rows.append(y);
                    break;
                }
        painter.begin(&image);
        return rows;
    }
};

} // namespace

TEST(GraphicsTest, RectanglesCoverExactlyTheirPixels) {
    Canvas c;
    c.g->setForeColor(kRed);
    // drawRect(10, 10, 5, 3) outlines x 10..14 and y 10..12. Corners (10,10), (14,10) and (14,12)
    // are red, the inside pixel (11,11) stays grey, and x=15 and y=13 just past the extent stay
    // grey, so width and height count pixels.
    c.g->drawRect(10, 10, 5, 3);
    EXPECT_EQ(c.at(10, 10), kRed);
    EXPECT_EQ(c.at(14, 12), kRed);
    EXPECT_EQ(c.at(14, 10), kRed);
    EXPECT_EQ(c.at(11, 11), kGrey); // not filled
    EXPECT_EQ(c.at(15, 10), kGrey);
    EXPECT_EQ(c.at(10, 13), kGrey);

    // A 2×2 fill at 30,30 covers x 30..31 only.
    c.g->fillRect(30, 30, 2, 2);
    EXPECT_EQ(c.at(31, 31), kRed);
    EXPECT_EQ(c.at(32, 31), kGrey);

    // One pixel high is a rule; no width or height paints nothing.
    c.g->drawRect(50, 50, 4, 1);
    EXPECT_EQ(c.at(53, 50), kRed);
    EXPECT_EQ(c.at(53, 51), kGrey);
    // Zero and negative extents paint nothing. This is checked at the origin, one pixel before it,
    // and over every row of columns 57..80, which span all four calls.
    c.g->drawRect(60, 60, 0, 0);
    c.g->drawRect(60, 60, -1, -1);
    c.g->fillRect(70, 60, 5, -3);
    c.g->fillRect(70, 60, 5, 0);
    EXPECT_EQ(c.at(60, 60), kGrey);
    EXPECT_EQ(c.at(59, 59), kGrey);
    EXPECT_EQ(c.paintedRows(57, 80), QList<int>());
}

// A page shown small, as the print preview does: a one-unit rule is less
// than a pixel high, yet must not fall between the pixels.
TEST(GraphicsTest, RulesDrawnSmallerThanAPixelStillShow) {
    Canvas c;
    // At scale 0.3, rules 10 units apart land 3 pixels apart. Adding k % 3 shifts each rule by 0,
    // 1 or 2 units, which is 0, 0.3 or 0.6 pixels, so the rules start at different fractions of a
    // pixel. The last rule, at 191 units, lands near pixel 57, and each of the 20 must still paint
    // a row within the 18 columns the 60-unit width covers.
    c.g->scale(0.3);
    c.g->setForeColor(kRed);
    for (int k = 0; k < 20; ++k)
        c.g->fillRect(0, 10 * k + k % 3, 60, 1); // 3 pixels apart, at every fraction of one
    // The line at x = 200 units lands on pixel 60; red there and grey at 61 shows a scaled line
    // stays one pixel wide.
    c.g->drawLine(200, 0, 200, 300);
    EXPECT_EQ(c.paintedRows(0, 17).size(), 20);
    EXPECT_EQ(c.at(60, 50), kRed);
    EXPECT_EQ(c.at(61, 50), kGrey) << "no more than a pixel";
}

TEST(GraphicsTest, StraightLinesPaintBothEnds) {
    Canvas c;
    c.g->setForeColor(kRed);
    // Both ends are inclusive, as pixels 5 and 15 show; the vertical line, drawn upward from 30 to
    // 10, paints both of its ends too.
    c.g->drawLine(5, 20, 15, 20);
    c.g->drawLine(40, 30, 40, 10);
    EXPECT_EQ(c.at(5, 20), kRed);
    EXPECT_EQ(c.at(15, 20), kRed);
    EXPECT_EQ(c.at(16, 20), kGrey);
    EXPECT_EQ(c.at(40, 10), kRed);
    EXPECT_EQ(c.at(40, 30), kRed);
    EXPECT_EQ(c.at(40, 31), kGrey);
}

TEST(GraphicsTest, ExtremeCoordinatesAreHarmless) {
    Canvas c;
    // Nothing here is checked about pixels: the calls must return, and a NaN text size must still
    // leave a positive text height.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    c.g->fillRect(-1e300, -1e300, 2e300, 2e300);
    c.g->drawRect(nan, 0, 10, 10);
    c.g->drawLine(-inf, 5, inf, 5);
    c.g->drawString("x", 1e300, 1e300);
    c.g->drawStringWrapped("a b c", nan, nan, 9e18);
    c.g->setTextSize(1e300);
    c.g->drawString("x", 10, 50);
    c.g->setTextSize(nan);
    EXPECT_GT(c.g->textHeight(), 0);
}

TEST(GraphicsTest, FontsKeepTheirNameAndSetPixelSize) {
    Canvas c;
    c.g->setTextFont("Lucida Grande");
    c.g->setTextSize(12);
    EXPECT_EQ(c.g->textFont(), "Lucida Grande");
    EXPECT_EQ(c.g->textSize(), 12);
    const double h12 = c.g->textHeight();
    // Height and ascent are whole pixels. A 12-pixel size gives a height of 12 to 18, 24 pixels
    // gives more than 1.8 times that, and size 0 gives the same height as 12 here.
    EXPECT_EQ(h12, std::floor(h12)); // baselines stay on pixel rows
    EXPECT_EQ(c.g->textAscent(), std::floor(c.g->textAscent()));
    EXPECT_GE(h12, 12);
    EXPECT_LE(h12, 18);
    c.g->setTextSize(24);
    EXPECT_GT(c.g->textHeight(), 1.8 * h12);
    c.g->setTextSize(0); // the default size
    EXPECT_EQ(c.g->textHeight(), h12);
}

TEST(GraphicsTest, TextSitsOnItsBaseline) {
    Canvas c;
    c.g->setForeColor(0xff000000);
    c.g->setTextFont("DejaVu Sans");
    c.g->setTextSize(12);
    // drawString's y is the baseline: the topmost painted row lies within the ascent plus one
    // above 40, and the g's descender paints below it.
    c.g->drawString("Hxxg", 10, 40);
    const QList<int> rows = c.paintedRows(0, 199);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_GE(rows.first(), 40 - std::ceil(c.g->textAscent()) - 1);
    EXPECT_LT(rows.first(), 40);
    EXPECT_GT(rows.last(), 40); // the descender of g
}

TEST(GraphicsTest, WrappedHeightCountsLines) {
    Canvas c;
    c.g->setTextFont("DejaVu Sans");
    c.g->setTextSize(12);
    const double lh = c.g->textHeight();
    const QString longText = "one two three four five six seven eight nine ten";
    // Empty text still counts as one line. \n, \r\n and a lone \r each break a line, so
    // "a\r\nb\rc" is three lines with \r\n counted once. A width of 0 turns wrapping off.
    EXPECT_EQ(c.g->stringHeight("short", 200), lh);
    EXPECT_EQ(c.g->stringHeight("", 200), lh);
    EXPECT_EQ(c.g->stringHeight("a\nb", 200), 2 * lh);
    EXPECT_EQ(c.g->stringHeight("a\r\nb\rc", 200), 3 * lh);
    EXPECT_EQ(c.g->stringHeight(longText, 0), lh); // no width: no wrapping
    const double wrapped = c.g->stringHeight(longText, 60);
    EXPECT_GE(wrapped, 4 * lh);
    // A word longer than the width is broken inside.
    EXPECT_GE(c.g->stringHeight("abcdefghijklmnopqrstuvwxyz", 30), 3 * lh);

    c.g->setForeColor(0xff000000);
    c.g->drawStringWrapped(longText, 10, 20, 60);
    const QList<int> rows = c.paintedRows(0, 199);
    ASSERT_FALSE(rows.isEmpty());
    // Painting must reach at least two line heights short of the measured height below y, so
    // drawing wraps into about as many lines as stringHeight counted.
    EXPECT_GE(rows.last(), 20 + int(wrapped - 2 * lh));
    // The text starts at x 10 with width 60, so columns from 71 on must stay grey.
    EXPECT_TRUE(c.paintedRows(71, 199).isEmpty()); // nothing right of the width
}

TEST(GraphicsTest, RepeatedTextsKeepTheirFontAndWidth) {
    // Texts come back from earlier line breakings; each must still be broken
    // for its own font, size, weight and width.
    struct Use {
        const char* font;
        int size;
        bool bold;
        double width;
    };
    // Each use after the first changes exactly one thing: size, weight, family or width.
    const Use uses[] = {{"DejaVu Sans", 12, false, 60},
                        {"DejaVu Sans", 20, false, 60},
                        {"DejaVu Sans", 12, true, 60},
                        {"DejaVu Serif", 12, false, 60},
                        {"DejaVu Sans", 12, false, 150}};
    const QString text = "one two three four five six";
    auto render = [&](platform::Graphics& g, QImage& image, const Use& u) {
        g.setTextFont(u.font);
        g.setTextSize(u.size);
        g.setBold(u.bold);
        g.setForeColor(0xff000000);
        g.drawStringWrapped(text, 5, 20, u.width);
        return g.stringHeight(text, u.width);
    };
    // One context is reused for every use over two rounds and compared with a fresh context for
    // each use. Equal heights and equal pixels show that no earlier line breaking is reused for
    // another font, size, weight or width.
    Canvas shared;
    for (int round = 0; round < 2; ++round) {
        for (const Use& u : uses) {
            SCOPED_TRACE(testing::Message() << u.font << " " << u.size << " " << u.bold << " "
                                            << u.width << " round " << round);
            Canvas fresh;
            // The shared image is refilled grey between uses, with its painter ended around the
            // fill.
            shared.painter.end();
            shared.image.fill(kGrey);
            shared.painter.begin(&shared.image);
            EXPECT_EQ(render(*shared.g, shared.image, u), render(*fresh.g, fresh.image, u));
            shared.painter.end();
            fresh.painter.end();
            EXPECT_EQ(shared.image, fresh.image);
            shared.painter.begin(&shared.image);
            fresh.painter.begin(&fresh.image);
        }
    }
}

// Under a clip only its rectangle is painted, whatever is drawn; a new clip
// replaces the old one, and after unclip everything shows again.
TEST(GraphicsTest, AClipShowsOnlyWhatLiesInside) {
    // Ǻ rises above capital height and j descends, so both reach toward the clip's edges.
    const QString words = "Wide words wrapped, Ǻ and j, over many lines in a narrow column";
    const struct {
        const char* name;
        std::function<void(platform::Graphics&)> draw;
    } cases[] = {
        {"a fill over everything", [](platform::Graphics& g) { g.fillRect(0, 0, 200, 100); }},
        {"an outline across the clip", [](platform::Graphics& g) { g.drawRect(30, 25, 100, 10); }},
        {"lines across",
         [](platform::Graphics& g) {
             g.drawLine(0, 30, 199, 30);
             g.drawLine(0, 0, 199, 99);
         }},
        {"a line of text running on", [&](platform::Graphics& g) { g.drawString(words, 30, 30); }},
        {"wrapped text running below",
         [&](platform::Graphics& g) { g.drawStringWrapped(words, 38, 30, 60); }},
        {"a letter wider than the column",
         [](platform::Graphics& g) {
             g.setTextSize(40);
             g.drawStringWrapped("WW", 40, 50, 5);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        platform::Graphics& g = *canvas.g;
        g.setForeColor(kRed);
        g.setTextFont("DejaVu Sans");
        g.setTextSize(12);
        g.clipColumns(0, 10);
        // The counts expect paint inside the rectangle x 40..99, y 20..44, so the earlier column
        // clip must no longer restrict drawing.
        g.clipRect(40, 20, 60, 25); // replaces the columns
        c.draw(g);
        g.unclip();
        canvas.painter.end();
        int inside = 0, outside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (canvas.image.pixel(x, y) != kGrey)
                    ++(x >= 40 && x < 100 && y >= 20 && y < 45 ? inside : outside);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }

    Canvas canvas;
    canvas.g->setForeColor(kRed);
    // A zero-width clip hides everything; after unclip, drawing reaches the image again at 0,0.
    canvas.g->clipRect(40, 20, 0, 25); // no width: nothing shows
    canvas.g->fillRect(0, 0, 200, 100);
    canvas.g->drawStringWrapped("text", 40, 30, 60);
    EXPECT_EQ(canvas.paintedRows(0, 199), QList<int>());
    canvas.g->unclip();
    canvas.g->fillRect(0, 0, 1, 1);
    EXPECT_EQ(canvas.at(0, 0), kRed);
}

TEST(GraphicsTest, ImagesHaveNoPages) {
    Canvas c;
    // A context over an image has no further page, and its size is the one it was constructed
    // with.
    EXPECT_FALSE(c.g->nextPage());
    EXPECT_EQ(c.g->width(), 200);
    EXPECT_EQ(c.g->height(), 100);
}

TEST(GraphicsTest, RecordingPassesCallsOnAndNotesThem) {
    Canvas c;
    // Calls pass through to c.g; the fill reaches the image, so (2,3), inside x 1..3 and y 2..5,
    // turns red. Only the fill, the string and nextPage are logged, 3 calls, each with the colour,
    // font and size in force, and d holds the fill's fourth argument.
    platform::RecordingGraphics rec(*c.g);
    rec.setForeColor(kRed);
    rec.setTextFont("Lucida Grande");
    rec.setTextSize(14);
    rec.fillRect(1, 2, 3, 4);
    rec.drawString("hi", 5, 6);
    rec.nextPage();
    ASSERT_EQ(rec.calls.size(), 3);
    EXPECT_EQ(rec.calls[0].op, "fillRect");
    EXPECT_EQ(rec.calls[0].color, kRed);
    EXPECT_EQ(rec.calls[0].d, 4);
    EXPECT_EQ(rec.calls[1].text, "hi");
    EXPECT_EQ(rec.calls[1].font, "Lucida Grande");
    EXPECT_EQ(rec.calls[1].size, 14);
    EXPECT_EQ(rec.callsOf("nextPage").size(), 1);
    EXPECT_EQ(c.at(2, 3), kRed);

    // Built from a size alone, it still reports that width and a positive text height.
    platform::RecordingGraphics own(50, 40);
    EXPECT_EQ(own.width(), 50);
    EXPECT_GT(own.textHeight(), 0);
}

// Letters that fonts like to join into one glyph (ff, fi, ffi, fl) stay
// letters of their own, on screen as on paper: each is as wide as it is
// alone, and the text measures as wide and breaks where it is drawn.
TEST(GraphicsTest, LettersAreNotJoinedAndMeasureAsDrawn) {
    Canvas c;
    c.g->setTextFont("DejaVu Sans");
    c.g->setTextSize(14);
    // Widths add up letter by letter, so no pair is joined into a ligature. For each word,
    // wrappedWidth at 1000 equals stringWidth, the text fits its own width on one line, one unit
    // less breaks it into two, and drawing it plain or wrapped paints identical pixels.
    const double f = c.g->stringWidth("f"), i = c.g->stringWidth("i"), l = c.g->stringWidth("l");
    EXPECT_DOUBLE_EQ(c.g->stringWidth("ff"), 2 * f);
    EXPECT_DOUBLE_EQ(c.g->stringWidth("fi"), f + i);
    EXPECT_DOUBLE_EQ(c.g->stringWidth("ffi"), 2 * f + i);
    EXPECT_DOUBLE_EQ(c.g->stringWidth("fl"), f + l);

    const double lh = c.g->textHeight();
    for (const QString text : {"Hoffmann", "field 1", "office", "Waffle flour"}) {
        SCOPED_TRACE(text.toStdString());
        const double width = c.g->stringWidth(text);
        EXPECT_DOUBLE_EQ(c.g->wrappedWidth(text, 1000), width);
        EXPECT_EQ(c.g->stringHeight(text, width), lh) << "fits its own width on one line";
        EXPECT_EQ(c.g->stringHeight(text, width - 1), 2 * lh) << "a unit less: two lines";
        // One line drawn as a string and as wrapped text paints the same pixels.
        Canvas line, wrapped;
        for (Canvas* k : {&line, &wrapped}) {
            k->g->setForeColor(0xff000000);
            k->g->setTextFont("DejaVu Sans");
            k->g->setTextSize(14);
        }
        line.g->drawString(text, 5, 30);
        wrapped.g->drawStringWrapped(text, 5, 30, 1000);
        line.painter.end();
        wrapped.painter.end();
        EXPECT_EQ(line.image, wrapped.image);
    }
}
