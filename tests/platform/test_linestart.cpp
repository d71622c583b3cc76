// The start of a long text that a one-line view shows: the view shows it as
// it would show the whole text, elided at any width.

#include "platform/gui/linestart.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

namespace {

// The piece is appended until the text reaches at least size, then cut to exactly size characters,
// so it may end inside a piece.
QString repeated(const QString& piece, qsizetype size) {
    QString out;
    while (out.size() < size)
        out += piece;
    return out.left(size);
}

struct Case {
    const char* name;
    QString text;
};

TEST(LineStart, ElidesAsTheWholeTextAtEveryWidth) {
    const Case cases[] = {
        {"words", repeated("the quick brown fox ", 50000)},
        {"narrow letters", repeated("lil ill, ", 50000)},
        {"wide letters", repeated("WMW MWM ", 50000)},
        {"no blanks", repeated("x", 50000)},
        {"right to left with numbers", repeated(QString::fromUtf8("שלום 12 34, ") + "(a) ", 50000)},
        {"combining marks", repeated(QString::fromUtf8("e\u0301\u0302 a\u0308 "), 50000)},
        {"surrogate pairs", repeated(QString::fromUtf8("\U0001D400\U0001D401 "), 50000)},
    };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Widths run from 0 to 4000 pixels. Each start must be a prefix of the 50000-character
        // text, shorter than 10000 characters, and never end on a high surrogate. Eliding it must
        // give the same result as eliding the whole text, so a view can lay out the start alone.
        for (qreal width : {0.0, 1.0, 50.0, 333.0, 1000.0, 4000.0}) {
            SCOPED_TRACE(width);
            const QString start = platform::lineStart(c.text, metrics, width);
            EXPECT_LT(start.size(), 10000);
            EXPECT_TRUE(c.text.startsWith(start));
            EXPECT_FALSE(start.back().isHighSurrogate());
            EXPECT_EQ(metrics.elidedText(start, Qt::ElideRight, width),
                      metrics.elidedText(c.text, Qt::ElideRight, width));
        }
    }
    // Short and empty texts come back whole.
    EXPECT_EQ(platform::lineStart(u"short", metrics, 200), "short");
    EXPECT_EQ(platform::lineStart(u"", metrics, 200), "");
}

TEST(LineStart, KeepsTheFirstLinesEachCut) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    const QString longLine = repeated("abc ", 20000);
    const QString text = longLine + "\n" + "two\r\n" + longLine + "\n" + "four\n" + longLine;
    // With 2 lines asked for, the result keeps the first two lines, a third line that is cut, and
    // the break where a fourth begins, which leaves lines[3] empty. Breaks keep their form, as
    // "two\r\n" shows. A long line is cut to under 200 characters at width 100, and a text with
    // fewer lines than asked comes back unchanged.
    const QString start = platform::linesStart(text, metrics, 100, 2);
    const QStringList lines = start.split(QRegularExpression("\r\n|\n"));
    ASSERT_EQ(lines.size(), 4); // the two a view shows, one more, and where a fourth begins
    EXPECT_TRUE(longLine.startsWith(lines[0]));
    EXPECT_LT(lines[0].size(), 200);
    EXPECT_EQ(lines[1], "two");
    EXPECT_TRUE(longLine.startsWith(lines[2]));
    EXPECT_EQ(lines[3], "");
    EXPECT_TRUE(start.contains("two\r\n"));
    EXPECT_EQ(platform::linesStart(u"a\nb", metrics, 100, 5), "a\nb");
}

} // namespace
