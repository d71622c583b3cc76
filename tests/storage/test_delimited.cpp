// The delimited-text scan, the delimiter guess and the records built from it.

#include "storage/delimited.h"
#include "storage/utf8scan.h"

#include "tests/storage/storagetest.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using storage::Quotes;
using storagetest::lit;
using storagetest::rows;

namespace {

// The records of a text converted into an empty database, written with '|'
// between records, '>' between values and '~' for LF inside a value.
QString converted(const QString& text, qint64 delimiter, Quotes quotes = Quotes::Csv) {
    // A new database for each call, initialised as storagetest::freshDb does, so records from one
    // table case never carry into the next.
    Zelvobase db;
    db.init();
    // No size out-parameter and no header option, so every line becomes a record. The returned
    // count is ignored here; only the records left in the database are compared.
    storage::convertDelimited(db, text, delimiter, nullptr, false, quotes);
    QStringList records;
    // Each row is copied so the LF replacement edits the copy, not the database. A row {"1\n2",
    // "x"} comes out as "1~2>x".
    for (QStringList values : rows(db)) {
        for (QString& v : values)
            v.replace(u'\n', u'~');
        records << values.join(u'>');
    }
    // An empty database and one record holding a single empty value both print as "". That is why
    // the "single quote" and "empty" cases expect the same string.
    return records.join(u'|');
}

} // namespace

// Each case is run through converted() with quotes read as in CSV, and the whole output string is
// compared.
TEST(DelimitedScan, Table) {
    struct Case {
        const char* what;
        QString in;
        // A character code. The plain reading below treats only 1 to 0xFFFF as usable, so 0 splits
        // nothing and every line stays one value.
        qint64 delim;
        QString out; // | between records, > between values, ~ = LF
    };
    // A trailing delimiter at the very end adds no empty value ("a,b," gives a>b), but one before
    // a line end does ("a,b,\n" gives a>b>). A quote opens a section only at a value's start;
    // anywhere else it is an ordinary character.
    const QList<Case> cases = {
        {"plain commas", "a,b,c\r\nd,e,f\r\n", 44, "a>b>c|d>e>f"},
        {"CR, LF and CRLF line ends", "a\rb\nc\r\nd", 44, "a|b|c|d"},
        {"quoted delimiter stays", "\"a,b\",c\n", 44, "a,b>c"},
        {"doubled quote", "\"say \"\"hi\"\"\",x\n", 44, "say \"hi\">x"},
        {"quotes inside an unquoted value are characters", "ab\"c,d\"ef,g\n", 44, "ab\"c>d\"ef>g"},
        {"text after a closing quote joins the value", "\"a,b\"c\"d,e\n", 44, "a,bc\"d>e"},
        {"line breaks inside quotes", "\"1\r2\n3\r\n4\",x\n", 44, "1~2~3~4>x"},
        {"Tab inside quotes", "\"a\tb\",c\n", 44, "a  b>c"},
        {"Tab outside quotes stays in its value", "a\tb,c\n", 44, "a  b>c"},
        {"Tab delimiter", "a\tb,c\t\"d\te\"\n", 9, "a>b,c>d  e"},
        {"a quote after a Tab opens nothing", "a\t\"b,c\"\n", 44, "a  \"b>c\""},
        {"trailing delimiter at the very end", "a,b,", 44, "a>b"},
        {"trailing delimiter before a line end", "a,b,\n", 44, "a>b>"},
        {"last line without a line break", "a,b\nc,last", 44, "a>b|c>last"},
        {"unclosed quote runs to the end", "a,\"b,c\nd", 44, "a>b,c~d"},
        {"unclosed quote ending in a Tab", "a,\"b\t", 44, "a>b  "},
        {"blank lines", "\n\na\n\n\nb\n", 44, "a|b"},
        {"a lone \"\" is one empty value", "\"\"\r\nx\r\n\r\n\"\"\r\n", 44, "|x|"},
        {"semicolons", "x;y;\"z;w\"\n", 59, "x>y>z;w"},
        {"only delimiters", ",,\n", 44, ">>"},
        {"single character", "a", 44, "a"},
        {"single quote", "\"", 44, ""},
        {"a quote ending a value is a character", "a,b\"", 44, "a>b\""},
        {"empty", "", 44, ""},
        {"letter delimiter ignores case", "1x2X3\n", 'x', "1>2>3"},
        {"pipe delimiter", "a|b\n", 124, "a>b"},
        {"NUL and SOH dropped", QStringLiteral("a") + QChar(0) + "b" + QChar(1) + ",c\n", 44,
         "ab>c"},
        {"no usable delimiter", "a,b\n", 0, "a,b"},
        {"no usable delimiter, a Tab", "a\tb\n", 0, "a  b"},
    };
    // SCOPED_TRACE names the failing case, and EXPECT_EQ lets the rest of the table run after a
    // mismatch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(converted(c.in, c.delim), c.out);
    }
}

// Lines read with either meaning of quotes, beside what Python's csv module
// reads from the same text (csv.reader, delimiter given, blank rows left out;
// QUOTE_NONE for the second), taken from it once. The program differs from it
// only where no value can hold what it read: a Tab is two blanks, and CR LF or
// CR inside quotes is LF.
TEST(DelimitedQuotes, ReadAsPythonsCsvModuleReadsThem) {
    // One text with two expected readings, quotes as in CSV and quotes as plain characters, each
    // taken from Python's reader before the program's own changes are applied.
    struct Case {
        const char* what;
        const char* text;
        qint64 delim;
        // Rows may differ in length here. The stored lambda pads them to the width the database
        // gives every record.
        QList<QStringList> csv, none;
    };
    // In the "none" column a quote never groups anything. For example, "a,\"b,c\",d" gives four
    // values, two of them keeping their quote characters.
    const Case cases[] = {
        {"quote at the start",
         "a,\"b,c\",d\n",
         44,
         {{"a", "b,c", "d"}},
         {{"a", "\"b", "c\"", "d"}}},
        {"quote in the middle",
         "12\" pizza,See \"claims\" above,x\n",
         44,
         {{"12\" pizza", "See \"claims\" above", "x"}},
         {{"12\" pizza", "See \"claims\" above", "x"}}},
        {"quote at the end", "abc\",d\"\n", 44, {{"abc\"", "d\""}}, {{"abc\"", "d\""}}},
        {"doubled inside quotes",
         "\"say \"\"hi\"\"\",\"\"\"\"\n",
         44,
         {{"say \"hi\"", "\""}},
         {{"\"say \"\"hi\"\"\"", "\"\"\"\""}}},
        {"doubled outside quotes",
         "a\"\"b,\"\"\"\"c\n",
         44,
         {{"a\"\"b", "\"c"}},
         {{"a\"\"b", "\"\"\"\"c"}}},
        {"text after the closing quote",
         "\"a\"b\"c\",d\n",
         44,
         {{"ab\"c\"", "d"}},
         {{"\"a\"b\"c\"", "d"}}},
        {"a blank before the quote",
         " \"a,b\",c\n",
         44,
         {{" \"a", "b\"", "c"}},
         {{" \"a", "b\"", "c"}}},
        {"empty quoted values", "\"\",x,\"\"\n", 44, {{"", "x", ""}}, {{"\"\"", "x", "\"\""}}},
        {"across lines",
         "\"two\nlines\",b\nc,\"d\r\ne\"\r\nf,g\n",
         44,
         {{"two\nlines", "b"}, {"c", "d\r\ne"}, {"f", "g"}},
         {{"\"two"}, {"lines\"", "b"}, {"c", "\"d"}, {"e\""}, {"f", "g"}}},
        {"a stray quote does not swallow lines",
         "id,5\" disk\n2,\"a\"\n3,b\"c\n",
         44,
         {{"id", "5\" disk"}, {"2", "a"}, {"3", "b\"c"}},
         {{"id", "5\" disk"}, {"2", "\"a\""}, {"3", "b\"c"}}},
        {"Tab delimiter",
         "a\t\"b\tc\"\t12\" pizza\n\"x\"\"y\"\tz\"\n",
         9,
         {{"a", "b\tc", "12\" pizza"}, {"x\"y", "z\""}},
         {{"a", "\"b", "c\"", "12\" pizza"}, {"\"x\"\"y\"", "z\""}}},
        {"semicolon delimiter",
         "\"x;y\";12\" pizza;z\n\"p\rq\";r\n",
         59,
         {{"x;y", "12\" pizza", "z"}, {"p\rq", "r"}},
         {{"\"x", "y\"", "12\" pizza", "z"}, {"\"p"}, {"q\"", "r"}}},
        {"unclosed",
         "x,\"open\nmore,stuff",
         44,
         {{"x", "open\nmore,stuff"}},
         {{"x", "\"open"}, {"more", "stuff"}}},
        {"closed on a later line",
         "a,\"b\nc\"d,e\nf\n",
         44,
         {{"a", "b\ncd", "e"}, {"f"}},
         {{"a", "\"b"}, {"c\"d", "e"}, {"f"}}},
        {"a bare Tab in a comma file",
         "Bob,plain,3\r\nAnn,tab\there,4\r\n\tlead,\"q\"\t,x\t\r\n",
         44,
         {{"Bob", "plain", "3"}, {"Ann", "tab\there", "4"}, {"\tlead", "q\t", "x\t"}},
         {{"Bob", "plain", "3"}, {"Ann", "tab\there", "4"}, {"\tlead", "\"q\"\t", "x\t"}}},
        {"a bare Tab in a semicolon file",
         "a;b\tc;d\n",
         59,
         {{"a", "b\tc", "d"}},
         {{"a", "b\tc", "d"}}},
    };
    // Turns a Python table into what the database holds. Every row is padded with empty values to
    // the widest row, because every record gets the same field count. For example, the "across
    // lines" none column has rows of one and two values, so every row ends with two.
    const auto stored = [](QList<QStringList> table, bool fromCsv) {
        qsizetype width = 0;
        for (const QStringList& r : table)
            width = std::max(width, r.size());
        for (QStringList& r : table) {
            while (r.size() < width)
                r << QString();
            for (QString& v : r) {
                // Every Tab becomes two blanks, in both columns, because no value keeps a Tab.
                v.replace(u'\t', QStringLiteral("  "));
                // Only the CSV column can have CR inside a value, since only a quoted section
                // spans a line break. Without quotes, every CR or LF ends a line. CR LF is
                // replaced before a lone CR, so a pair becomes one LF rather than two.
                if (fromCsv)
                    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            }
        }
        return table;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built from a C string, so it ends at the first NUL. None of these texts holds one.
        const QByteArray bytes(c.text);
        // Both meanings of quotes are checked against their own expected column.
        for (const Quotes quotes : {Quotes::Csv, Quotes::None}) {
            SCOPED_TRACE(quotes == Quotes::Csv ? "csv" : "none");
            const auto want = stored(quotes == Quotes::Csv ? c.csv : c.none, quotes == Quotes::Csv);
            // Pieces of 1, 2 and 3 bytes put piece ends inside quoted sections, between CR and LF,
            // and between a doubled quote's two halves. A 65,536-byte piece reads each text whole.
            for (const qsizetype block : {1, 2, 3, 1 << 16}) {
                Zelvobase db;
                db.init();
                // Bytes given as UTF-8, with no header line. The same input must give the same
                // rows at every piece size.
                storage::detail::convertDelimitedInBlocks(db, bytes, storage::Encoding::Utf8,
                                                          c.delim, block, false, {}, quotes);
                EXPECT_EQ(rows(db), want) << "block " << block;
            }
        }
    }
}

// Each text with the delimiter the guess must find, and why.
TEST(DelimiterGuess, Table) {
    // Each text paired with the delimiter the guess must return, and the quote meaning it is read
    // with.
    struct Case {
        const char* why;
        QString text;
        qint64 delim;
        // Most cases read quotes as in CSV; only one case reads them as characters.
        Quotes quotes = Quotes::Csv;
    };
    // The rules the cases pin down: a delimiter that splits every counted line into the same
    // number of values wins, and values inside quotes do not count. Among those that split alike,
    // semicolon and Tab come before comma. When none is consistent, the one giving the most values
    // wins. When no comma, semicolon or Tab is found, the answer is Tab (code 9).
    const QList<Case> cases = {
        {"none of the three: Tab", "plain\nlines\n", 9},
        {"nothing at all: Tab", "", 9},
        {"the program's tab export of values with commas: only Tab splits every line alike",
         "Name\tAddress\nAnn\t12 Main St, Springfield, IL, USA\nBob\t5 Elm Rd, Salem, OR, USA\n",
         9},
        {"the same as CSV: the commas inside quotes separate nothing",
         "Name,Address\nAnn,\"12 Main St, Springfield, IL, USA\"\nBob,\"5 Elm Rd, Salem, OR, "
         "USA\"\n",
         44},
        {"a European spreadsheet: decimal commas split the lines unevenly",
         "Artikel;Preis\r\nBrot, hell;2,50\r\nMilch;1,19\r\n", 59},
        {"a comma file whose values hold more semicolons than it has commas",
         "id,tags\n1,a;b;c;d\n2,\"x;y;z\"\n3,e;f\n", 44},
        {"a comma file with Tabs inside quoted values",
         "name,note\nAnn,\"a\tb\tc\"\nBob,\"d\te\"\n", 44},
        {"a tab list whose text holds many commas",
         "Title\tNote\nA\tone, two, three, four\nB\tfive, six\nC\tseven\n", 9},
        {"a bare Tab in a comma file: the first line has none", "name,note,qty\nAnn,tab\there,4\n",
         44},
        {"bare Tabs in a comma file with a quoted one",
         "Name,Note,Count\r\nBob,plain,3\r\nAnn,tab\there,4\r\nCid,\"q\tq\",5\r\n", 44},
        {"a single line says nothing: the most values win, a bare Tab is outnumbered",
         "Dan;tab\there;6\n", 59},
        {"a single line, a tie: semicolon before comma", "Milch;1,19", 59},
        {"a single line, a tie: Tab before comma", "a\tb,c", 9},
        {"a single line, its commas in quotes", "\"x;y;z\",1", 44},
        {"semicolon and comma split every line alike: semicolon", "Milch;1,19\nKase;2,30\n", 59},
        {"Tab and comma split every line alike: Tab", "a\tb,c\nd\te,f\n", 9},
        {"only comma leaves its quoted values whole, though semicolon splits alike",
         "1,\"a;b\",x\n2,\"c;d\",y\n", 44},
        {"only comma leaves its quoted values whole, though Tab splits alike",
         "1,\"a\tb\"\n2,\"c\td\"\n", 44},
        {"with quotes read as characters, semicolon splits alike and comes first",
         "\"a;b\",c\n\"d;e\",f\n", 59, Quotes::None},
        {"as in CSV, that quote hides the semicolons", "\"a;b\",c\n\"d;e\",f\n", 44},
        {"blank lines and lines of blanks are left out", "x;1,5,6\r\n\r\n   \r\ny;2,5,6\r\n\r\n",
         59},
        {"a line break inside quotes ends no line", "a;\"two\nlines, and, more\";c\nd;e;f\n", 59},
        {"none consistent: the most values, counted outside quotes", "\"x,y,z,w\";a\nb;c;d\ne,f\n",
         59},
        {"none consistent: commas outnumber the rest", "a,b,c\nd,e\nf;g\n", 44},
        {"the last line counts when the text is whole", "a;b,c\nd;e,f\ng,h,i", 44},
    };
    // Each case is guessed both from a QString and from its UTF-8 bytes, and both entry points
    // must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(storage::guessDelimiter(c.text, c.quotes), c.delim);
        EXPECT_EQ(storage::guessDelimiter(c.text.toUtf8(), storage::Encoding::Utf8, c.quotes),
                  c.delim);
    }
}

// The guess reads the text up to its 65,536th ASCII character: a line the
// sample cuts is left out, also where it is a quoted section cut in two, and
// what lies beyond it changes nothing.
TEST(DelimiterGuess, ReadsASample) {
    // Semicolon and comma split each line alike; a line of four values by
    // comma would make both ragged, and comma the most frequent.
    const QByteArray line = "x;1,5\n";
    // As many whole copies of the six-byte line as fit in the sample. With the 65,536 of the
    // comment above, that is 10,922 copies, or 65,532 bytes.
    const QByteArray lines = line.repeated(storage::kGuessSampleAscii / line.size());
    const QByteArray ragged = "y,1,5,6\n";
    // The whole lines fit inside the sample, so only what follows them can be cut.
    ASSERT_LT(lines.size(), storage::kGuessSampleAscii);
    // The minus one leaves out the ragged line's final LF. Even without that LF the ragged line
    // runs past the sample end, so the sample never holds it whole. With the numbers above: 65,532
    // + 8 - 1 = 65,539.
    ASSERT_GT(lines.size() + ragged.size() - 1, storage::kGuessSampleAscii);
    // A section opened by a semicolon's value over lines that comma splits,
    // which end no line there.
    const QByteArray openSection = "y;\"" + QByteArray("a,b\n").repeated(100) + "\"\n";
    // 10,900 lines, 65,400 bytes. The first assertion puts the sample end at least 40 bytes into
    // the section, well past its opening quote. The second makes sure the section's closing quote
    // lies beyond the sample end.
    const QByteArray fewer = line.repeated(10900);
    ASSERT_LT(fewer.size() + 40, storage::kGuessSampleAscii);
    ASSERT_GT(fewer.size() + openSection.size(), storage::kGuessSampleAscii);
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 delim;
    } cases[] = {
        {"the whole text: its ragged last line counts", line.repeated(3) + ragged, 44},
        {"the ragged line cut by the sample", lines + ragged, 59},
        {"ragged lines beyond the sample", lines + line.left(4) + ragged.repeated(100), 59},
        {"a quoted section cut by the sample", fewer + openSection, 59},
        {"the same section whole", line.repeated(3) + openSection, 59},
    };
    // One temporary file, rewritten for each case and removed with the directory at the end of the
    // test.
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The guess from bytes and the guess from decoded text must agree with the file guess
        // below.
        EXPECT_EQ(storage::guessDelimiter(c.bytes, storage::Encoding::Utf8), c.delim);
        EXPECT_EQ(storage::guessDelimiter(QString::fromUtf8(c.bytes)), c.delim);
        // Truncate matters here: a shorter case written after a longer one must not keep the
        // longer file's tail.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        f.close();
        // Reads the file in 100-byte blocks while this object lives. The sample then spans
        // hundreds of blocks and is cut inside one. The destructor restores the default at the end
        // of each iteration.
        storagetest::SmallBlocks blocks(100);
        // Returns an optional value (see the missing-file test). Here the file exists and the
        // value must equal the delimiter.
        EXPECT_EQ(storage::guessDelimiterOfFile(path, storage::Encoding::Utf8), c.delim);
    }
}

// The blank line between the header-like line and the data makes no record. The ",," line makes a
// record of three empty values. The quoted last line keeps its LF and closes with the text's final
// character.
TEST(DelimitedScan, BuildsRecordsAndFields) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    const qint64 made = storage::convertDelimited(*db,
                                                  QStringLiteral("\"Name\",Age\r\n\r\n"
                                                                 "\"Smith, J\",42\r\n"
                                                                 ",,\r\n"
                                                                 "\"two\nlines\""),
                                                  44);
    // Four records from five lines: the blank line is left out.
    EXPECT_EQ(made, 4);
    // Three fields because the widest line has three values. They are numbered from 1, so [1] and
    // [3] are the first and last.
    ASSERT_EQ(db->fieldName.count(), 3);
    EXPECT_EQ(db->fieldName[1], "field 1");
    EXPECT_EQ(db->fieldName[3], "field 3");
    // Shorter lines are padded with empty values to the field count, so "Name",Age gets a third,
    // empty value.
    EXPECT_EQ(
        rows(*db),
        QList<QStringList>(
            {{"Name", "Age", ""}, {"Smith, J", "42", ""}, {"", "", ""}, {"two\nlines", "", ""}}));
    // Every record made is added to the selection, here all four.
    EXPECT_EQ(db->sel.count(), 4);
}

// Importing into a database that already has two fields and one record, with an empty selection.
TEST(DelimitedScan, ImportAddsFieldsAfterExisting) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    db->addfield(0, "A", 0, false);
    db->addfield(0, "B", 1, false);
    db->makeRecord("x\ty", "\t");
    db->sel.clear(); // a filter shows nothing
    // One line of four values, delimiter code 59. The returned count is the records made, not the
    // values.
    EXPECT_EQ(storage::convertDelimited(*db, QStringLiteral("1;2;3;4\n"), 59), 1);
    // Two fields are added after A and B. Each takes the name "field N" from its position, so the
    // fourth is "field 4".
    ASSERT_EQ(db->fieldName.count(), 4);
    EXPECT_EQ(db->fieldName[4], "field 4");
    // The existing record is padded with empty values for the new fields; its own values stay.
    EXPECT_EQ(rows(*db), QList<QStringList>({{"x", "y", "", ""}, {"1", "2", "3", "4"}}));
    // Only the imported record, number 2, joins the selection. The earlier record stays
    // unselected.
    ASSERT_EQ(db->sel.count(), 1);
    EXPECT_EQ(db->sel[1], 2);
}

// Neither an empty text nor one of line breaks only makes a record or a field.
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
    // The count the conversion returned; the refusal tests show -1 when nothing was made.
    qint64 made = 0;
    // Fields and records the conversion reported, or in the plain reading the database's final
    // dimensions.
    storage::DatabaseSize size;
    // Every record's values in storage order, as storagetest::rows reads them.
    QList<QStringList> rows;
    QStringList fields;
    // Field types and the selection copied into plain lists, so EXPECT_EQ can compare and print
    // them.
    QList<qint64> types, sel;
};

// Either an empty database or one with fields A and B, records {"x","y"} and {"lone",""}, and a
// selection holding only record 2. That way both appending to fields and appending to the
// selection are checked.
std::shared_ptr<Zelvobase> startingDb(bool withRecords) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    if (withRecords) {
        db->addfield(0, "A", 1, true);
        db->addfield(0, "B", 2, false);
        db->makeRecord("x\ty", "\t");
        db->makeRecord("lone", "\t");
        // The selection is replaced so it differs from "all records": a conversion that rebuilt it
        // would show.
        db->sel.clear();
        db->sel.append(2);
    }
    return db;
}

// Gathers everything two conversions must agree on into one comparable value.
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

// The lines of text, read plainly, with Tab between values, each with whether
// it holds a quoted section, and what the reading counted: the line of the
// file on which a quoted section opens that stays open, the values that hold
// a line break, the Tabs (no delimiter) made blanks and the CR (LF) made LF
// inside quotes.
struct PlainLine {
    // The line's values joined by Tab, the separator makeRecord is given below.
    QString text;
    // Set when a quoted section opened on this line. A quoted line makes a record even when its
    // text is empty, so "\"\"" gives one empty value where a blank line gives none.
    bool quoted = false;
};
struct PlainReading {
    // Starts with one empty line, so the first character always has a line to join.
    QList<PlainLine> lines{PlainLine()};
    // The file line on which a still-open section began, or 0 when every section closed.
    qint64 openLine = 0;
    // Counted once per quoted section, however many line breaks it holds.
    qint64 brokenValues = 0;
    // Tabs that were not the delimiter, inside or outside quotes.
    qint64 tabsMadeBlanks = 0;
    // Counts only CR and CR LF inside quotes. A lone LF inside quotes needs no change and is not
    // counted.
    qint64 madeLf = 0;
};
// Reads the text one character at a time under the rules of the tests, the simplest form the
// converter must equal. Line breaks inside quotes also advance the line number, so the open-quote
// line counts lines of the file, not records.
PlainReading plainLines(const QString& text, qint64 delimiter, Quotes quotes) {
    // Codes outside 1 to 0xFFFF, such as 0 and 0x10000, never match, so every line stays one
    // value.
    const bool usable = delimiter >= 1 && delimiter <= 0xFFFF;
    // Case-folded comparison: a 'k' delimiter also splits at 'K' and at KELVIN SIGN, which folds
    // to 'k'.
    const auto isDelim = [&](QChar c) {
        return usable && c.toCaseFolded() == QChar(char16_t(delimiter)).toCaseFolded();
    };
    PlainReading r;
    QList<PlainLine>& lines = r.lines;
    // valueStart holds only until the first character of a value. broken records whether the
    // current section has already counted a line break.
    bool quoted = false, valueStart = true, broken = false;
    qint64 lineNo = 1, openedOn = 0;
    // Opening a section resets broken and records the line, so a section closed and another opened
    // later are counted apart.
    const auto open = [&] {
        quoted = true;
        broken = false;
        openedOn = lineNo;
        lines.last().quoted = true;
    };
    // With Quotes::None no quote ever opens a section, so every branch below for quoted text goes
    // unused.
    const bool quotesOpen = quotes == Quotes::Csv;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        QString& line = lines.last().text;
        if (i == n - 1) {
            if (c == u'"' && (quoted || (valueStart && quotesOpen))) {
                if (quoted)
                    quoted = false;
                else
                    open();
                break;
            }
            if (c == u'\r' || c == u'\n' || isDelim(c) || c.unicode() <= 1) break;
            // A Tab as the last character is still kept as two blanks and counted.
            if (c == u'\t') {
                line += QStringLiteral("  ");
                ++r.tabsMadeBlanks;
            } else {
                line += c;
            }
        } else if (!quoted) {
            // Every character clears the value's start, a NUL or SOH that is then dropped
            // included, so a quote after one is an ordinary character.
            const bool atStart = valueStart;
            valueStart = false;
            // Only a quote at the very start of a value opens a section; "ab\"c" keeps its quote.
            if (atStart && quotesOpen && c == u'"') {
                open();
            } else if (isDelim(c)) {
                line += u'\t';
                valueStart = true;
            } else if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && next == u'\n') ++i;
                lines << PlainLine();
                ++lineNo;
                valueStart = true;
            } else if (c == u'\t') {
                line += QStringLiteral("  ");
                ++r.tabsMadeBlanks;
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
            ++r.tabsMadeBlanks;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r') {
                ++r.madeLf;
                if (next == u'\n') ++i;
            }
            line += u'\n';
            ++lineNo;
            if (!broken) ++r.brokenValues;
            broken = true;
        } else if (c.unicode() > 1) {
            line += c;
        }
    }
    // Only a section still open at the end reports its line. A doubled quote as the text's last
    // two characters leaves it open, so "\"\"\"" gives 1.
    r.openLine = quoted ? openedOn : 0;
    return r;
}

// Builds the expected database from the plain reading. The size is taken afterwards from the
// database itself.
Converted plainly(const QString& text, qint64 delim, bool withRecords, Quotes quotes = Quotes::Csv,
                  PlainReading* reading = nullptr) {
    auto db = startingDb(withRecords);
    qint64 made = 0;
    const PlainReading r = plainLines(text, delim, quotes);
    if (reading) *reading = r;
    // Blank lines make no record unless a quoted section opened on them.
    for (const PlainLine& line : r.lines)
        if (!line.text.isEmpty() || line.quoted) {
            db->makeRecord(line.text, QStringLiteral("\t"));
            ++made;
        }
    return result(*db, made, {db->fieldName.count(), db->record.count()});
}

// The converter itself on the whole text, with the size it reports through its out-parameter.
Converted inOnePass(const QString& text, qint64 delim, bool withRecords, bool header = false,
                    Quotes quotes = Quotes::Csv) {
    auto db = startingDb(withRecords);
    storage::DatabaseSize size;
    const qint64 made = storage::convertDelimited(*db, text, delim, &size, header, quotes);
    return result(*db, made, size);
}

// a is the expected result and b the one under test. The size is compared too, so the converter's
// reported size must equal the database's final dimensions.
void expectEqual(const Converted& a, const Converted& b) {
    EXPECT_EQ(b.made, a.made);
    EXPECT_EQ(b.size.fields, a.size.fields);
    EXPECT_EQ(b.size.records, a.size.records);
    EXPECT_EQ(b.rows, a.rows);
    EXPECT_EQ(b.fields, a.fields);
    EXPECT_EQ(b.types, a.types);
    EXPECT_EQ(b.sel, a.sel);
}

// The random and wide-text tests rest on this: a one-pass conversion must equal the plain reading
// in every compared part.
void expectSame(const QString& text, qint64 delim, bool withRecords, Quotes quotes = Quotes::Csv) {
    expectEqual(plainly(text, delim, withRecords, quotes),
                inOnePass(text, delim, withRecords, false, quotes));
}

// The bytes converted as they stream in, in pieces of about `block` bytes,
// from memory or (with `file`) from a file.
Converted inBlocks(const QByteArray& bytes, storage::Encoding enc, qint64 delim, bool withRecords,
                   qsizetype block, storage::DelimitedResult* got = nullptr,
                   const QString& file = QString(), bool header = false,
                   Quotes quotes = Quotes::Csv) {
    // Each call starts from its own database, so results of different piece sizes are independent.
    auto db = startingDb(withRecords);
    // An empty file name streams from memory; otherwise the named file is read, with the same
    // pieces and options.
    const storage::DelimitedResult r =
        file.isEmpty() ? storage::detail::convertDelimitedInBlocks(*db, bytes, enc, delim, block,
                                                                   header, {}, quotes)
                       : storage::detail::convertDelimitedFileInBlocks(*db, file, enc, delim, block,
                                                                       header, {}, quotes);
    if (got) *got = r;
    return result(*db, r.made, r.size);
}

// Streaming the bytes in pieces of each size equals decoding them whole and
// reading the text plainly, with either meaning of quotes: the records, the
// open quote's line, what was counted and the invalid bytes too.
void expectSameStreamed(const QByteArray& bytes, storage::Encoding enc, qint64 delim,
                        bool withRecords, const QList<qsizetype>& blocks,
                        const QString& file = QString()) {
    // The whole bytes decoded at once are what every streamed piece size must reproduce.
    const QString text = storage::decode(bytes, enc);
    // Invalid bytes are counted only for UTF-8; with Mac Roman the expected count is 0.
    const qint64 invalid =
        enc == storage::Encoding::Utf8 ? storage::scanUtf8(bytes).invalidBytes : 0;
    // The plain reading is done once per quote meaning and reused for every piece size.
    for (const Quotes quotes : {Quotes::Csv, Quotes::None}) {
        PlainReading plain;
        const Converted a = plainly(text, delim, withRecords, quotes, &plain);
        for (const qsizetype block : blocks) {
            SCOPED_TRACE(testing::Message() << "block " << block << " quotes " << int(quotes));
            storage::DelimitedResult r;
            expectEqual(a,
                        inBlocks(bytes, enc, delim, withRecords, block, &r, file, false, quotes));
            // The bytes are in memory or in a file just written, so no run may report an
            // unreadable source.
            EXPECT_FALSE(r.unreadable);
            EXPECT_EQ(r.openQuoteLine, plain.openLine);
            EXPECT_EQ(r.valuesWithLineBreaks, plain.brokenValues);
            EXPECT_EQ(r.tabsMadeBlanks, plain.tabsMadeBlanks);
            EXPECT_EQ(r.lineBreaksMadeLf, plain.madeLf);
            EXPECT_EQ(r.invalidUtf8Bytes, invalid);
            // Every NUL is dropped, inside quotes too, and counted once.
            EXPECT_EQ(r.droppedNuls, text.count(QChar(0)));
        }
    }
}

} // namespace

// Three thousand random texts of up to 39 characters, each converted once with each quote meaning
// and compared with the plain reading.
TEST(DelimitedScan, EqualsPlainReadingOnRandomText) {
    // Every character the scan treats apart, a letter whose case differs,
    // and one (KELVIN SIGN) that folds to the same letter.
    const QString alphabet =
        QStringLiteral("ab,;\t\"\r\n kK") + QChar(0) + QChar(1) + QChar(0x212A) + QChar(0xE9);
    // Besides ordinary delimiters, these include CR, LF, quote, SOH, 0 and 0x10000, whose meaning
    // comes only from the order of checks in plainLines.
    const qint64 delims[] = {44, 59, 9, 'k', 'K', 0x212A, 13, 10, 34, 1, 0, 0x10000};
    // A fixed seed makes every run draw the same texts, so a failing round can be found again by
    // its number.
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // The top eight bits modulo 40 give a length of 0 to 39, so the empty text is drawn too.
        const int len = int(next() >> 24) % 40;
        for (int i = 0; i < len; ++i)
            text += alphabet[qsizetype((next() >> 16) % quint32(alphabet.size()))];
        const qint64 delim = delims[(next() >> 16) % std::size(delims)];
        SCOPED_TRACE(testing::Message() << "round " << round << " delimiter " << delim);
        // Odd rounds convert into the database with records, even rounds into an empty one.
        expectSame(text, delim, round % 2, Quotes::Csv);
        expectSame(text, delim, round % 2, Quotes::None);
        // Stops at the first failing round, so one fault does not print thousands of failures.
        if (HasFailure()) break;
    }
}

// The first line has 1,001 values, and 300 short lines follow, so the values far outnumber the
// characters. Each third kind of line closes with CR alone.
TEST(DelimitedScan, FarMoreValuesThanCharactersStillConvert) {
    // A long first line, then many short ones: counted first, then made from
    // where making stopped, with quoted line breaks and blank lines about.
    // Every line opens with a quote, so making must go on exactly where it stopped.
    QString text = QString(1000, u',') + QStringLiteral("\r\n\n");
    // The three kinds of line rotate: a quoted CR LF, a doubled quote, and a quoted semicolon.
    for (int i = 0; i < 300; ++i)
        text += (i % 3 == 0)   ? QStringLiteral("\"x\r\ny\",b\r\n")
                : (i % 3 == 1) ? QStringLiteral("\"q\"\"\",r\n")
                               : QStringLiteral("\"c;d\"\r");
    // A section left open to the end is still one record.
    text += QStringLiteral("\"unclosed,\n");
    expectSame(text, 44, false);
    expectSame(text, 44, true);
    // 302 records: the wide line, 300 short ones and the unclosed one. The blank line after the
    // wide one makes none.
    EXPECT_EQ(inOnePass(text, 44, false).made, 302);
}

// With the header option, the first non-blank line names new fields and makes no record. The
// expectations show that a name already taken, letter case ignored, gets the smallest suffix from
// 2 up that is free, and an empty or all-blank name becomes "field N" by position.
TEST(DelimitedHeader, TheFirstLineNamesTheFieldsItAdds) {
    const struct {
        const char* name;
        const char* text;
        bool withRecords; // fields A and B and two records first
        QStringList fields;
        QList<QStringList> newRows;
    } cases[] = {
        {"names and records",
         "Name,City\r\nAnn,Rome\r\nBob,Oslo\r\n",
         false,
         {"Name", "City"},
         {{"Ann", "Rome"}, {"Bob", "Oslo"}}},
        {"blank lines before it",
         "\n\r\nName,City\n\nAnn,Rome",
         false,
         {"Name", "City"},
         {{"Ann", "Rome"}}},
        {"quoted, with separators and a line break",
         "\"Last, first\",\"say \"\"hi\"\"\","
         "\"two\r\nlines\"\nx,y,z\n",
         false,
         {"Last, first", "say \"hi\"", "two lines"},
         {{"x", "y", "z"}}},
        {"empty names keep their number",
         ",Middle,\n1,2,3\n",
         false,
         {"field 1", "Middle", "field 3"},
         {{"1", "2", "3"}}},
        {"blanks only count as empty", "  ,B\n1,2\n", false, {"field 1", "B"}, {{"1", "2"}}},
        {"the same name again, letter case ignored",
         "Name,name,NAME,Name 2\n1,2,3,4\n",
         false,
         {"Name", "name 2", "NAME 3", "Name 2 2"},
         {{"1", "2", "3", "4"}}},
        {"more values below than names", "A\n1,2\n", false, {"A", "field 2"}, {{"1", "2"}}},
        {"a generated name the header already used",
         "field 2\n1,2\n",
         false,
         {"field 2", "field 2 2"},
         {{"1", "2"}}},
        {"more names than values", "A,B,C\n1\n", false, {"A", "B", "C"}, {{"1", "", ""}}},
        {"names only", "A,B\r\n", false, {"A", "B"}, {}},
        {"non-ASCII names",
         "Straße,東京,Zoë\n1,2,3\n",
         false,
         {"Straße", "東京", "Zoë"},
         {{"1", "2", "3"}}},
        {"import: the database's names stay, the header's line is no record",
         "a,b\n1,2\n",
         true,
         {"A", "B"},
         {{"1", "2"}}},
        {"import: new fields take the header's names, made unique",
         "a,b,Zip,a\n1,2,3,4\n",
         true,
         {"A", "B", "Zip", "a 2"},
         {{"1", "2", "3", "4"}}},
    };
    // Each case is checked in one pass, then streamed at three piece sizes, which must match it in
    // every compared part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const Converted got = inOnePass(text, 44, c.withRecords, true);
        EXPECT_EQ(got.fields, c.fields);
        // The database with records starts with two rows, so new rows begin after them.
        const qsizetype had = c.withRecords ? 2 : 0;
        EXPECT_EQ(got.made, c.newRows.size());
        EXPECT_EQ(got.rows.mid(had), c.newRows);
        // Streamed in pieces the same comes out.
        for (const qsizetype block : {1, 3, 64})
            expectEqual(got, inBlocks(text.toUtf8(), storage::Encoding::Utf8, 44, c.withRecords,
                                      block, nullptr, QString(), true));
    }
    // Without the option the first line is a record, as always.
    const Converted plain = inOnePass(QStringLiteral("Name,City\nAnn,Rome\n"), 44, false);
    EXPECT_EQ(plain.fields, QStringList({"field 1", "field 2"}));
    EXPECT_EQ(plain.made, 2);
}

// The header has 1,001 names (H and 1,000 empty ones), so making stops for the count. The second
// reading must skip the header again, or it would become a record.
TEST(DelimitedHeader, MakingGoesOnAfterTheHeaderWhereItStopped) {
    // A wide header, then many short lines: making stops for the count and
    // goes on in a second reading, which must pass over the header too.
    QString text = QStringLiteral("H") + QString(1000, u',') + QStringLiteral("\r\n");
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("\"r%1\nx\",b\r\n").arg(i);
    // 300 records. Each has two values, the first holding an LF from its quoted section.
    const Converted once = inOnePass(text, 44, false, true);
    EXPECT_EQ(once.made, 300);
    // The empty header names become "field 2" to "field 1001", so the last list entry (index 1000)
    // is "field 1001".
    ASSERT_EQ(once.fields.size(), 1001);
    EXPECT_EQ(once.fields[0], "H");
    EXPECT_EQ(once.fields[1000], "field 1001");
    EXPECT_EQ(once.rows.first().first(), "r0\nx");
    EXPECT_EQ(once.rows.last().first(), "r299\nx");
    // Streamed in 4,096-byte pieces, the two readings must give the same records and fields.
    expectEqual(once, inBlocks(text.toUtf8(), storage::Encoding::Utf8, 44, false, 4096, nullptr,
                               QString(), true));
}

// A Tab that is not the delimiter belongs to its value, as Python's csv module
// and spreadsheets read it, so the values after it keep their fields; it
// becomes two blanks (no value holds a Tab), counted for the note.
TEST(DelimitedTabs, ATabThatIsNoDelimiterStaysInItsValue) {
    // Each text with the rows it must give and the number of Tabs made blanks.
    const struct {
        const char* what;
        QByteArray text;
        qint64 delim;
        QList<QStringList> rows;
        // Tabs inside and outside quotes, each counted once.
        qint64 tabs;
    } cases[] = {
        {"the walk's comma file",
         "Name,Note,Count\r\nBob,plain,3\r\nAnn,tab\there,4\r\nCid,\"q\tq\",5\r\n",
         44,
         {{"Name", "Note", "Count"},
          {"Bob", "plain", "3"},
          {"Ann", "tab  here", "4"},
          {"Cid", "q  q", "5"}},
         2},
        {"semicolons",
         "a;b\tc;d\nx\t;y;\"z\"\t\n",
         59,
         {{"a", "b  c", "d"}, {"x  ", "y", "z  "}},
         3},
        {"a Tab that begins or ends a line",
         "\ta,b\t\r\nc,d\r\n",
         44,
         {{"  a", "b  "}, {"c", "d"}},
         2},
        {"a Tab-delimited text", "a\tb,c\t\"d\te\"\r\n", 9, {{"a", "b,c", "d  e"}}, 1},
        {"another delimiter", "a\t|b\r\n|\"\tc\"\r\n", '|', {{"a  ", "b"}, {"", "  c"}}, 2},
        {"a letter as the delimiter", "1\tx2X3\n", 'x', {{"1  ", "2", "3"}}, 1},
        {"a Tab before a quote", "a,\t\"b,c\"\n", 44, {{"a", "  \"b", "c\""}}, 1},
    };
    // A Tab split between pieces must give the same rows and count as one read whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype block : {1, 2, 1 << 16}) {
            storage::DelimitedResult r;
            const Converted got =
                inBlocks(c.text, storage::Encoding::Utf8, c.delim, false, block, &r);
            EXPECT_EQ(got.rows, c.rows) << "block " << block;
            EXPECT_EQ(r.tabsMadeBlanks, c.tabs) << "block " << block;
        }
    }
}

// With the first line as field names, the records longer than it get fields
// "field N"; the result says how many records and which fields, for the note.
TEST(DelimitedHeader, RecordsLongerThanTheNamesAreCounted) {
    // One header name, then one record of 1,001 values, then 300 one-value records. The wide
    // record alone needs 1,000 added fields, "field 2" to "field 1001".
    QString wide = QStringLiteral("H\r\n1") + QString(1000, u',') + QStringLiteral("\r\n");
    for (int i = 0; i < 300; ++i)
        wide += QStringLiteral("\"r%1\nx\"\r\n").arg(i);
    const struct {
        const char* what;
        QString text;
        bool withRecords; // fields A and B and two records first
        // How many records ran past the names, and how many fields were added for them.
        qint64 records, fields;
        // When fields are many, only the first and last added names are listed, as the 1,000-field
        // case shows.
        QStringList named;
        // Empty means the wording is not checked for that case, only that one such note appears.
        QString message;
    } cases[] = {
        {"the walk's file",
         "Name,Town,Age\nAnn,Rome,31\nBob,Oslo,40,extra\nCid,Lima,22,x,y\nDan,Kyiv,50,z\n",
         false,
         3,
         2,
         {"field 4", "field 5"},
         "3 records hold more values than the first line names; the fields \"field 4\" and "
         "\"field 5\" were added for them."},
        {"one record, one field",
         "A\n1,2\n",
         false,
         1,
         1,
         {"field 2"},
         "1 record holds more values than the first line names; the field \"field 2\" was added "
         "for it."},
        {"a name the header took first", "field 2\n1,2\n", false, 1, 1, {"field 2 2"}, {}},
        {"three fields",
         "A\n1,2,3,4\n",
         false,
         1,
         3,
         {"field 2", "field 3", "field 4"},
         "1 record holds more values than the first line names; the fields \"field 2\", "
         "\"field 3\" and \"field 4\" were added for it."},
        {"many fields, in a text made in two readings",
         wide,
         false,
         1,
         1000,
         {"field 2", "field 1001"},
         "1 record holds more values than the first line names; the 1,000 fields \"field 2\" "
         "to \"field 1001\" were added for it."},
        {"no longer record", "A,B\n1,2\n1\n", false, 0, 0, {}, {}},
        {"Tabs inside values add none", "Name,Note\nAnn,tab\there\n", false, 0, 0, {}, {}},
        {"import: longer than the database's fields, not only the header's",
         "a\n1,2\n1,2,3\n",
         true,
         1,
         1,
         {"field 3"},
         {}},
        {"import: a header longer than the database's fields",
         "a,b,Zip\n1,2,3,4\n1,2,3\n",
         true,
         1,
         1,
         {"field 4"},
         {}},
    };
    // Each case at a small and a whole-text piece size, always with the header option.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype block : {3, 1 << 16}) {
            storage::DelimitedResult r;
            inBlocks(c.text.toUtf8(), storage::Encoding::Utf8, 44, c.withRecords, block, &r,
                     QString(), true);
            EXPECT_EQ(r.longRecords, c.records) << "block " << block;
            EXPECT_EQ(r.fieldsForLongRecords, c.fields) << "block " << block;
            EXPECT_EQ(r.fieldsForLongRecordsNamed, c.named) << "block " << block;
            // Keeps only the notes about records longer than the first line.
            const QStringList notes = storage::conversionNotes(QStringLiteral("x.csv"), r, true)
                                          .filter(QStringLiteral("first line names"));
            if (!c.message.isEmpty()) {
                EXPECT_EQ(notes, QStringList({c.message}));
            }
            // At most one such note, and none when no record ran past the names.
            EXPECT_EQ(notes.size(), c.records == 0 ? 0 : 1);
        }
        // Without the option the first line is a record: nothing is said.
        storage::DelimitedResult plain;
        inBlocks(c.text.toUtf8(), storage::Encoding::Utf8, 44, c.withRecords, 1 << 16, &plain);
        EXPECT_EQ(plain.longRecords, 0);
    }
    // Counts are written with thousands separators. With more fields than names given, the first
    // and last names are joined by "to".
    EXPECT_EQ(storage::longRecordsMessage(1234, 1500, {"field 2", "field 1501"}),
              "1,234 records hold more values than the first line names; the 1,500 fields "
              "\"field 2\" to \"field 1501\" were added for them.");
    EXPECT_EQ(storage::longRecordsMessage(2, 4, {"a", "d"}),
              "2 records hold more values than the first line names; the 4 fields \"a\" to "
              "\"d\" were added for them.");
}

// With Tab as the delimiter the first line has 8,001 values, and 8,000 "a" lines join the two
// existing records. 8,001 fields by 8,003 records is 64,032,003 values, beyond the 50,000,000 of
// the capacity tests. So nothing is made, yet the whole size is reported.
TEST(DelimitedScan, TooLargeReportsTheWholeSize) {
    const QString text = QString(8000, QChar(9)) + u'\n' + QStringLiteral("a\n").repeated(8000);
    const Converted c = inOnePass(text, 9, true);
    EXPECT_EQ(c.made, -1);
    EXPECT_EQ(c.size.fields, 8001);
    EXPECT_EQ(c.size.records, 8003);
    // The refused conversion leaves the starting records and fields as they were.
    EXPECT_EQ(c.rows, QList<QStringList>({{"x", "y"}, {"lone", ""}}));
    EXPECT_EQ(c.fields, QStringList({"A", "B"}));
}

// The same refusal when the bytes stream in 4,096-byte pieces.
TEST(DelimitedScan, TooLargeIsRefusedWhenStreamedToo) {
    const QByteArray bytes = QByteArray(8000, '\t') + '\n' + QByteArray("a\n").repeated(8000);
    storage::DelimitedResult r;
    const Converted c = inBlocks(bytes, storage::Encoding::Utf8, 9, true, 4096, &r);
    EXPECT_EQ(c.made, -1);
    // unreadable stays false: the conversion was refused for size, not for a failed read.
    EXPECT_FALSE(r.unreadable);
    EXPECT_EQ(c.size.fields, 8001);
    EXPECT_EQ(c.size.records, 8003);
    EXPECT_EQ(c.rows, QList<QStringList>({{"x", "y"}, {"lone", ""}}));
}

// A thousand rounds of random bytes. Each must give the same delimiter guess and the same
// conversion, streamed at six piece sizes, as the bytes decoded whole.
TEST(DelimitedStream, EqualsPlainReadingOnRandomBytes) {
    // Characters of one to four bytes in UTF-8 (one a surrogate pair), a byte
    // order mark inside the text, and bytes that are no UTF-8 at all; small
    // pieces put their ends inside quoted sections, between CR and LF and
    // inside characters.
    const QString alphabet = QStringLiteral("ab,;\t\"\r\n kK") + QChar(0) + QChar(1) +
                             QChar(0x212A) + QChar(0xE9) + QChar(0x20AC) + QChar(0xFEFF) +
                             QString::fromUtf8("\xF0\x9F\x98\x80");
    // Used every fourth round, read as Mac Roman. sizeof minus one leaves out only the closing
    // terminator; the NUL inside the literal is still drawn.
    const char macRoman[] = "ab,;\t\"\r\n kK\x00\x01\x8E\xDB\xFF";
    // Bytes that are not valid UTF-8 on their own, inserted into UTF-8 rounds.
    const char junk[] = "\xFF\x80\xC3\xE2\x82\xED\xA0\xF4\x90";
    const qint64 delims[] = {44, 59, 9, 'k', 'K', 0x212A, 0xE9, 13, 34, 1, 0, 0x10000};
    quint32 seed = 4242;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    // Draws 0 to n - 1 from bits 16 upwards of the generator.
    const auto pick = [&](qsizetype n) { return qsizetype((next() >> 16) % quint32(n)); };
    for (int round = 0; round < 1000; ++round) {
        const bool mac = round % 4 == 3;
        const int len = int(next() >> 24) % 40;
        QByteArray bytes;
        if (mac) {
            for (int i = 0; i < len; ++i)
                bytes += macRoman[pick(sizeof(macRoman) - 1)];
        } else {
            QString text;
            for (int i = 0; i < len; ++i) {
                // Drawing from size - 1 entries makes index size - 2 stand for the whole surrogate
                // pair, so a lone low surrogate is never drawn.
                const qsizetype at = pick(alphabet.size() - 1);
                // The surrogate pair is taken whole.
                text += at == alphabet.size() - 2 ? alphabet.right(2) : QString(alphabet[at]);
            }
            bytes = text.toUtf8();
            // Every fifth round starts with a byte order mark, while 0xFEFF in the alphabet can
            // also appear inside the text.
            if (round % 5 == 0) bytes.prepend("\xEF\xBB\xBF");
            // Every third round gets three junk bytes at random positions, the very end included.
            if (round % 3 == 0)
                for (int k = 0; k < 3; ++k)
                    bytes.insert(pick(bytes.size() + 1), junk[pick(sizeof(junk) - 1)]);
        }
        const auto enc = mac ? storage::Encoding::MacRoman : storage::Encoding::Utf8;
        const qint64 delim = delims[pick(std::size(delims))];
        SCOPED_TRACE(testing::Message() << "round " << round << " delimiter " << delim << " bytes "
                                        << bytes.toHex(' ').toStdString());
        // The guess from bytes must equal the guess from the decoded text, with either quote
        // meaning.
        for (const Quotes quotes : {Quotes::Csv, Quotes::None})
            EXPECT_EQ(storage::guessDelimiter(bytes, enc, quotes),
                      storage::guessDelimiter(storage::decode(bytes, enc), quotes));
        expectSameStreamed(bytes, enc, delim, round % 2, {1, 2, 3, 5, 8, 1 << 16});
        if (HasFailure()) break;
    }
}

// Converts each text once for every piece size from 1 byte up to one byte past its length, so a
// piece ends at every byte.
TEST(DelimitedStream, PieceEndsAtEveryByte) {
    struct Case {
        const char* what;
        QByteArray bytes;
        storage::Encoding enc;
    };
    const auto utf8 = storage::Encoding::Utf8;
    const QList<Case> cases = {
        {"byte order mark, quotes, CR LF and long characters",
         "\xEF\xBB\xBF\"a,b\r\nc\"\"d\",e\r\n\"x\ty\"\r\n\xE2\x82\xAC,\xF0\x9F\x98\x80,"
         "\xC3\xA9\r\n",
         utf8},
        {"only a byte order mark", "\xEF\xBB\xBF", utf8},
        {"a byte order mark later is a character", "a\r\n\xEF\xBB\xBF,b", utf8},
        {"quoted section left open", "a,\"open\r\nstill \xE2\x82\xAC\r\n", utf8},
        {"CR LF pairs inside and outside quotes", "\"\r\n\r\n\"\r\n\r\n\"\r\r\"\n\n", utf8},
        {"invalid bytes at piece ends", "\xC3\r\n\xE2\x82,\xFF\"\xF0\x9F\x98\r\n", utf8},
        {"Mac Roman", storage::encodeMacRoman(QString::fromUtf8("\xC3\x84,\"b\r\n\xC3\x96\"\r\nx")),
         storage::Encoding::MacRoman},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<qsizetype> blocks;
        for (qsizetype b = 1; b <= c.bytes.size() + 1; ++b)
            blocks << b;
        // Comma delimiter, into an empty database.
        expectSameStreamed(c.bytes, c.enc, 44, false, blocks);
    }
}

// The file reader must equal the memory reader in the delimiter guess and in every conversion
// result.
TEST(DelimitedStream, FromAFileEqualsFromMemory) {
    QTemporaryDir dir;
    const QString path = dir.filePath("in.csv");
    // The QFile is closed when the lambda returns, so the bytes are written before the file is
    // read.
    const auto writeFile = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    // Pieces of a few bytes, and a run without ASCII longer than a piece.
    const QByteArray texts[] = {
        "\xEF\xBB\xBF\"a,b\r\nc\"\"d\",e\r\n\"x\ty\"\r\n\xE2\x82\xAC,\xF0\x9F\x98\x80\r\n",
        QByteArray("a,\"") + QByteArray("\xC3\xA9").repeated(40) + "\"\r\nb,\xC3",
        "",
        "\r\n\r\n",
    };
    // Includes an empty file and one of line breaks only, which make no record.
    for (const QByteArray& bytes : texts) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        writeFile(bytes);
        // The guess from a file must equal the guess from the same bytes in memory.
        EXPECT_EQ(storage::guessDelimiterOfFile(path, storage::Encoding::Utf8),
                  storage::guessDelimiter(bytes, storage::Encoding::Utf8));
        expectSameStreamed(bytes, storage::Encoding::Utf8, 44, true, {1, 2, 7, 1 << 16}, path);
    }
    // Made from where making stopped, read again from the start of the file.
    QByteArray wide = QByteArray(1000, ',') + "\r\n\n";
    for (int i = 0; i < 120; ++i)
        wide += (i % 3 == 0) ? "\"x\r\ny\",b\r\n" : (i % 3 == 1) ? "\"q\"\"\",r\n" : "\"c;d\"\r";
    writeFile(wide);
    expectSameStreamed(wide, storage::Encoding::Utf8, 44, true, {3, 1 << 16}, path);
    // The same text from memory, into an empty database.
    expectSameStreamed(wide, storage::Encoding::Utf8, 44, false, {1, 1 << 16});
}

// A file that does not exist.
TEST(DelimitedStream, UnreadableFileMakesNothing) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.csv");
    // The guess gives no value at all, rather than a default delimiter.
    EXPECT_FALSE(storage::guessDelimiterOfFile(missing, storage::Encoding::Utf8).has_value());
    auto db = startingDb(true);
    const storage::DelimitedResult r =
        storage::convertDelimitedFile(*db, missing, storage::Encoding::Utf8, 44);
    // The conversion reports -1 and unreadable, and the database keeps its records and its two
    // fields.
    EXPECT_TRUE(r.unreadable);
    EXPECT_EQ(r.made, -1);
    EXPECT_EQ(rows(*db), QList<QStringList>({{"x", "y"}, {"lone", ""}}));
    EXPECT_EQ(db->fieldName.count(), 2);
}

// Each text with the line on which an unclosed quote opened, or 0 when none stays open.
TEST(DelimitedStream, OpenQuoteLine) {
    const QList<std::pair<QByteArray, qint64>> cases = {
        {"a,b\n", 0},
        {"a,\"b\nc", 1},
        {"a\r\n\"b\"\"\r\nc", 2}, // a doubled quote keeps the section open
        {"\"a\"\n\"b\"", 0},      // the last character closes it
        {"a\r\n\r\n\"", 3},       // a quote as the last character opens one
        {"a\r\n\r\nb\"", 0},      // unless a value goes before it
        {"a,b\"c\nd", 0},         // a quote inside a value opens none
        {"x\ry\n\"z", 3},         // CR and LF each end a line
        {"\"a\r\nb\n\"c", 0},     // line breaks inside quotes count
        {"\"\"\"", 1},
        {"\"\"", 0},
        {"", 0},
    };
    // Checked at three piece sizes, so a quote split from its partner by a piece end is still read
    // alike.
    for (const auto& [bytes, line] : cases) {
        SCOPED_TRACE(bytes.toStdString());
        for (const qsizetype block : {1, 2, 1 << 16}) {
            storage::DelimitedResult r;
            inBlocks(bytes, storage::Encoding::Utf8, 44, false, block, &r);
            EXPECT_EQ(r.openQuoteLine, line);
        }
    }
}

// Each text with the NULs that must be counted. The count covers NULs inside quotes, at line ends
// and as the last character.
TEST(DelimitedStream, CountsTheNulsItDrops) {
    const QList<std::pair<QByteArray, qint64>> cases = {
        {"a,b\n", 0},
        {lit("a\0,b\n"), 1},
        {lit("\0\0\0"), 3},           // a line of NULs only makes no record
        {lit("\"a\0b\",c\0"), 2},     // inside quotes, and as the last character
        {lit("a\1b\n"), 0},           // SOH is dropped too, but is no NUL
        {lit("\"\0"), 1},             // in a section the end leaves open
        {lit("x\r\0\n\0\r\n\0y"), 3}, // around line ends
    };
    for (const auto& [bytes, nuls] : cases) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        // A NUL byte is a NUL in both encodings, so the count must not depend on the encoding.
        for (const auto enc : {storage::Encoding::Utf8, storage::Encoding::MacRoman})
            for (const qsizetype block : {1, 2, 1 << 16}) {
                storage::DelimitedResult r;
                inBlocks(bytes, enc, 44, false, block, &r);
                EXPECT_EQ(r.droppedNuls, nuls);
            }
    }
    // One NUL gives the singular wording, more give the plural.
    EXPECT_EQ(storage::droppedNulsMessage(QStringLiteral("data.csv"), 3),
              "In the file data.csv, 3 NUL characters (character code 0) were dropped; no value "
              "can hold one.");
    EXPECT_EQ(storage::droppedNulsMessage(QStringLiteral("data.csv"), 1),
              "In the file data.csv, 1 NUL character (character code 0) was dropped; no value "
              "can hold one.");
}

// Each byte sequence with the number of bytes that are not valid UTF-8.
TEST(DelimitedStream, CountsBytesThatAreNotUtf8) {
    const QList<std::pair<QByteArray, qint64>> cases = {
        {"abc", 0},
        {"\xC3\xA9", 0},
        {"\xEF\xBB\xBF"
         "a",
         0},                 // a byte order mark is valid
        {"\xEF\xBF\xBF", 0}, // U+FFFF, a noncharacter, is well-formed
        {"\xF0\x9F\x98\x80", 0},
        {"\xF4\x8F\xBF\xBF", 0}, // U+10FFFF
        {"\xC3", 1},             // cut short at the end
        {"\xE2\x82"
         "A",
         2},                     // cut short by an ASCII byte
        {"\xC0\xAF", 2},         // overlong
        {"\xE0\x80\xAF", 3},     // overlong
        {"\xED\xA0\x80", 3},     // a surrogate
        {"\xF4\x90\x80\x80", 4}, // beyond U+10FFFF
        {"\xFF\x80\x80", 3},
        {"\xC3\xC3\xA9", 1}, // the second lead starts anew
        {"a\xF0\x9F\x98"
         "b\xE2\x82\xAC",
         3},
    };
    for (const auto& [bytes, bad] : cases) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        // The standalone scan and the streamed conversion must give the same count.
        EXPECT_EQ(storage::scanUtf8(bytes).invalidBytes, bad);
        for (const qsizetype block : {1, 3, 1 << 16}) {
            storage::DelimitedResult r;
            inBlocks(bytes, storage::Encoding::Utf8, 44, false, block, &r);
            EXPECT_EQ(r.invalidUtf8Bytes, bad);
            // Mac Roman counts no invalid bytes, whatever the bytes are.
            inBlocks(bytes, storage::Encoding::MacRoman, 44, false, block, &r);
            EXPECT_EQ(r.invalidUtf8Bytes, 0);
        }
    }
    // The count agrees with what decoding makes of the bytes (the alphabet
    // cannot spell U+FFFD itself).
    const char alphabet[] = "a\x80\xBF\xC2\xC3\xDF\xE0\xED\xEF\xF0\xF4\xF5\xA0\x9F\x90\x8F";
    quint32 seed = 99;
    // Five thousand random strings, up to 15 bytes long, from the top four bits of the generator.
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes;
        for (int i = int((seed = seed * 1664525u + 1013904223u) >> 28); i > 0; --i)
            bytes +=
                alphabet[((seed = seed * 1664525u + 1013904223u) >> 16) % (sizeof(alphabet) - 1)];
        // A nonzero count must appear exactly when decoding puts U+FFFD into the text.
        EXPECT_EQ(storage::scanUtf8(bytes).invalidBytes > 0,
                  storage::decode(bytes, storage::Encoding::Utf8).contains(QChar(0xFFFD)))
            << bytes.toHex(' ').toStdString();
    }
}

// The counts of changes made, with either meaning of quotes. Without CSV quotes nothing is quoted,
// so only Tabs are counted.
TEST(DelimitedQuotes, CountsWhatItChanged) {
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 delim;
        qint64 broken, tabs, madeLf; // with quotes as in CSV; broken and madeLf 0 without
        qint64 tabsWithoutQuotes;
    };
    // In the section closed lines later, delimited by Tab, the section holds one Tab. The Tabs
    // outside it separate values and are not counted.
    const Case cases[] = {
        {"Tabs inside quotes", "\"a\tb\tc\",x\n\"\t\"\n", 44, 0, 3, 0, 3},
        {"Tabs outside quotes", "a\tb,\"c\"\t\n", 44, 0, 2, 0, 2},
        {"line breaks of each kind", "\"1\r\n2\r3\n4\",y\n\"p\nq\",\"r\r\ns\"\n", 44, 3, 0, 3, 0},
        {"a stray quote opens nothing", "x,5\" disk\r\ny,\"z\"\r\n", 44, 0, 0, 0, 0},
        {"a section closed lines later", "a\t\"b\nc\nd\te\"\tf\n", 9, 1, 1, 0, 0},
        {"a section left open", "a,\"b\r\nc\r\n", 44, 1, 0, 2, 0},
        {"a Tab as the last character of an open section", "\"a\t", 44, 0, 1, 0, 1},
        {"a Tab as the last character of the text", "a,b\t", 44, 0, 1, 0, 1},
        {"Tabs beside another delimiter", "a\t|b|\"\tc\"\r\n", '|', 0, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Quotes quotes : {Quotes::Csv, Quotes::None}) {
            const bool csv = quotes == Quotes::Csv;
            for (const qsizetype block : {1, 2, 1 << 16}) {
                Zelvobase db;
                db.init();
                const storage::DelimitedResult r = storage::detail::convertDelimitedInBlocks(
                    db, c.bytes, storage::Encoding::Utf8, c.delim, block, false, {}, quotes);
                // Each count must be the same at every piece size, including a CR LF split between
                // pieces.
                EXPECT_EQ(r.valuesWithLineBreaks, csv ? c.broken : 0);
                EXPECT_EQ(r.tabsMadeBlanks, csv ? c.tabs : c.tabsWithoutQuotes);
                EXPECT_EQ(r.lineBreaksMadeLf, csv ? c.madeLf : 0);
            }
        }
    }
}

// The notes come in a fixed order: Tabs, changed line breaks, values over several lines, then the
// unclosed quote.
TEST(DelimitedQuotes, NotesSayWhatTheConversionChanged) {
    storage::DelimitedResult r;
    r.tabsMadeBlanks = 3;
    r.lineBreaksMadeLf = 1234;
    r.valuesWithLineBreaks = 1234;
    r.openQuoteLine = 7;
    // Plural wording with thousands separators, each note beginning with the file's name.
    EXPECT_EQ(storage::conversionNotes(QStringLiteral("data.csv"), r),
              QStringList({"In the file data.csv, 3 Tabs inside values became two blanks each; "
                           "no value can hold a Tab.",
                           "In the file data.csv, 1,234 line breaks inside quoted values were CR "
                           "LF or CR and became LF; values hold line breaks as LF.",
                           "In the file data.csv, 1,234 values hold line breaks (quoted values "
                           "over several lines).",
                           "In the file data.csv, the double quote in line 7 is never closed: "
                           "everything after it was read into one value."}));
    // Every count set to one, to check the singular wording.
    r.tabsMadeBlanks = r.lineBreaksMadeLf = r.valuesWithLineBreaks = 1;
    r.openQuoteLine = 0;
    r.longRecords = 1;
    r.fieldsForLongRecords = 1;
    r.fieldsForLongRecordsNamed = QStringList({"field 4"});
    // With true as the third argument, these notes carry no file name and the long-records note
    // comes first.
    EXPECT_EQ(storage::conversionNotes(QStringLiteral("data.csv"), r, true),
              QStringList({"1 record holds more values than the first line names; the field "
                           "\"field 4\" was added for it.",
                           "1 Tab inside a value became two blanks; no value can hold a Tab.",
                           "1 line break inside a quoted value was CR LF or CR and became LF; "
                           "values hold line breaks as LF.",
                           "1 value holds line breaks (a quoted value over several lines)."}));
    // A default result has nothing to report, so no notes are made.
    EXPECT_TRUE(storage::conversionNotes(QStringLiteral("data.csv"), {}).isEmpty());
}
