// A record keeps its characters one byte each while all are below 256 and as
// UTF-16 otherwise, with end offsets as wide as its length needs. Whatever the
// form, its values must be those of a plain list after the same operations.

#include "model/record.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <random>

namespace {

bool allBelow256(const QStringList& values) {
    for (const QString& v : values)
        for (QChar c : v)
            if (c.unicode() > 0xFF) return false;
    return true;
}

// Values from an alphabet: ASCII only, Latin-1 letters, or beyond Latin-1
// (with a surrogate pair now and then).
QString randomValue(std::mt19937& rnd, int alphabet, int maxLength) {
    static const QString ascii = QStringLiteral("abcXYZ 09");
    static const QString latin1 = QStringLiteral("aéÄßÿ\u00A0z");
    static const QString wide = QStringLiteral("aΩж€\U0001F600");
    const QString& from = alphabet == 0 ? ascii : alphabet == 1 ? latin1 : wide;
    QString v;
    const int n = maxLength > 0 ? int(rnd() % unsigned(maxLength + 1)) : 0;
    while (v.size() < n)
        v += from[int(rnd() % unsigned(from.size()))];
    // A pair may stand at the end; the record keeps units, not characters.
    return v.left(n);
}

TEST(RecordForm, OneBytePerCharacterWhileEveryCharacterIsBelow256) {
    const Record ascii(QStringList{"abc", "", "x"});
    EXPECT_TRUE(ascii.isLatin1());
    EXPECT_TRUE(ascii.value(1).isLatin1());
    EXPECT_EQ(ascii.valueString(1), "abc");
    const Record latin(QStringList{"Ärger", "\u00FF"});
    EXPECT_TRUE(latin.isLatin1());
    EXPECT_EQ(latin.valueString(1), QStringLiteral("Ärger"));
    EXPECT_EQ(latin.valueString(2), QStringLiteral("\u00FF"));

    Record r(QStringList{"abc", "def"});
    r.setValue(2, QStringLiteral("Ω")); // shorter, but the form cannot hold it
    EXPECT_FALSE(r.isLatin1());
    EXPECT_EQ(r.values(), (QStringList{"abc", QStringLiteral("Ω")}));
    r.setValue(2, QStringLiteral("longer than before")); // rebuilt: back to one byte
    EXPECT_TRUE(r.isLatin1());
    EXPECT_EQ(r.values(), (QStringList{"abc", "longer than before"}));

    Record line;
    line.setFromLine(QStringLiteral("a\tЖ"), u"\t", 3);
    EXPECT_FALSE(line.isLatin1());
    EXPECT_EQ(line.values(), (QStringList{"a", QStringLiteral("Ж"), ""}));
    // A value handed out is the same text in either form, and owns it.
    QString kept = line.valueString(2);
    line = Record();
    EXPECT_EQ(kept, QStringLiteral("Ж"));
}

TEST(RecordForm, EndOffsetsGrowWithTheLength) {
    for (const qsizetype length : {255, 256, 65535, 65536, 70000}) {
        for (const QChar c : {QChar(u'x'), QChar(0x416)}) {
            const QString big(length, c);
            Record r(QStringList{"a", big, "b"});
            EXPECT_EQ(r.valueString(2), big) << length;
            EXPECT_EQ(r.valueString(3), "b") << length;
            r.removefield(1);
            EXPECT_EQ(r.values(), (QStringList{big, "b"})) << length;
            r.moveValue(2, 1);
            EXPECT_EQ(r.values(), (QStringList{"b", big})) << length;
            r.setValue(2, QStringLiteral("short"));
            EXPECT_EQ(r.values(), (QStringList{"b", "short"})) << length;
            EXPECT_TRUE(r.sameValues(Record(QStringList{"b", "short"}))) << length;
        }
    }
}

// Records of the same form whose values differ in length: the comparison
// reads neither buffer past its end (the sanitizer build sees it).
TEST(RecordForm, SameValuesOfDifferentLengths) {
    for (const QChar c : {QChar(u'x'), QChar(0x416)}) {
        const Record longer(QStringList{QString(10, c)});
        const Record shorter(QStringList{QString(5, c)});
        EXPECT_FALSE(longer.sameValues(shorter));
        EXPECT_FALSE(shorter.sameValues(longer));
        EXPECT_TRUE(longer.sameValues(Record(QStringList{QString(10, c)})));
    }
}

// Values compare as QString compares them, in either form and across forms,
// also where a letter beyond 255 folds into one below (the long s, the Kelvin
// sign, the capital sharp s, the micro sign's Greek mu).
TEST(RecordForm, ComparisonsAcrossFormsAgreeWithQString) {
    const QStringList texts = {"",
                               "s",
                               "S",
                               QStringLiteral("\u017F"),
                               "k",
                               "K",
                               QStringLiteral("\u212A"),
                               QStringLiteral("\u00E4"),
                               QStringLiteral("\u00C4"),
                               QStringLiteral("\u00DF"),
                               QStringLiteral("\u1E9E"),
                               QStringLiteral("\u00B5"),
                               QStringLiteral("\u03BC"),
                               QStringLiteral("\u00FF"),
                               QStringLiteral("\u0178"),
                               QStringLiteral("\u0428"),
                               QStringLiteral("\U00010400"),
                               QStringLiteral("\U00010428"),
                               QStringLiteral("\U00010400\u00E9"),
                               "ab",
                               "aB",
                               "abc"};
    auto sign = [](int c) { return (c > 0) - (c < 0); };
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            const Record ra(QStringList{a}), rb(QStringList{b});
            for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                EXPECT_EQ(sign(compareValues(ra.value(1), rb.value(1), cs)), sign(a.compare(b, cs)))
                    << a.toStdString() << " / " << b.toStdString() << " " << cs;
            }
            EXPECT_EQ(ra.value(1) == rb.value(1), a == b)
                << a.toStdString() << " / " << b.toStdString();
        }
    }
}

// A value inserted into a record without room for it (as opening leaves
// every record) gives the values and bytes of a record made with it, at the
// first, a middle and the last place, in either form, also where the ends
// must widen.
TEST(RecordForm, InsertingIntoARecordWithoutRoomEqualsARecordMadeWithIt) {
    struct Case {
        const char* name;
        QStringList values;
        QString inserted;
    };
    QStringList many;
    for (int k = 1; k <= 10000; ++k)
        many << QStringLiteral("v%1").arg(k);
    const Case cases[] = {
        {"one byte each", {"ab", "", "cde"}, "xy"},
        {"an empty value", {"ab", "cd"}, ""},
        {"into UTF-16", {QStringLiteral("aΩ"), "b"}, QStringLiteral("é")},
        {"UTF-16 into one byte each", {"ab", "c"}, QStringLiteral("ж")},
        {"the ends widen past 255", {QString(200, u'a'), QString(50, u'b')}, QString(10, u'c')},
        {"the ends widen past 65535", {QString(65530, u'a')}, QString(10, u'c')},
        {"ten thousand values", many, "new"},
    };
    for (const Case& c : cases) {
        for (qint64 at :
             {qint64(1), qint64(c.values.size()) / 2 + 1, qint64(c.values.size()) + 1}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            Record r;
            r.setFromLine(c.values.join(QLatin1Char('\t')), u"\t", 0);
            r.doselect();
            r.insertValue(at, c.inserted);
            QStringList expected = c.values;
            expected.insert(at - 1, c.inserted);
            ASSERT_EQ(r.values(), expected);
            EXPECT_TRUE(r.sel());
            const Record made(expected);
            EXPECT_TRUE(r.sameValues(made));
            EXPECT_EQ(r.isLatin1(), made.isLatin1());
            // And again, now into the record that just grew.
            r.insertValue(at, c.inserted);
            expected.insert(at - 1, c.inserted);
            EXPECT_EQ(r.values(), expected);
        }
    }
}

// Random operations on records of each alphabet and of short and long values,
// held against a plain list; sameValues also compares across the forms.
TEST(RecordForm, OperationsEqualAPlainListInEveryForm) {
    std::mt19937 rnd(20);
    for (int round = 0; round < 600; ++round) {
        const int alphabet = round % 3;
        const int maxLength = round % 5 == 0 ? 300 : 12;
        QStringList plain;
        const int n = int(rnd() % 5);
        for (int k = 0; k < n; ++k)
            plain << randomValue(rnd, alphabet, maxLength);
        Record r(plain);
        EXPECT_EQ(r.isLatin1(), allBelow256(plain));
        for (int step = 0; step < 12; ++step) {
            const int other = int(rnd() % 3);
            const QString v = randomValue(rnd, other, maxLength);
            const qint64 count = plain.size();
            const qint64 i = 1 + qint64(rnd() % unsigned(count + 2));
            const qint64 j = 1 + qint64(rnd() % unsigned(count + 2));
            switch (rnd() % 8) {
            case 0:
                r.setValue(i, v);
                while (plain.size() < i)
                    plain << QString();
                plain[i - 1] = v;
                break;
            case 1:
                if (count > 0) {
                    const qint64 from = 1 + qint64(rnd() % unsigned(count));
                    const QString copy = plain[from - 1];
                    r.setValue(i, r.value(from)); // a view into the record itself
                    while (plain.size() < i)
                        plain << QString();
                    plain[i - 1] = copy;
                }
                break;
            case 2:
                r.insertValue(i, v);
                plain.insert(std::clamp<qint64>(i, 1, count + 1) - 1, v);
                break;
            case 3:
                r.removefield(i);
                if (i <= count) plain.removeAt(i - 1);
                break;
            case 4:
                r.swapValues(i, j);
                if (i <= count && j <= count) plain.swapItemsAt(i - 1, j - 1);
                break;
            case 5:
                if (count > 0 && i <= count) {
                    r.moveValue(i, j);
                    plain.move(i - 1, std::min<qint64>(j, count) - 1);
                }
                break;
            case 6:
                r.resize(j);
                while (plain.size() < j)
                    plain << QString();
                while (plain.size() > j)
                    plain.removeLast();
                break;
            case 7: {
                Record copy(r);
                r = std::move(copy);
                break;
            }
            }
            ASSERT_EQ(r.values(), plain) << round << " " << step;
            if (!allBelow256(plain)) {
                EXPECT_FALSE(r.isLatin1()) << round << " " << step;
            }
            const Record fresh(plain);
            EXPECT_TRUE(r.sameValues(fresh)) << round << " " << step;
            EXPECT_TRUE(fresh.sameValues(r)) << round << " " << step;
            for (qint64 k = 1; k <= qint64(plain.size()); ++k)
                EXPECT_TRUE(r.value(k) == fresh.value(k)) << round << " " << step;
        }
    }
}

} // namespace
