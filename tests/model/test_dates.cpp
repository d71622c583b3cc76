/*
 * Checks date and number reading under fixed locales. StrToDate turns typed day, month and year
 * numbers into the locale's short date, or into "invalid date" with one beep. ShortDate parses and
 * composes dates, and leadingInteger, leadingNumber and NumberReader read numbers from the start
 * of a text. Each list of cases runs under one locale set through LocaleGuard, and beeps are read
 * from the fixture's fake UI before and after each conversion.
 */
#include "model/globals.h"
#include "model/values.h"
#include "modelfixture.h"

#include <cfloat>
#include <limits>
#include <random>

using namespace modeltest;

namespace {

class DatesTest : public ModelTest {};

// One typed text and the normalised text StrToDate must return for it.
struct Typed {
    const char* typed;
    const char* result; // "invalid date" comes with one beep
};

void expectDates(testsupport::FakeUi& ui, const QLocale& locale, std::initializer_list<Typed> cases) {
    // The guard holds the locale for every case in the list and puts the old one back when the
    // function returns.
    LocaleGuard guard(locale);
    for (const Typed& c : cases) {
        // Beeps are counted as a difference, so beeps from earlier cases do not matter; an empty
        // input must give an empty result and no beep.
        const int beeps = ui.beeps;
        EXPECT_EQ(Globals::StrToDate(QString::fromUtf8(c.typed)), QString::fromUtf8(c.result))
            << locale.name().toStdString() << " '" << c.typed << "'";
        EXPECT_EQ(ui.beeps - beeps, QString(c.result) == "invalid date" ? 1 : 0) << c.typed;
    }
}

TEST_F(DatesTest, DayFirstLocale) {
    // Missing month and year are filled in, and these expectations hold only while those come out
    // as 03 and 2024. Two-digit years land in 20xx (99 gives 2099) and three digits stay as typed
    // (123 gives 0123). Any of the separators . / - and blank works, numbers after the third are
    // ignored, and 123 alone is too large a day.
    expectDates(ui, QLocale(QLocale::German, QLocale::Germany),
                {{"5", "05.03.2024"},
                 {"5.6", "05.06.2024"},
                 {"5.6.", "05.06.2024"},
                 {"5/6/99", "05.06.2099"},
                 {"05-06-1999", "05.06.1999"},
                 {"5 6 24", "05.06.2024"},
                 {"31.12.23", "31.12.2023"},
                 {"1.2.99", "01.02.2099"},
                 {"1.2.123", "01.02.0123"},
                 {"1.2.2013.7", "01.02.2013"},
                 {"29.2.2023", "invalid date"},
                 {"5.13", "invalid date"},
                 {"32.1", "invalid date"},
                 {".5", "invalid date"},
                 {"123", "invalid date"},
                 {"", ""}});
}

TEST_F(DatesTest, MonthFirstLocale) {
    // Month comes first here, so 25.12 asks for month 25 and fails, while a bare 5 is still a day
    // of the filled-in month.
    expectDates(ui, QLocale(QLocale::English, QLocale::UnitedStates),
                {{"5", "03/05/2024"},
                 {"5/6", "05/06/2024"},
                 {"12.25.23", "12/25/2023"},
                 {"1-2-1999", "01/02/1999"},
                 {"25.12", "invalid date"}});
}

// The normalised date must read back in a year-first locale, also where the
// locale itself writes two-digit years or blanks after its separators.
TEST_F(DatesTest, YearFirstLocalesReadTheirOwnResults) {
    // Typed numbers are read month first and the year is put in front, as 1.2 giving 2024-01-02
    // shows; typing the locale's own year-first form is refused.
    expectDates(ui, QLocale(QLocale::Swedish, QLocale::Sweden),
                {{"5-6-2024", "2024-05-06"}, {"2024-05-06", "invalid date"}, {"1.2", "2024-01-02"}});
    expectDates(ui, QLocale(QLocale::Korean, QLocale::SouthKorea),
                {{"5.6.2024", "2024.05.06"}, {"12/31", "2024.12.31"}});
    expectDates(ui, QLocale(QLocale::Hungarian, QLocale::Hungary), {{"5.6.24", "2024.05.06"}});
}

TEST_F(DatesTest, HugeNumbersAreClampedNotUndefined) {
    // Over-long digit strings in any position and an exponent beyond double range give "invalid
    // date" instead of overflowing; leadingInteger saturates at the qint64 limits in each
    // direction.
    expectDates(ui, QLocale(QLocale::German, QLocale::Germany),
                {{"99999999999999999999999", "invalid date"},
                 {"1.99999999999999999999999", "invalid date"},
                 {"1.2.99999999999999999999999999", "invalid date"},
                 {"1.2.-99999999999999999999999999", "invalid date"},
                 {"1.2.1e999", "invalid date"}});
    EXPECT_EQ(zvalues::leadingInteger(u"99999999999999999999999"),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(zvalues::leadingInteger(u"-99999999999999999999999"),
              std::numeric_limits<qint64>::min());
}

TEST_F(DatesTest, ParserReadsTheLocaleAndTheNormalisedForm) {
    // 7 August 2013; composing (7, 8, 2013) must parse back to it, so compose takes day, month and
    // year in that order.
    const QDate d(2013, 8, 7);
    for (const char* name : {"en_US", "de_DE", "sv_SE", "ko_KR", "hu_HU", "ja_JP", "fr_FR", "bg_BG",
                             "nl_NL", "en_GB"}) {
        const QLocale locale(QString::fromLatin1(name));
        const zvalues::ShortDate parser(locale);
        EXPECT_EQ(parser.parse(locale.toString(d, QLocale::ShortFormat)), d) << name;
        EXPECT_EQ(parser.parse(parser.compose(7, 8, 2013)), d) << name;
        // Year 13 is not moved into a century by the parser, unlike a typed two-digit year.
        EXPECT_EQ(parser.parse(parser.compose(7, 8, 13)), QDate(13, 8, 7)) << name; // "0013"
        EXPECT_FALSE(parser.parse(u"").isValid()) << name;
        EXPECT_FALSE(parser.parse(parser.compose(31, 2, 2013)).isValid()) << name;
    }
    const zvalues::ShortDate us(QLocale(QLocale::English, QLocale::UnitedStates));
    // The parser's window for two-digit years ends at 50: 50 gives 2050 and 51 gives 1951, unlike
    // StrToDate above, which puts 99 in 2099.
    EXPECT_EQ(us.parse(u"3/5/50"), QDate(2050, 3, 5));
    EXPECT_EQ(us.parse(u"3/5/51"), QDate(1951, 3, 5));
    // Blanks around the date are ignored, but a foreign separator, a fourth part, a five-digit
    // year or a three-digit first number all fail.
    EXPECT_EQ(us.parse(u" 3/5/2024 "), QDate(2024, 3, 5));
    EXPECT_FALSE(us.parse(u"3.5.2024").isValid());
    EXPECT_FALSE(us.parse(u"3/5/2024/1").isValid());
    EXPECT_FALSE(us.parse(u"3/5/20245").isValid());
    EXPECT_FALSE(us.parse(u"103/5/2024").isValid());
}

TEST_F(DatesTest, LeadingNumberReadsTheStartOfAText) {
    struct Case {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"12 kg", 12}, {u"abc", 0}, {u"", 0}, {u"  7", 7}, {u"-3.5e2x", -350},
        {u"+.5", 0.5}, {u".", 0}, {u"1e", 1}, {u"1,5", 1}, {u"007", 7},
        {u"1e999", DBL_MAX}, {u"-1e999", -DBL_MAX}, {u"1e-999", 0}, {u"0.0001e400", DBL_MAX},
    };
    // Reading stops at the first character that cannot continue a number: a comma is not a decimal
    // point, a bare e or dot adds nothing, and no number at all gives 0. Overflow saturates at
    // plus or minus DBL_MAX and underflow gives 0, also when a small mantissa meets a large
    // exponent.
    for (const Case& c : cases)
        EXPECT_EQ(zvalues::leadingNumber(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
    // Four hundred digits overflow a double without any exponent.
    EXPECT_EQ(zvalues::leadingNumber(QString(400, QChar('9'))), DBL_MAX);
}

// The shortcut for plain numbers agrees with Qt's conversion.
TEST_F(DatesTest, LocaleNumberAgreesWithQt) {
    // A fixed seed keeps the 3000 random texts per locale the same on every run.
    std::mt19937 rnd(3);
    // The doubled blank makes blanks twice as likely as other characters.
    const QString alphabet = "0123456789.,-  e";
    for (const char* name : {"en_US", "de_DE", "sv_SE", "fr_FR"}) {
        const QLocale locale(QString::fromLatin1(name));
        const zvalues::NumberReader reader(locale);
        for (int i = 0; i < 3000; ++i) {
            QString s;
            const int len = 1 + int(rnd() % 8);
            for (int k = 0; k < len; ++k) s += alphabet[qsizetype(rnd() % alphabet.size())];
            bool ok = false;
            double expected = locale.toDouble(s, &ok);
            // Where Qt rejects the text or yields NaN the reader is expected to give 0.
            if (!ok || std::isnan(expected)) expected = 0;
            EXPECT_EQ(reader.read(s), expected) << name << " '" << s.toStdString() << "'";
        }
        EXPECT_EQ(reader.read(u"nan"), 0);
    }
}

} // namespace
