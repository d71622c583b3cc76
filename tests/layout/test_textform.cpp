/*
 * Tests the layout's text form. LayoutToString writes a header of the name and six numbers, then
 * one NUL-ended, Tab-separated record per object, and StringToLayout reads such text back. A
 * record with five values is a plain object, eight a text object, and nine a field object whose
 * last value joins field numbers with +. Records of four or six values, and empty records, are
 * skipped. Layouts built by the helpers below are compared through describe, and the tests cover
 * round trips, number parsing, malformed input, and the blanking of Tab, NUL, CR and U+0001 inside
 * texts.
 */
#include "layoutfixture.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// NUL ends each record in the text form. It is built from a number because a NUL inside a C string
// literal would end the string.
const QChar NUL(0);

// Tab and NUL written visibly.
QString form(QString s) {
    s.replace("[Tab]", "\t");
    s.replace("[NUL]", QString(NUL));
    return s;
}

std::shared_ptr<TextObject> textObj(qint64 area, qint64 x, qint64 y, qint64 w, qint64 h,
                                    const QString& font, qint64 size, const QString& text) {
    auto t = std::make_shared<TextObject>();
    t->area = area, t->x = x, t->y = y, t->w = w, t->h = h;
    t->font = font, t->size = size, t->text = text;
    return t;
}

// A plain object with only area, position and size, which the text form writes as five values.
LayoutObjectRef rule(qint64 area, qint64 x, qint64 y, qint64 w, qint64 h) {
    auto o = std::make_shared<LayoutObject>();
    o->area = area, o->x = x, o->y = y, o->w = w, o->h = h;
    return o;
}

// In the written form this object shows as 2, 1, 2, 100, 20, the font, 12 and ", " before its
// numbers, as WritesTheDocumentedExample expects.
std::shared_ptr<FieldObject> fieldObj(const ZelvobaseRef& db, QList<qint64> numbers) {
    auto f = std::make_shared<FieldObject>();
    f->init(db, 0, 1, 2, 100);
    f->font = QStringLiteral("Lucida Grande"); // as stored by the original program
    // Clearing first leaves exactly the given numbers, in order and with any repeats.
    f->fieldnr.clear();
    for (qint64 n : numbers)
        f->addField(n);
    return f;
}

// Everything the text form carries, object by object.
QStringList describe(const Layout& l) {
    QStringList out{QString("%1|%2|%3|%4|%5|%6|%7")
                        .arg(l.name)
                        .arg(l.headheight)
                        .arg(l.detailheight)
                        .arg(l.footheight)
                        .arg(l.width)
                        .arg(l.overlapW)
                        .arg(l.overlapH)};
    for (const LayoutObjectRef& o : l.lo) {
        QString s = QString("%1 %2 %3 %4 %5").arg(o->area).arg(o->x).arg(o->y).arg(o->w).arg(o->h);
        if (auto f = asFieldObject(o)) {
            s += " field";
            for (qint64 n : f->fieldnr)
                s += " " + QString::number(n);
        } else if (asTextObject(o)) {
            s += " text";
        }
        // A field object also passes asTextObject, so its line gets both the field numbers and the
        // bracketed font, size and text.
        if (auto t = asTextObject(o))
            s += QString(" [%1|%2|%3]").arg(t->font).arg(t->size).arg(t->text);
        out.append(s);
    }
    return out;
}

} // namespace

TEST(TextFormTest, WritesTheDocumentedExample) {
    auto db = makeBase({"Name", "City", "Zip"});
    Layout l;
    l.base = db;
    l.name = "Addresses";
    l.headheight = 25, l.detailheight = 25, l.footheight = 0, l.width = 550;
    l.lo.append(textObj(1, 1, 2, 100, 20, "Lucida Grande", 12, "Name"));
    l.lo.append(fieldObj(db, {1, 3}));
    l.lo.append(rule(1, 0, 22, 10000, 1));
    const QString expected =
        form("Addresses[Tab]25[Tab]25[Tab]0[Tab]550[Tab]0[Tab]0[Tab][NUL]"
             "1[Tab]1[Tab]2[Tab]100[Tab]20[Tab]Lucida Grande[Tab]12[Tab]Name[NUL]"
             "2[Tab]1[Tab]2[Tab]100[Tab]20[Tab]Lucida Grande[Tab]12[Tab], [Tab]1+3[NUL]"
             "1[Tab]0[Tab]22[Tab]10000[Tab]1[NUL]");
    // The header ends in a Tab before its NUL, the field record carries its text ", " and then
    // 1+3, and the rule has only five values.
    EXPECT_EQ(l.LayoutToString(), expected);

    Layout back;
    back.base = db;
    back.StringToLayout(expected);
    EXPECT_EQ(describe(back), describe(l));
    // The object list counts from 1, so index 2 is the field object, and reading gave it the
    // layout's base.
    EXPECT_EQ(asFieldObject(back.lo[2])->base, db);
}

// Each layout is written, read into a fresh layout and written again. The objects must match, and
// the second text must equal the first. The cases include a Unicode name, a newline inside a text,
// extreme coordinates, and field lists that are empty or hold 0 and negative numbers.
TEST(TextFormTest, RoundTripsEveryKindOfLayout) {
    auto db = makeBase({"A", "B", "C", "D"});
    QList<std::function<void(Layout&)>> builders = {
        [](Layout&) {}, // a bare layout: empty name, no objects
        [&](Layout& l) {
            l.initStandard(db, ints({80, 0, 250}));
        },
        [&](Layout& l) {
            l.initEmpty(db);
            l.name = QString::fromUtf8("Étiquettes « 2 » ✓");
            l.overlapW = 12, l.overlapH = -4, l.footheight = 30;
            l.lo.append(rule(3, -5, 0, 0, 0));
            l.lo.append(textObj(0, 2147483647, -2147483647, 1, 1, "", 0, ""));
            l.lo.append(textObj(2, 1, 1, 1, 1, "DejaVu Sans", 72, "a+b, c\nline two"));
            l.lo.append(fieldObj(db, {}));
            l.lo.append(fieldObj(db, {1, 3, 2}));
            l.lo.append(fieldObj(db, {4}));
            l.lo.append(fieldObj(db, {0, -7, 99}));
            l.lo.append(rule(99, 1, 2, 3, 4));
        },
    };
    for (qsizetype i = 0; i < builders.size(); ++i) {
        Layout l;
        l.base = db;
        builders[i](l);
        const QString text = l.LayoutToString();
        Layout back;
        back.base = db;
        back.StringToLayout(text);
        EXPECT_EQ(describe(back), describe(l)) << "layout " << i;
        EXPECT_EQ(back.LayoutToString(), text) << "layout " << i;
    }
}

TEST(TextFormTest, FieldNumbersAreJoinedByPlus) {
    auto db = makeBase({"A"});
    Layout l;
    l.base = db;
    l.lo.append(fieldObj(db, {1, 3, 2}));
    l.lo.append(fieldObj(db, {4}));
    l.lo.append(fieldObj(db, {}));
    const QStringList records = l.LayoutToString().split(NUL);
    // Splitting at NUL gives the header, three objects and the empty piece after the final NUL,
    // five parts in all.
    ASSERT_EQ(records.size(), 5);
    EXPECT_TRUE(records[1].endsWith("\t1+3+2"));
    EXPECT_TRUE(records[2].endsWith("\t4"));
    // An empty number list still leaves its Tab in place.
    EXPECT_TRUE(records[3].endsWith("\t"));
    EXPECT_EQ(records[4], "");
}

TEST(TextFormTest, ReadingAppendsToTheObjectsAlreadyThere) {
    auto db = makeBase({"A"});
    Layout l;
    l.initStandard(db, {});
    const QString text = l.LayoutToString();
    Layout twice;
    twice.base = db;
    twice.StringToLayout(text);
    // StringToLayout overwrites the header values but appends objects, so reading the same text
    // twice lists every object twice.
    twice.StringToLayout(text);
    const QStringList one = describe(l);
    QStringList expected = one;
    expected.append(one.mid(1));
    EXPECT_EQ(describe(twice), expected);
}

TEST(TextFormTest, NumbersReadFromTheirLeadingPart) {
    struct Case {
        const char* text;
        qint64 value;
    };
    const Case cases[] = {
        {"25", 25},
        {"-5", -5},
        {"2.9", 2},
        {"-2.9", -2},
        {"abc", 0},
        {"", 0},
        {"12abc", 12},
        {" 7", 7},
        {"+3", 3},
        {"1e3", 1000},
        {"1e", 1},
        {"-", 0},
        {".5", 0},
        {"3.", 3},
        {"1e400", 2147483647},
        {"-1e400", -2147483647},
        {"99999999999999999999999", 2147483647},
        {"2147483647", 2147483647},
    };
    // layoutNumber reads the longest leading number, allowing a leading blank, a sign, a fraction
    // and an exponent. It drops the fraction toward zero and clamps to ±2147483647. Text without a
    // digit before any point gives 0, so ".5" and "-" read as 0, while "1e" reads as 1.
    for (const Case& c : cases)
        EXPECT_EQ(layoutNumber(QString(c.text)), c.value) << c.text;
}

TEST(TextFormTest, MalformedRecordsAreSkipped) {
    auto db = makeBase({"A", "B"});
    Layout l;
    l.base = db;
    // In the header, 2.9 gives 2, "x" gives 0 and 1e2 gives 100. The field record reads size "big"
    // as 0 and "1++2" as 1, 0, 2, the empty piece counting as 0. The last record is read although
    // it has no closing NUL.
    l.StringToLayout(form("N[Tab]2.9[Tab]x[Tab]-3[Tab]1e2[Tab]5[Tab]6[Tab][NUL]"
                          "1[Tab]2[Tab]3[Tab]4[Tab]5[Tab]6[NUL]" // 6 values: skipped
                          "[NUL]"                                // empty: skipped
                          "1[Tab]2[Tab]3[Tab]4[NUL]"             // 4 values: skipped
                          "2[Tab]1[Tab]2[Tab]3[Tab]4[Tab]F[Tab]big[Tab]T[Tab]1++2[NUL]"
                          "3[Tab]0[Tab]0[Tab]9[Tab]1")); // no final NUL
    EXPECT_EQ(l.name, "N");
    EXPECT_EQ(l.headheight, 2);
    EXPECT_EQ(l.detailheight, 0);
    EXPECT_EQ(l.footheight, -3);
    EXPECT_EQ(l.width, 100);
    EXPECT_EQ(l.overlapW, 5);
    EXPECT_EQ(l.overlapH, 6);
    EXPECT_EQ(describe(l).mid(1), QStringList({"2 1 2 3 4 field 1 0 2 [F|0|T]", "3 0 0 9 1"}));
}

TEST(TextFormTest, EmptyAndShortTexts) {
    Layout l;
    l.base = makeBase({});
    l.name = "old";
    l.width = 9;
    // Empty text resets the name and every header number to empty and 0.
    l.StringToLayout("");
    EXPECT_EQ(describe(l), QStringList({"|0|0|0|0|0|0"}));

    // The header's values are counted over the whole text, not within its record.
    l.StringToLayout(form("Short[Tab]25[NUL]1[Tab]2[Tab]3[Tab]4[Tab]5[NUL]"));
    EXPECT_EQ(l.name, "Short");
    EXPECT_EQ(l.headheight, 25);
    EXPECT_EQ(l.detailheight, 2);
    EXPECT_EQ(l.footheight, 3);
    EXPECT_EQ(l.lo.count(), 1);
}

TEST(TextFormTest, SeparatorsInTextsBecomeBlanksWhenWritten) {
    auto db = makeBase({"A"});
    Layout l;
    l.base = db;
    l.name = QString("My\tlay") + NUL + "out\rX" + QChar(1);
    l.lo.append(textObj(1, 0, 0, 10, 10, "Odd\tFont", 12, QString("a\tb") + NUL + "c\rd\ne"));
    auto f = fieldObj(db, {1});
    f->text = "\t";
    l.lo.append(f);
    const QString text = l.LayoutToString();
    // Writing turns each Tab, NUL, CR and U+0001 in the name, font and texts into a blank.
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_FALSE(text.contains(QChar(1)));

    Layout back;
    back.base = db;
    back.StringToLayout(text);
    EXPECT_EQ(back.name, "My lay out X ");
    ASSERT_EQ(back.lo.count(), 2);
    EXPECT_EQ(asTextObject(back.lo[1])->font, "Odd Font");
    // The newline inside the text survives; only the separators and CR were blanked.
    EXPECT_EQ(asTextObject(back.lo[1])->text, "a b c d\ne");
    EXPECT_EQ(asFieldObject(back.lo[2])->text, " ");
    EXPECT_EQ(toList(asFieldObject(back.lo[2])->fieldnr), QList<qint64>({1}));
    // The layout itself keeps what it holds.
    EXPECT_EQ(l.name, QString("My\tlay") + NUL + "out\rX" + QChar(1));
}

// A layout of thousands of objects with long texts and large numbers is
// written whole, piece for piece as the text form has it.
TEST(TextFormTest, ManyObjectsAndLongTextsAreWrittenWhole) {
    auto db = makeBase({"A", "B"});
    Layout l;
    l.base = db;
    // The Tab in the name is written as a blank. Numbers such as 9000000000 are written in full,
    // without clamping to ±2147483647.
    l.name = QString(3000, u'n') + "\t" + QString::fromUtf8("Ω");
    l.headheight = -2147483647, l.detailheight = 2147483647, l.width = 9000000000;
    QString expected =
        QString(3000, u'n') + " " + QString::fromUtf8("Ω") +
        form("[Tab]-2147483647[Tab]2147483647[Tab]0[Tab]9000000000[Tab]0[Tab]0[Tab][NUL]");
    for (int i = 0; i < 3000; ++i) {
        // Every 500th object gets a text of 2000 or more characters; the others get short ones.
        const QString text = i % 500 == 0 ? QString(2000 + i, u'x') : QStringLiteral("t%1").arg(i);
        l.lo.append(textObj(i % 3, i, -i, 100, 20, "DejaVu Sans", 12, text));
        expected += QStringLiteral("%1\t%2\t%3\t100\t20\tDejaVu Sans\t12\t%4")
                        .arg(i % 3)
                        .arg(i)
                        .arg(-i)
                        .arg(text) +
                    NUL;
        auto f = fieldObj(db, {i % 2 + 1, 2});
        l.lo.append(f);
        // The field record carries whatever text fieldObj left in f->text, followed by its
        // numbers.
        expected += QStringLiteral("2\t1\t2\t100\t20\tLucida Grande\t12\t%1\t%2+2")
                        .arg(f->text)
                        .arg(i % 2 + 1) +
                    NUL;
    }
    EXPECT_EQ(l.LayoutToString(), expected);
}

// A text without separators is taken as it is, not copied: a layout's text
// form makes thousands of them.
TEST(TextFormTest, SafeTextsAreSharedNotCopied) {
    // Built at run time, so isSharedWith holds only if layoutSafeText returned the same data
    // rather than a copy.
    const QString safe = QStringLiteral("Question ") + QString::number(17);
    EXPECT_TRUE(layoutSafeText(safe).isSharedWith(safe));
    const QString unsafe = QStringLiteral("Q\t17");
    EXPECT_EQ(layoutSafeText(unsafe), "Q 17");
    // The input keeps its Tab; the blanked result is a separate string.
    EXPECT_EQ(unsafe, "Q\t17");
}

TEST(TextFormTest, SeparatorsInTextsBecomeBlanksWhenRead) {
    auto db = makeBase({"A"});
    Layout l;
    l.base = db;
    // A header without Tabs: everything up to the first Tab, NUL included, is the name.
    l.StringToLayout(form("Na[NUL]me\r") + QChar(1) +
                     form("[Tab]1[Tab]2[Tab]3[Tab]4[Tab]5[Tab]6[NUL]"
                          "1[Tab]0[Tab]0[Tab]9[Tab]9[Tab]F\ro[Tab]12[Tab]a\rb") +
                     QChar(1) + form("[NUL]"));
    // The first Tab ends the name, so the NUL, CR and U+0001 before it become blanks: "Na me  ".
    EXPECT_EQ(l.name, "Na me  ");
    ASSERT_EQ(l.lo.count(), 1);
    // The CR in the font, and the CR and U+0001 in the text, become blanks when read.
    EXPECT_EQ(asTextObject(l.lo[1])->font, "F o");
    EXPECT_EQ(asTextObject(l.lo[1])->text, "a b ");
}

TEST(TextFormTest, WorksWithoutDatabaseUsingTabAndNul) {
    Layout l;
    l.name = "Free";
    l.lo.append(rule(1, 2, 3, 4, 5));
    // Without a base, the layout still writes Tab- and NUL-separated text, and the rule reads back
    // unchanged.
    const QString text = l.LayoutToString();
    EXPECT_EQ(
        text,
        form("Free[Tab]0[Tab]0[Tab]0[Tab]0[Tab]0[Tab]0[Tab][NUL]1[Tab]2[Tab]3[Tab]4[Tab]5[NUL]"));
    Layout back;
    back.StringToLayout(text);
    EXPECT_EQ(describe(back), describe(l));
}
