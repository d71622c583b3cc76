// The delimited-text scan, the delimiter guess and the records built from it.

#include "storage/delimited.h"

#include "tests/storage/storagetest.h"

#include <gtest/gtest.h>

using storagetest::rows;

namespace {

// The records of a text converted into an empty database, written with '|'
// between records, '>' between values and '~' for LF inside a value.
QString converted(const QString& text, qint64 delimiter) {
    Zelvobase db;
    db.init();
    storage::convertDelimited(db, text, delimiter);
    QStringList records;
    for (QStringList values : rows(db)) {
        for (QString& v : values)
            v.replace(u'\n', u'~');
        records << values.join(u'>');
    }
    return records.join(u'|');
}

} // namespace

TEST(DelimitedScan, Table) {
    struct Case {
        const char* what;
        QString in;
        qint64 delim;
        QString out; // | between records, > between values, ~ = LF
    };
    const QList<Case> cases = {
        {"plain commas", "a,b,c\r\nd,e,f\r\n", 44, "a>b>c|d>e>f"},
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
        {"blank lines", "\n\na\n\n\nb\n", 44, "a|b"},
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
        EXPECT_EQ(converted(c.in, c.delim), c.out);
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

namespace {

// What the conversion must equal: the text read one character at a time, as
// the rules in delimited.h say, each line made into a record.
struct Converted {
    qint64 made = 0;
    storage::DatabaseSize size;
    QList<QStringList> rows;
    QStringList fields;
    QList<qint64> types, sel;
};

std::shared_ptr<Zelvobase> startingDb(bool withRecords) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    if (withRecords) {
        db->addfield(0, "A", 1, true);
        db->addfield(0, "B", 2, false);
        db->makeRecord("x\ty", "\t");
        db->makeRecord("lone", "\t");
        db->sel.clear();
        db->sel.append(2);
    }
    return db;
}

Converted result(const Zelvobase& db, qint64 made, storage::DatabaseSize size) {
    Converted c{made, size, rows(db), {}, {}, {}};
    for (const QString& f : db.fieldName)
        c.fields << f;
    for (qint64 t : db.fieldType)
        c.types << t;
    for (qint64 s : db.sel)
        c.sel << s;
    return c;
}

// The lines of text, read plainly, with Tab between values.
QStringList plainLines(const QString& text, qint64 delimiter) {
    const bool usable = delimiter >= 1 && delimiter <= 0xFFFF;
    const auto isDelim = [&](QChar c) {
        return usable && c.toCaseFolded() == QChar(char16_t(delimiter)).toCaseFolded();
    };
    QStringList lines{QString()};
    bool quoted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        QString& line = lines.last();
        if (i == n - 1) {
            if (c == u'\r' || c == u'\n' || c == u'"' || isDelim(c) || c.unicode() <= 1) break;
            line += quoted && c == u'\t' ? QStringLiteral("  ") : QString(c);
        } else if (!quoted) {
            if (c == u'"') {
                quoted = true;
            } else if (isDelim(c)) {
                line += u'\t';
            } else if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && next == u'\n') ++i;
                lines << QString();
            } else if (c.unicode() > 1) {
                line += c;
            }
        } else if (c == u'"') {
            if (next == u'"') {
                line += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == u'\t') {
            line += QStringLiteral("  ");
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && next == u'\n') ++i;
            line += u'\n';
        } else if (c.unicode() > 1) {
            line += c;
        }
    }
    return lines;
}

Converted plainly(const QString& text, qint64 delim, bool withRecords) {
    auto db = startingDb(withRecords);
    qint64 made = 0;
    for (const QString& line : plainLines(text, delim))
        if (!line.isEmpty()) {
            db->makeRecord(line, QStringLiteral("\t"));
            ++made;
        }
    return result(*db, made, {db->fieldName.count(), db->record.count()});
}

Converted inOnePass(const QString& text, qint64 delim, bool withRecords) {
    auto db = startingDb(withRecords);
    storage::DatabaseSize size;
    const qint64 made = storage::convertDelimited(*db, text, delim, &size);
    return result(*db, made, size);
}

void expectSame(const QString& text, qint64 delim, bool withRecords) {
    const Converted a = plainly(text, delim, withRecords);
    const Converted b = inOnePass(text, delim, withRecords);
    EXPECT_EQ(b.made, a.made);
    EXPECT_EQ(b.size.fields, a.size.fields);
    EXPECT_EQ(b.size.records, a.size.records);
    EXPECT_EQ(b.rows, a.rows);
    EXPECT_EQ(b.fields, a.fields);
    EXPECT_EQ(b.types, a.types);
    EXPECT_EQ(b.sel, a.sel);
}

} // namespace

TEST(DelimitedScan, EqualsPlainReadingOnRandomText) {
    // Every character the scan treats apart, a letter whose case differs,
    // and one (KELVIN SIGN) that folds to the same letter.
    const QString alphabet =
        QStringLiteral("ab,;\t\"\r\n kK") + QChar(0) + QChar(1) + QChar(0x212A) + QChar(0xE9);
    const qint64 delims[] = {44, 59, 9, 'k', 'K', 0x212A, 13, 10, 34, 1, 0, 0x10000};
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int len = int(next() >> 24) % 40;
        for (int i = 0; i < len; ++i)
            text += alphabet[qsizetype((next() >> 16) % quint32(alphabet.size()))];
        const qint64 delim = delims[(next() >> 16) % std::size(delims)];
        SCOPED_TRACE(testing::Message() << "round " << round << " delimiter " << delim);
        expectSame(text, delim, round % 2);
        if (HasFailure()) break;
    }
}

TEST(DelimitedScan, FarMoreValuesThanCharactersStillConvert) {
    // A long first line, then many short ones: counted first, then made from
    // where making stopped, with quoted line breaks and blank lines about.
    // Every line opens with a quote, so making must go on exactly where it stopped.
    QString text = QString(1000, u',') + QStringLiteral("\r\n\n");
    for (int i = 0; i < 300; ++i)
        text += (i % 3 == 0)   ? QStringLiteral("\"x\r\ny\",b\r\n")
                : (i % 3 == 1) ? QStringLiteral("\"q\"\"\",r\n")
                               : QStringLiteral("\"c;d\"\r");
    text += QStringLiteral("\"unclosed,\n");
    expectSame(text, 44, false);
    expectSame(text, 44, true);
    EXPECT_EQ(inOnePass(text, 44, false).made, 302);
}

TEST(DelimitedScan, TooLargeReportsTheWholeSize) {
    const QString text = QString(8000, QChar(9)) + u'\n' + QStringLiteral("a\n").repeated(8000);
    const Converted c = inOnePass(text, 9, true);
    EXPECT_EQ(c.made, -1);
    EXPECT_EQ(c.size.fields, 8001);
    EXPECT_EQ(c.size.records, 8003);
    EXPECT_EQ(c.rows, QList<QStringList>({{"x", "y"}, {"lone", ""}}));
    EXPECT_EQ(c.fields, QStringList({"A", "B"}));
}
