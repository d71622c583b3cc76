// The delimited-text scan, the delimiter guess and the records built from it.

#include "storage/delimited.h"

#include "tests/storage/storagetest.h"

#include <gtest/gtest.h>

using storagetest::rows;

namespace {

// '|' stands for CR and '~' for LF in the expected intermediate texts.
QString visible(QString s) {
    s.replace(u'\r', u'|');
    s.replace(u'\n', u'~');
    s.replace(u'\t', u'>');
    return s;
}

} // namespace

TEST(DelimitedScan, Table) {
    struct Case {
        const char* what;
        QString in;
        qint64 delim;
        QString out; // | = CR, ~ = LF, > = Tab
    };
    const QList<Case> cases = {
        {"plain commas", "a,b,c\r\nd,e,f\r\n", 44, "a>b>c|d>e>f|"},
        {"CR, LF and CRLF line ends", "a\rb\nc\r\nd", 44, "a|b|c|d"},
        {"quoted delimiter stays", "\"a,b\",c\n", 44, "a,b>c"},
        {"doubled quote", "\"say \"\"hi\"\"\",x\n", 44, "say \"hi\">x"},
        {"quote inside an unquoted value", "ab\"c,d\"ef,g\n", 44, "abc,def>g"},
        {"line breaks inside quotes", "\"1\r2\n3\r\n4\",x\n", 44, "1~2~3~4>x"},
        {"Tab inside quotes", "\"a\tb\",c\n", 44, "a  b>c"},
        {"Tab outside quotes separates", "a\tb,c\n", 44, "a>b>c"},
        {"trailing delimiter at the very end", "a,b,", 44, "a>b"},
        {"trailing delimiter before a line end", "a,b,\n", 44, "a>b>"},
        {"last line without a line break", "a,b\nc,last", 44, "a>b|c>last"},
        {"unclosed quote runs to the end", "a,\"b,c\nd", 44, "a>b,c~d"},
        {"unclosed quote ending in a Tab", "a,\"b\t", 44, "a>b  "},
        {"blank lines", "\n\na\n\n\nb\n", 44, "||a|||b"},
        {"semicolons", "x;y;\"z;w\"\n", 59, "x>y>z;w"},
        {"only delimiters", ",,\n", 44, ">>"},
        {"single character", "a", 44, "a"},
        {"single quote", "\"", 44, ""},
        {"empty", "", 44, ""},
        {"letter delimiter ignores case", "1x2X3\n", 'x', "1>2>3"},
        {"pipe delimiter", "a|b\n", 124, "a>b"},
        {"NUL and SOH dropped", QStringLiteral("a") + QChar(0) + "b" + QChar(1) + ",c\n", 44,
         "ab>c"},
        {"no usable delimiter", "a,b\n", 0, "a,b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(visible(storage::scanDelimited(c.in, c.delim)), c.out);
    }
}

TEST(DelimitedScan, GuessTies) {
    struct Case {
        QString text;
        qint64 delim;
    };
    const QList<Case> cases = {
        {"", 9},
        {"plain\nlines", 9},
        {"a\tb,c", 9},
        {"a,b,c\td", 44},
        {"a,b;c;d", 59},
        {"a,b;c", 44},
        {"a;b;c\t\t\td", 9},
        {"a;b;c\td,e", 59},
        {"\"x;y;z\",1", 59},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storage::guessDelimiter(c.text), c.delim) << c.text.toStdString();
}

TEST(DelimitedScan, BuildsRecordsAndFields) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    const qint64 made = storage::convertDelimited(*db,
                                                  QStringLiteral("\"Name\",Age\r\n\r\n"
                                                                 "\"Smith, J\",42\r\n"
                                                                 ",,\r\n"
                                                                 "\"two\nlines\""),
                                                  44);
    EXPECT_EQ(made, 4);
    ASSERT_EQ(db->fieldName.count(), 3);
    EXPECT_EQ(db->fieldName[1], "field 1");
    EXPECT_EQ(db->fieldName[3], "field 3");
    EXPECT_EQ(
        rows(*db),
        QList<QStringList>(
            {{"Name", "Age", ""}, {"Smith, J", "42", ""}, {"", "", ""}, {"two\nlines", "", ""}}));
    EXPECT_EQ(db->sel.count(), 4);
}

TEST(DelimitedScan, ImportAddsFieldsAfterExisting) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    db->addfield(0, "A", 0, false);
    db->addfield(0, "B", 1, false);
    db->makeRecord("x\ty", "\t");
    db->sel.clear(); // a filter shows nothing
    EXPECT_EQ(storage::convertDelimited(*db, QStringLiteral("1;2;3;4\n"), 59), 1);
    ASSERT_EQ(db->fieldName.count(), 4);
    EXPECT_EQ(db->fieldName[4], "field 4");
    EXPECT_EQ(rows(*db), QList<QStringList>({{"x", "y", "", ""}, {"1", "2", "3", "4"}}));
    ASSERT_EQ(db->sel.count(), 1);
    EXPECT_EQ(db->sel[1], 2);
}

TEST(DelimitedScan, EmptyTextMakesNothing) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    EXPECT_EQ(storage::convertDelimited(*db, QString(), 9), 0);
    EXPECT_EQ(storage::convertDelimited(*db, QStringLiteral("\r\n\n\r"), 9), 0);
    EXPECT_EQ(db->fieldName.count(), 0);
    EXPECT_EQ(db->record.count(), 0);
}
