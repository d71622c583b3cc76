// Tab text and HTML table exports, compared byte for byte.

#include "storage/delimited.h"
#include "storage/document.h"

#include "tests/storage/storagetest.h"

#include <gtest/gtest.h>

#include <QBuffer>

using storagetest::lit;
using storagetest::rows;

namespace {

ZelvobaseRef exportDb() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    db->dbname = "Lists & <Co>.zd";
    db->addfield(0, "Name", 0, false);
    db->addfield(0, "Note\rtwo", 0, false);
    auto add = [&](const QString& a, const QString& b) {
        auto r = newRecord();
        r->init(*db);
        r->setValue(1, a);
        r->setValue(2, b);
        db->addRecord(r);
    };
    add("a\rb", "a\r\nb");
    add("only\nLF", "tab\tin");
    add("<b>&\"x\"</b>", "");
    return db;
}

QByteArray exportBytes(const Zelvobase& db, qint64 mode, bool selOnly, bool names) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(storage::save(buf, db, {}, {}, mode, selOnly, names));
    return out;
}

const QByteArray kHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"\n"
    "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<HTML>\n"
    "<HEAD>\n"
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
    "<TITLE>Lists &amp; &lt;Co&gt;.zd</TITLE></HEAD>\n"
    "<BODY>\n"
    "<TABLE style=\"border-collapse:collapse;\" border=\"1\" cellpadding=\"5\">\n";
const QByteArray kTail = "</TABLE>\n</BODY>\n</HTML>\n";

// A database of these text fields and records.
ZelvobaseRef tableDb(const QStringList& fields, const QList<QStringList>& records) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    for (const QString& f : fields)
        db->addfield(0, f, 0, false);
    for (const QStringList& values : records) {
        auto r = newRecord();
        r->init(*db);
        for (qsizetype i = 0; i < values.size(); ++i)
            r->setValue(i + 1, values[i]);
        db->addRecord(r);
    }
    return db;
}

// An export converted back with its first line as the field names: it must
// give the fields and records it was made of, every quote closed.
void expectConvertsBack(const QByteArray& text, qint64 delimiter, storage::Quotes quotes,
                        const QStringList& fields, const QList<QStringList>& records) {
    Zelvobase back;
    back.init();
    const storage::DelimitedResult r =
        storage::convertDelimited(back, text, storage::Encoding::Utf8, delimiter, true, {}, quotes);
    EXPECT_EQ(r.made, records.size());
    EXPECT_EQ(r.openQuoteLine, 0);
    QStringList names;
    for (const QString& n : back.fieldName)
        names << n;
    EXPECT_EQ(names, fields);
    EXPECT_EQ(rows(back), records);
}

} // namespace

TEST(Export, TabText) {
    auto db = exportDb();
    // One record per line, ended by LF: each line break in a value (CR, LF,
    // CR LF) is one blank; quotes stay as they are.
    EXPECT_EQ(exportBytes(*db, 1, false, true), QByteArray("Name\tNote two\n"
                                                           "a b\ta b\n"
                                                           "only LF\ttab in\n"
                                                           "<b>&\"x\"</b>\t\n"));
    EXPECT_EQ(exportBytes(*db, 1, false, false).count('\n'), 3);
    EXPECT_EQ(exportBytes(*db, 1, false, false).count('\r'), 0);
}

TEST(Export, Csv) {
    auto db = exportDb();
    // Quoted only where needed; quotes doubled; line breaks kept inside quotes.
    EXPECT_EQ(exportBytes(*db, storage::ModeCsv, false, true),
              QByteArray("Name,\"Note\rtwo\"\r\n"
                         "\"a\rb\",\"a\r\nb\"\r\n"
                         "\"only\nLF\",\"tab\tin\"\r\n"
                         "\"<b>&\"\"x\"\"</b>\",\r\n"));
    EXPECT_EQ(exportBytes(*db, storage::ModeCsv, false, false).count("\r\n"), 4);

    // A lone empty value is "", so its line is no empty line; text is UTF-8.
    auto one = std::make_shared<Zelvobase>();
    one->init();
    one->addfield(0, "Ort", 0, false);
    for (const QString& v : {QString(), QStringLiteral("Zoë, 東京"), QStringLiteral(" spaced ")}) {
        auto r = newRecord();
        r->init(*one);
        r->setValue(1, v);
        one->addRecord(r);
    }
    EXPECT_EQ(exportBytes(*one, storage::ModeCsv, false, false),
              QByteArray("\"\"\r\n\"Zo\xC3\xAB, \xE6\x9D\xB1\xE4\xBA\xAC\"\r\n spaced \r\n"));
    QByteArray row;
    QBuffer buf(&row);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(storage::writeRecord(buf, *one, 2, storage::ModeCsv));
    EXPECT_EQ(QString::fromUtf8(row), QStringLiteral("\"Zoë, 東京\"\r\n"));
}

// Exported as CSV with the field names and converted back with the first
// line as names, a database comes back field for field and record for record.
TEST(Export, CsvRoundTripWithTheFieldNames) {
    const struct {
        const char* name;
        QStringList fields;
        QList<QStringList> records;
    } cases[] = {
        {"commas and quotes",
         {"Name", "Said, once", "\"Quoted\""},
         {{"Smith, J", "he said \"no\"", "\""}, {"a,b,c", ",", "\"\""}}},
        {"line breaks inside values",
         {"ID", "Address"},
         {{"1", "Main St 1\nSpringfield"}, {"2", "\nleading and trailing\n"}, {"3", "\n\n"}}},
        {"empty values anywhere, a record of nothing",
         {"A", "B", "C"},
         {{"", "b", ""}, {"", "", ""}, {"a", "", "c"}}},
        {"one field, empty values", {"Only"}, {{""}, {"x"}, {""}}},
        {"non-ASCII and blanks", {"Straße", "東京", "Zoë"}, {{" Ärger ", "日本語", "ＡＢＣ"}}},
        {"semicolons and other marks", {"Note", "Sum"}, {{"a;b;c", "1;2"}, {"<&>", "'x'"}}},
        {"names only", {"Name", "City"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray csv =
            exportBytes(*tableDb(c.fields, c.records), storage::ModeCsv, false, true);
        expectConvertsBack(csv, storage::kComma, storage::Quotes::Csv, c.fields, c.records);
    }
}

// Tab text writes quotes as they are, and they come back as they were: with
// quotes as in CSV wherever a value does not begin with one (such a quote
// would open a quoted section), and with quotes meaning nothing always.
TEST(Export, TabTextWithQuotesConvertsBack) {
    const struct {
        const char* name;
        QStringList fields;
        QList<QStringList> records;
        bool asInCsvToo;
    } cases[] = {
        {"quotes inside and at the end of values",
         {"Size \"inch\"", "Note"},
         {{"12\" pizza", "See \"claims\" above"},
          {"end\"", "a\"\"b"},
          {"x\"", "Smith, \"J\", 5\""},
          {"semi;colon \"q\"", ""}},
         true},
        {"quotes at the start of values",
         {"\"Quoted\" name", "Other"},
         {{"\"", "\"\""}, {"\"a,b\"", "\"open"}, {"\"x\" y", "plain"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tab =
            exportBytes(*tableDb(c.fields, c.records), storage::ModeTabText, false, true);
        EXPECT_EQ(tab.count('\n'), c.records.size() + 1);
        if (c.asInCsvToo)
            expectConvertsBack(tab, storage::kTab, storage::Quotes::Csv, c.fields, c.records);
        expectConvertsBack(tab, storage::kTab, storage::Quotes::None, c.fields, c.records);
    }
}

// Tab text with values of several lines converts back into as many records.
TEST(Export, TabTextWithMultiLineValuesConvertsBackRecordForRecord) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    db->addfield(0, "Name", 0, false);
    db->addfield(0, "Address", 0, false);
    const QStringList addresses = {"Main St 1\nSpringfield", "Lane 2\r\n\r\nOslo\rNorway",
                                   "one line", "\nleading and trailing\n"};
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        auto r = newRecord();
        r->init(*db);
        r->setValue(1, QString::number(i + 1));
        r->setValue(2, addresses[i]);
        db->addRecord(r);
    }
    const QByteArray text = exportBytes(*db, 1, false, false);
    Zelvobase back;
    back.init();
    ASSERT_EQ(storage::convertDelimited(back, QString::fromUtf8(text), 9), 4);
    ASSERT_EQ(back.record.count(), 4);
    EXPECT_EQ(back.record[1]->valueString(2), "Main St 1 Springfield");
    EXPECT_EQ(back.record[2]->valueString(2), "Lane 2  Oslo Norway");
    EXPECT_EQ(back.record[3]->valueString(2), "one line");
    EXPECT_EQ(back.record[4]->valueString(2), " leading and trailing ");
    EXPECT_EQ(back.record[4]->valueString(1), "4");
}

TEST(Export, HtmlTable) {
    auto db = exportDb();
    const QByteArray rowsPart =
        "<tr><td>Name</td>\t<td>Note<br>two</td></tr>\n"
        "<tr><td>a<br>b</td>\t<td>a<br>b</td></tr>\n"
        "<tr><td>only<br>LF</td>\t<td>tab\tin</td></tr>\n"
        "<tr><td>&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;</td>\t<td></td></tr>\n";
    EXPECT_EQ(exportBytes(*db, 2, false, true), kHead + rowsPart + kTail);
}

TEST(Export, EmptyCases) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    db->dbname = "Untitled.zd";
    db->addfield(0, "A", 0, false);
    EXPECT_EQ(exportBytes(*db, 1, false, false), QByteArray());
    EXPECT_EQ(exportBytes(*db, 1, false, true), QByteArray("A\n"));
    QByteArray html = exportBytes(*db, 2, false, false);
    EXPECT_TRUE(html.contains("<TITLE>Untitled.zd</TITLE>"));
    EXPECT_TRUE(html.endsWith("cellpadding=\"5\">\n</TABLE>\n</BODY>\n</HTML>\n"));
    // Every line ends with LF, as tab text's do; no CR is left.
    EXPECT_FALSE(html.contains('\r'));
    // Markup in the database name stays text in the title.
    db->dbname = "<i>Tom & \"Jerry\"</i>.zd";
    EXPECT_TRUE(exportBytes(*db, 2, false, false)
                    .contains("<TITLE>&lt;i&gt;Tom &amp; &quot;Jerry&quot;&lt;/i&gt;.zd</TITLE>"));

    // No fields: an empty line per record, or an empty row.
    auto bare = std::make_shared<Zelvobase>();
    bare->init();
    for (int i = 1; i <= 2; ++i)
        bare->record.append(newRecord()), bare->sel.append(i);
    EXPECT_EQ(exportBytes(*bare, 1, false, false), QByteArray("\n\n"));
    EXPECT_TRUE(exportBytes(*bare, 2, false, false).contains(">\n<tr></tr>\n<tr></tr>\n</TABLE>"));
}

TEST(Export, RecordChoice) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    for (int i = 1; i <= 5; ++i)
        db->makeRecord(QString::number(i), "\t");
    // Two of five hidden: all five in storage order, after the name row.
    db->sel.clear();
    for (qint64 s : {5, 3, 1})
        db->sel.append(s);
    EXPECT_EQ(exportBytes(*db, 1, false, true), QByteArray("field 1\n1\n2\n3\n4\n5\n"));
    // Selection only: the shown set as the window narrowed it.
    db->sel.clear();
    for (qint64 s : {2, 4})
        db->sel.append(s);
    EXPECT_EQ(exportBytes(*db, 1, true, false), QByteArray("2\n4\n"));
}

TEST(Export, WriteRecordGivesOneRow) {
    auto db = exportDb();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(storage::writeRecord(buf, *db, 2, 2));
    EXPECT_TRUE(storage::writeRecord(buf, *db, 0, 0));
    EXPECT_TRUE(storage::writeRecord(buf, *db, 99, 1));
    EXPECT_EQ(out, lit("<tr><td>only<br>LF</td>\t<td>tab\tin</td></tr>\n"
                       "Name\tNote\rtwo\0"
                       "\t\n"));
}
