// Reading and writing the document file: the hand-made fixtures, the magic
// check, damaged headers, separators inside text and random round trips.

#include "storage/document.h"
#include "storage/textcodec.h"

#include "platform/core/ui.h"
#include "tests/support/fakeui.h"

#include "tests/storage/storagetest.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using storage::ReadResult;

using storagetest::lit;
using storagetest::rows;

namespace {

// Tests for reading and writing the document file, from hand-made fixtures, crafted byte strings
// and databases built in memory. storage::readDocument fills a fresh Zelvobase in place and
// returns a ReadResult holding the version, window numbers, layouts, messages and a damaged flag;
// storage::save writes a database, its layouts and window numbers back through a QIODevice.
// openBytes checks that the reader shows nothing itself and then replays the returned messages to
// platform::ui(), so a test must hold a live FakeUi before it can compare ui.messages. Many tests
// read, save and read again, comparing rows, field names or exact bytes. fixture loads a file from
// the ZELVO_TEST_DATA folder; a missing file fails the test and yields empty bytes.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(ZELVO_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Each read gets its own database from make_shared plus init(), so no test sees the fields,
// records or name left by another.
ZelvobaseRef freshDb() {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    return db;
}

// Keeps the database alive next to the result: layouts read from the file point back at it, as
// SmallVersion06Fixture checks with l.base == o.db.
struct Opened {
    ZelvobaseRef db;
    ReadResult r;
};

// The default name "t.zd" is why the expected messages below name "t.zd"; macRoman passes the Alt
// choice that forces Mac Roman even for valid UTF-8.
Opened openBytes(const QByteArray& bytes, const QString& name = QStringLiteral("t.zd"),
                 bool macRoman = false) {
    Opened o{freshDb(), {}};
    // The reader shows nothing itself: it hands its messages back, and they
    // are shown here in order as the document window shows them.
    auto* fake = dynamic_cast<testsupport::FakeUi*>(&platform::ui());
    // Without a FakeUi the dynamic_cast gives null, the no-show check is skipped, and the messages
    // still go to platform::ui().
    const qsizetype shown = fake ? fake->messages.size() : 0;
    // The database is filled in place through o.db; everything else the reader finds comes back in
    // o.r.
    o.r = storage::readDocument(bytes, name, o.db, macRoman);
    if (fake) {
        EXPECT_EQ(fake->messages.size(), shown);
    }
    // Replayed in the order returned, so tests comparing whole message lists also check their
    // order.
    for (const QString& m : o.r.messages)
        platform::ui().msgBox(m);
    return o;
}

// Writes into an in-memory QByteArray through a QBuffer. Mode 0 is the document format; the tests
// also pass 1, 2 and ModeTabText for exports. selOnly limits the records to the shown set, and
// names puts a field-name row first. A false return fails the test, but the bytes written so far
// are still returned.
QByteArray saveBytes(const Zelvobase& db, const storage::LayoutList& lay,
                     const storage::WindowNumbers& w, qint64 mode = 0, bool selOnly = false,
                     bool names = false) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(storage::save(buf, db, lay, w, mode, selOnly, names));
    return out;
}

// Copies the names into a QStringList so that EXPECT_EQ can compare them and print both sides on
// failure.
QStringList fieldNames(const Zelvobase& db) {
    QStringList l;
    for (const QString& s : db.fieldName)
        l << s;
    return l;
}

QByteArray header06(const QString& lines) {
    // Lines given with '|' for CR keep the tables readable.
    QString h = lines;
    h.replace(u'|', u'\r');
    // For example, header06("<w.top>5|") gives "ZeDa0.6\r<w.top>5\r". The caller appends kSOH to
    // end the header.
    return (QStringLiteral("ZeDa0.6\r") + h).toUtf8();
}

// Byte 1 ends the header and starts the body; a second one ends the body. The explicit length
// keeps the single byte.
const QByteArray kSOH("\x01", 1);

} // namespace

// Field indexes, fieldType and fieldPop.raw() are 1-based here. The fourth row shows that a CR
// inside a value survives, because body values end at NUL, not at CR.
TEST(DocumentRead, SmallVersion06Fixture) {
    testsupport::FakeUi ui;
    auto o = openBytes(fixture("small06.zd"), QStringLiteral("small06.zd"));
    ASSERT_TRUE(o.r.ok);
    EXPECT_EQ(o.r.version, 6);
    EXPECT_FALSE(o.r.macRoman);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(" / ").toStdString();
    EXPECT_EQ(o.db->dbname, "small06.zd");

    EXPECT_EQ(fieldNames(*o.db), QStringList({"Name", "Born", "Town"}));
    EXPECT_EQ(o.db->fieldType[1], 0);
    EXPECT_EQ(o.db->fieldType[2], 2);
    EXPECT_EQ(o.db->fieldType[3], 0);
    EXPECT_FALSE(o.db->fieldPop.raw()[1]);
    EXPECT_TRUE(o.db->fieldPop.raw()[3]);

    const QList<QStringList> expected = {
        {"Ada", "10.12.1815", "London"},
        {QString::fromUtf8("Zoë"), "", QString::fromUtf8("Zürich")},
        {"", "", ""},
        {"Line one\rline two", "x", "y"}};
    EXPECT_EQ(rows(*o.db), expected);
    // After a read, sel lists every record once in storage order, and no record carries its own
    // selected flag.
    ASSERT_EQ(o.db->sel.count(), 4);
    for (qint64 i = 1; i <= 4; ++i) {
        EXPECT_EQ(o.db->sel[i], i);
        EXPECT_FALSE(o.db->record[i]->sel());
    }

    const auto& w = o.r.window;
    EXPECT_TRUE(w.hasWindow);
    EXPECT_EQ(w.window.top, 50);
    EXPECT_EQ(w.window.left, 60);
    EXPECT_EQ(w.window.width, 640);
    EXPECT_EQ(w.window.height, 480);
    EXPECT_EQ(w.currLay, 1);
    EXPECT_TRUE(w.hasInput);
    EXPECT_EQ(w.input.top, 100);
    EXPECT_EQ(w.input.height, 200);
    EXPECT_TRUE(w.hasLayouter);
    EXPECT_EQ(w.layouter.left, 20);
    EXPECT_EQ(w.layouter.width, 700);
    EXPECT_EQ(w.columnWidths, "120,80,60");

    ASSERT_EQ(o.r.lay.count(), 1);
    const Layout& l = *o.r.lay[1];
    EXPECT_EQ(l.name, "List");
    EXPECT_EQ(l.base, o.db);
    EXPECT_EQ(l.headheight, 25);
    EXPECT_EQ(l.width, 550);
    EXPECT_EQ(l.lo.count(), 3);
}

// Byte identity means the writer reproduces the 0.6 fixture exactly: any change to line order,
// number format or separators shows up here first.
TEST(DocumentRead, ReadThenWriteGivesTheSameBytes) {
    testsupport::FakeUi ui;
    const QByteArray original = fixture("small06.zd");
    auto o = openBytes(original, QStringLiteral("small06.zd"));
    ASSERT_TRUE(o.r.ok);
    EXPECT_EQ(saveBytes(*o.db, o.r.lay, o.r.window), original);
}

TEST(DocumentRead, Version05Fixture) {
    testsupport::FakeUi ui;
    // The fixture has no extension, and the reader names the database "old05.zd"; the next test
    // shows that an extension already present is kept.
    auto o = openBytes(fixture("old05"), QStringLiteral("old05"));
    ASSERT_TRUE(o.r.ok);
    EXPECT_EQ(o.r.version, 5);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(o.db->dbname, "old05.zd");
    EXPECT_EQ(fieldNames(*o.db), QStringList({"Name", "Age"}));
    EXPECT_EQ(o.db->fieldType[2], 1);
    EXPECT_TRUE(o.db->fieldPop.raw()[2]);
    EXPECT_FALSE(o.db->fieldPop.raw()[1]);
    const QList<QStringList> expected = {
        {"Bob", "42"}, {"Eve", "37"}, {QString::fromUtf8("Ünal"), ""}};
    EXPECT_EQ(rows(*o.db), expected);
    // The 0.5 header carries only the main window numbers and the current layout, so input,
    // layouter and column widths stay unset.
    EXPECT_TRUE(o.r.window.hasWindow);
    EXPECT_EQ(o.r.window.window.top, 40);
    EXPECT_EQ(o.r.window.window.left, 30);
    EXPECT_EQ(o.r.window.window.width, 500);
    EXPECT_EQ(o.r.window.window.height, 400);
    EXPECT_EQ(o.r.window.currLay, 1);
    EXPECT_FALSE(o.r.window.hasInput);
    EXPECT_FALSE(o.r.window.hasLayouter);
    EXPECT_TRUE(o.r.window.columnWidths.isEmpty());
    ASSERT_EQ(o.r.lay.count(), 1);
    EXPECT_EQ(o.r.lay[1]->name, "Old");
    EXPECT_EQ(o.r.lay[1]->footheight, 5);
    EXPECT_EQ(o.r.lay[1]->lo.count(), 1);

    // Written back it is a version 0.6 file with the same content.
    auto again = openBytes(saveBytes(*o.db, o.r.lay, o.r.window), QStringLiteral("old05.zd"));
    ASSERT_TRUE(again.r.ok);
    EXPECT_EQ(again.r.version, 6);
    EXPECT_EQ(rows(*again.db), expected);
    EXPECT_EQ(again.r.lay.count(), 1);
}

TEST(DocumentRead, Version05KeepsAnExtensionItHas) {
    testsupport::FakeUi ui;
    auto o = openBytes(fixture("old05"), QStringLiteral("Old.ZD"));
    ASSERT_TRUE(o.r.ok);
    EXPECT_EQ(o.db->dbname, "Old.ZD");
}

// These cases show the decision rests on the first seven bytes, matched in any letter case. "0.6"
// and "0.5" are read; "0.0" to "0.4" get the old-version message; "0.7", "1.0", foreign bytes, a
// leading space and anything shorter than seven bytes get the not-ours message. Bytes after the
// seventh, such as "xyz" or " and more", do not change the outcome.
TEST(DocumentRead, MagicTable) {
    const QString old = storage::oldVersionMessage();
    const QString notOurs = storage::notZelvoDataMessage("t.zd");
    struct Case {
        QByteArray bytes;
        int version; // 0 = refused
        QString message;
    };
    const QList<Case> cases = {
        {"", 0, notOurs},        {"ZeDa0.", 0, notOurs},        {"ZeDa0.6\1", 6, {}},
        {"zEdA0.6\1", 6, {}},    {"ZeDa0.6 and more\r\1", 6, {}}, {"ZeDa0.5", 5, {}},
        {"ZEDA0.5\t1", 5, {}},   {"ZEDA0.0", 0, old},           {"zeda0.0", 0, old},
        {"ZeDa0.1", 0, old},     {"ZeDa0.2", 0, old},           {"ZeDa0.3xyz", 0, old},
        {"ZeDa0.4", 0, old},     {"ZeDa0.7", 0, notOurs},       {"ZeDa1.0", 0, notOurs},
        {"AAAAAAA", 0, notOurs}, {" ZeDa0.6", 0, notOurs},
    };
    for (const Case& c : cases) {
        // A new FakeUi for each case, so the messages of one case never count toward the next.
        testsupport::FakeUi ui;
        auto o = openBytes(c.bytes);
        SCOPED_TRACE(c.bytes.toStdString());
        // ok is true exactly when a version was accepted.
        EXPECT_EQ(o.r.ok, c.version != 0);
        EXPECT_EQ(o.r.version, c.version);
        if (c.version == 0) {
            // A refusal is shown once and is also kept in r.refusal.
            EXPECT_EQ(ui.messages, QStringList{c.message});
            EXPECT_EQ(o.r.refusal, c.message);
            // A refusal leaves the database as it was.
            EXPECT_EQ(o.db->dbname, "Untitled.zd");
            EXPECT_EQ(o.db->fieldName.count(), 0);
            EXPECT_EQ(o.r.lay.count(), 0);
            EXPECT_FALSE(o.r.window.hasWindow);
        } else {
            EXPECT_TRUE(ui.messages.isEmpty());
        }
    }
}

// Each case feeds a crafted header, and sometimes a body, then checks the field names, record
// count, window geometry and the exact messages.
TEST(DocumentRead, DamagedHeaders) {
    const QString endTop = "ERROR: No endmarker found for <w.top>!";
    struct Case {
        const char* what;
        QByteArray file;
        QStringList fields;
        qint64 records;
        bool hasWindow;
        storage::Geometry window;
        QStringList messages;
    };
    // All-zero geometry with hasWindow false, which is what a file without a usable window group
    // reads as.
    const storage::Geometry none{};
    // A window group counts once <w.top> is read; missing members stay 0. An empty tag value, or
    // one without a closing CR, gives the endmarker message and drops that item. Fields are taken
    // from <w.field1> upward and stop at the first gap or empty value. Tags match in any letter
    // case, only at a line start, and only their first line counts. "field01" and "field10" are
    // different tags from "field1". Geometry clamps: -40 becomes 0, a huge width becomes
    // kMaxGeometry, and "12abc" reads as 12.
    const QList<Case> cases = {
        {"no window group", header06("<w.field1>A\t0\t0|") + kSOH, {"A"}, 0, false, none, {}},
        {"window group without height",
         header06("<w.top>5|<w.left>6|<w.width>7|") + kSOH,
         {},
         0,
         true,
         {5, 6, 7, 0},
         {}},
        {"empty top skips the group",
         header06("<w.top>|<w.left>6|") + kSOH,
         {},
         0,
         false,
         none,
         {endTop}},
        {"top without any CR", QByteArray("ZeDa0.6\r<w.top>5\1"), {}, 0, false, none, {endTop}},
        {"fields end at the first gap",
         header06("<w.field1>A\t0\t0|<w.field2>B\t1\t0|<w.field4>D\t0\t0|") + kSOH,
         {"A", "B"},
         0,
         false,
         none,
         {}},
        {"field ten is not field one",
         header06("<w.field10>J\t0\t0|") + kSOH,
         {},
         0,
         false,
         none,
         {}},
        {"empty field value ends the fields",
         header06("<w.field1>A\t0\t0|<w.field2>|<w.field3>C\t0\t0|") + kSOH,
         {"A"},
         0,
         false,
         none,
         {"ERROR: No endmarker found for <w.field2>!"}},
        {"negative and absurd geometry is clamped",
         header06("<w.top>-40|<w.left>-1|<w.width>99999999999|<w.height>12abc|") + kSOH,
         {},
         0,
         true,
         {0, 0, storage::kMaxGeometry, 12},
         {}},
        {"SOH, then no body", header06("<w.field1>A\t0\t0|") + kSOH, {"A"}, 0, false, none, {}},
        {"a last row without NUL is not read, and that is said",
         header06("<w.field1>A\t0\t0|") + kSOH + lit("one\0two"),
         {"A"},
         1,
         false,
         none,
         {"The file t.zd ends inside a record; it may have been cut short. 1 record was read."}},
        {"longer rows add fields, and that is said",
         header06("<w.field1>A\t0\t0|") + kSOH + lit("1\t2\t3\0"),
         {"A", "field 2", "field 3"},
         1,
         false,
         none,
         {"The header of the file t.zd names 1 field, but its records hold up to 3 values. "
          "The 2 fields without a name were named \u201Cfield 2\u201D to \u201Cfield "
          "3\u201D; you can rename them on the Settings page."}},
        {"a second SOH ends the body",
         header06("<w.field1>A\t0\t0|") + kSOH + lit("a\0\1b\0"),
         {"A"},
         1,
         false,
         none,
         {}},
        {"empty column widths are silent",
         header06("<w.LiBoWidths>|") + kSOH,
         {},
         0,
         false,
         none,
         {}},
        {"a tag inside a name does not count",
         header06("<w.top>1|<w.field1>x<w.field2>Evil\t3\t1|<w.field2>B\t0\t0|") + kSOH,
         {"x<w.field2>Evil", "B"},
         0,
         true,
         {1, 0, 0, 0},
         {}},
        {"tags match in any letter case",
         header06("<W.TOP>3|<w.FIELD1>A\t0\t0|") + kSOH,
         {"A"},
         0,
         true,
         {3, 0, 0, 0},
         {}},
        {"a field number with a leading zero is another tag",
         header06("<w.field01>Z\t0\t0|<w.field1>A\t0\t0|") + kSOH,
         {"A"},
         0,
         false,
         none,
         {}},
        {"the first line of a field counts",
         header06("<w.field1>A\t0\t0|<W.Field1>Again\t0\t0|<w.field99999999999>X|") + kSOH,
         {"A"},
         0,
         false,
         none,
         {}},
        {"an empty layout line ends the layouts and says so",
         header06("<w.layout1>|") + kSOH,
         {},
         0,
         false,
         none,
         {"ERROR: No endmarker found for <w.layout1>!"}},
        {"CR LF line ends",
         lit("ZeDa0.6\r\n<w.top>8\r\n<w.field1>A\t0\t0\r\n<w.field2>B\t0\t0\r\n\1x\tz\0"),
         {"A", "B"},
         1,
         true,
         {8, 0, 0, 0},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeUi ui;
        auto o = openBytes(c.file);
        // Damaged headers are still opened: ok stays true and what can be read is kept.
        ASSERT_TRUE(o.r.ok);
        EXPECT_EQ(fieldNames(*o.db), c.fields);
        EXPECT_EQ(o.db->record.count(), c.records);
        EXPECT_EQ(o.r.window.hasWindow, c.hasWindow);
        EXPECT_EQ(o.r.window.window.top, c.window.top);
        EXPECT_EQ(o.r.window.window.left, c.window.left);
        EXPECT_EQ(o.r.window.window.width, c.window.width);
        EXPECT_EQ(o.r.window.window.height, c.window.height);
        EXPECT_EQ(ui.messages, c.messages);
        // Each of these messages says the file is damaged.
        EXPECT_EQ(o.r.damaged, !c.messages.isEmpty());
    }
}

// Records holding more values than the header names fields (a damaged
// header) get fields named "field N"; a save would keep those names, so the
// reader says how many there are, once, before anything else about the records.
TEST(DocumentRead, FieldsNamedForValuesWithoutANameAreSaid) {
    // Plural form: the case below reads two rows before the cut.
    const QString cutShort =
        "The file t.zd ends inside a record; it may have been cut short. 2 records were read.";
    // A minimal 0.5 header naming one field, "Name", ended by two SOH bytes; the case appends a
    // row of three values to it.
    const QByteArray v05head = lit("ZeDa0.5\t40\t30\t500\t400\t1\tx\tName\t0\t0\1\1");
    struct Case {
        const char* what;
        QByteArray file;
        QStringList fields;
        QStringList messages;
    };
    // The extra-field message always comes first, ahead of short-record and cut messages. In "said
    // before the cut", rows "1\t2" and "x" are read and the unterminated "y\tz\tw" is not, so the
    // widest row read has 2 values and only "field 2" is added. The row "x" is not reported short
    // in that case, even though two fields exist after naming.
    const QList<Case> cases = {
        {"as many values as names: nothing to say",
         header06("<w.field1>A\t0\t0|<w.field2>B\t0\t0|") + kSOH + lit("1\t2\0x\t\0"),
         {"A", "B"},
         {}},
        {"one more value",
         header06("<w.field1>A\t0\t0|<w.field2>B\t0\t0|") + kSOH + lit("1\0x\ty\tz\0"),
         {"A", "B", "field 3"},
         {"The header of the file t.zd names 2 fields, but its records hold up to 3 values. "
          "The field without a name was named \u201Cfield 3\u201D; you can rename it on the "
          "Settings page.",
          "The file t.zd is damaged: record 1 holds fewer values than the document has fields. "
          "Its missing values were left empty."}},
        {"a header without fields",
         header06("<w.top>1|") + kSOH + lit("a\tb\0c\0"),
         {"field 1", "field 2"},
         {"The header of the file t.zd names no field, but its records hold up to 2 values. "
          "The 2 fields without a name were named \u201Cfield 1\u201D to \u201Cfield 2\u201D; "
          "you can rename them on the Settings page."}},
        {"a header without fields and records of one value",
         header06("") + kSOH + lit("a\0"),
         {"field 1"},
         {"The header of the file t.zd names no field, but its records hold up to 1 value. The "
          "field without a name was named \u201Cfield 1\u201D; you can rename it on the "
          "Settings page."}},
        {"said before the cut",
         header06("<w.field1>A\t0\t0|") + kSOH + lit("1\t2\0x\0y\tz\tw"),
         {"A", "field 2"},
         {"The header of the file t.zd names 1 field, but its records hold up to 2 values. The "
          "field without a name was named \u201Cfield 2\u201D; you can rename it on the "
          "Settings page.",
          cutShort}},
        {"version 0.5",
         v05head + lit("a\tb\tc\0"),
         {"Name", "field 2", "field 3"},
         {"The header of the file t.zd names 1 field, but its records hold up to 3 values. "
          "The 2 fields without a name were named \u201Cfield 2\u201D to \u201Cfield "
          "3\u201D; you can rename them on the Settings page."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeUi ui;
        auto o = openBytes(c.file);
        ASSERT_TRUE(o.r.ok);
        EXPECT_EQ(fieldNames(*o.db), c.fields);
        EXPECT_EQ(ui.messages, c.messages);
        // As in DamagedHeaders, each expected message reports damage.
        EXPECT_EQ(o.r.damaged, !c.messages.isEmpty());
    }
}

namespace {

// Five addresses of four fields with the Standard layout, as the writer writes them.
QByteArray addressesFile() {
    // Builds the base document in memory: four fields, five rows that makeRecord splits at tabs,
    // and a Standard layout, written with default window numbers. Each damage case below zeroes
    // bytes in a copy of these bytes.
    auto db = freshDb();
    for (const char* name : {"Name", "Street", "Town", "Phone"})
        db->addfield(0, QLatin1String(name), 0, false);
    for (const char* row : {"Ada\tMainstr. 1\tEssen\t0201-1", "Ben\tMainstr. 2\tDortmund\t0231-2",
                            "Cleo\tMainstr. 3\tBochum\t0234-3", "Dan\tMainstr. 4\tHagen\t02331-4",
                            "Eve\tMainstr. 5\tUnna\t02303-5"})
        db->makeRecord(QLatin1String(row), QStringLiteral("\t"));
    auto standard = std::make_shared<Layout>();
    standard->initStandard(db, {});
    standard->name = QStringLiteral("Standard");
    storage::LayoutList lay;
    lay.append(standard);
    return saveBytes(*db, lay, {});
}

// `count` NULs over the bytes from `skip` bytes after the first `at` on.
QByteArray zeroed(QByteArray bytes, const QByteArray& at, qsizetype skip, qsizetype count = 1) {
    // The marker must be present. The replacement keeps the length, so later offsets do not move;
    // bytes is taken by value, so every call works on its own copy. For example, zeroed(file,
    // "Dortmund", 2) turns it into "Do\0tmund".
    const qsizetype from = bytes.indexOf(at);
    EXPECT_GE(from, 0) << at.toStdString();
    bytes.replace(from + skip, count, QByteArray(count, '\0'));
    return bytes;
}

} // namespace

// A NUL that damage put into a document (a crash, a failing disk) cuts what
// it falls into. Whatever can be read is read, and each kind of damage is said
// once, naming the file and what was found.
TEST(DocumentRead, ZeroBytesOfDamageAreSaidAndTheRestIsRead) {
    const QByteArray file = addressesFile();
    const QStringList ada = {"Ada", "Mainstr. 1", "Essen", "0201-1"};
    const QStringList ben = {"Ben", "Mainstr. 2", "Dortmund", "0231-2"};
    const QStringList cleo = {"Cleo", "Mainstr. 3", "Bochum", "0234-3"};
    const QStringList dan = {"Dan", "Mainstr. 4", "Hagen", "02331-4"};
    const QStringList eve = {"Eve", "Mainstr. 5", "Unna", "02303-5"};
    // A record whose four values were all left empty.
    const QStringList none = {"", "", "", ""};
    const QList<QStringList> all = {ada, ben, cleo, dan, eve};
    QList<QStringList> emptyRun;
    // Sixteen NULs from "Mainstr. 3" on cover "Mainstr. 3\tBochu". The first NUL ends Cleo's
    // record and the next fifteen each make an empty record; "m\t0234-3" follows as its own
    // record. That is 1 + 15 + 1 = 17 short records, which the message gives as "record 3 and 16
    // others".
    for (int i = 0; i < 15; ++i)
        emptyRun << none;
    const QString damaged = "The file t.zd is damaged: ";
    struct Case {
        const char* what;
        QByteArray file;
        QList<QStringList> records;
        QStringList messages;
        QStringList layouts; // their names
    };
    // Traces: "Do\0tmund" splits Ben's row into 3 values and "tmund\t0231-2" into 2, so two
    // records are short. "023" plus four NULs ends Eve's row with four values and leaves four
    // empty records, 6 to 9. A zero inside a field name is named by its tag, and a zero that
    // breaks a tag is named by line. Two damaged lines are named by the first one plus a count. A
    // NUL inside a layout name reads as a space.
    const QList<Case> cases = {
        {"one byte of a value",
         zeroed(file, "Dortmund", 2),
         {ada, {"Ben", "Mainstr. 2", "Do", ""}, {"tmund", "0231-2", "", ""}, cleo, dan, eve},
         {damaged + "record 2 and 1 other hold fewer values than the document has fields. "
                    "Their missing values were left empty."},
         {"Standard"}},
        {"sixteen bytes of a record",
         zeroed(file, "Mainstr. 3", 0, 16),
         QList<QStringList>{ada, ben, {"Cleo", "", "", ""}} + emptyRun +
             QList<QStringList>{{"m", "0234-3", "", ""}, dan, eve},
         {damaged + "record 3 and 16 others hold fewer values than the document has fields. "
                    "Their missing values were left empty."},
         {"Standard"}},
        {"the end of the last record",
         zeroed(file, "02303-5", 3, 4),
         QList<QStringList>{ada, ben, cleo, dan, {"Eve", "Mainstr. 5", "Unna", "023"}} +
             QList<QStringList>{none, none, none, none},
         {damaged + "record 6 and 3 others hold fewer values than the document has fields. "
                    "Their missing values were left empty."},
         {"Standard"}},
        {"a field name in the header",
         zeroed(file, "<w.field2>Street", 12),
         all,
         {damaged + "its header holds a zero byte in <w.field2>."},
         {"Standard"}},
        {"a tag in the header: the fields end before it",
         zeroed(file, "<w.field3>", 4),
         all,
         {damaged + "its header holds a zero byte in line 18.",
          "The header of the file t.zd names 2 fields, but its records hold up to 4 values. The "
          "2 fields without a name were named \u201Cfield 3\u201D to \u201Cfield 4\u201D; you can "
          "rename them on the Settings page."},
         {"Standard"}},
        {"two lines of the header",
         zeroed(zeroed(file, "<w.top>", 0), "<w.field1>Name", 11, 2),
         all,
         {damaged + "its header holds zero bytes in line 2 and 1 other line."},
         {"Standard"}},
        {"a layout's name",
         zeroed(file, "Standard", 3),
         all,
         {damaged + "layout 1 (\u201CSta dard\u201D) could not be read whole."},
         {"Sta dard"}},
        {"an object of a layout",
         zeroed(file, "\t100\t20\t", 2),
         all,
         {damaged + "layout 1 (\u201CStandard\u201D) could not be read whole."},
         {"Standard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeUi ui;
        auto o = openBytes(c.file);
        ASSERT_TRUE(o.r.ok);
        EXPECT_EQ(rows(*o.db), c.records);
        EXPECT_EQ(ui.messages, c.messages);
        // Every case here must report damage, even those whose records all came back intact.
        EXPECT_TRUE(o.r.damaged);
        QStringList layouts;
        for (const auto& l : o.r.lay)
            layouts << l->name;
        EXPECT_EQ(layouts, c.layouts);
    }

    // The same in a version 0.5 file, whose rows hold one value per field too.
    testsupport::FakeUi ui;
    // "E\0e\t37\0" splits Eve's row into "E", with one value, and "e 37", so record 2 is short and
    // a fourth record appears.
    auto o = openBytes(zeroed(fixture("old05"), "Eve", 1));
    ASSERT_TRUE(o.r.ok);
    EXPECT_EQ(rows(*o.db),
              QList<QStringList>(
                  {{"Bob", "42"}, {"E", ""}, {"e", "37"}, {QString::fromUtf8("Ünal"), ""}}));
    EXPECT_EQ(ui.messages,
              QStringList{damaged + "record 2 holds fewer values than the document "
                                    "has fields. Its missing values were left empty."});
    EXPECT_TRUE(o.r.damaged);
}

// What the writer writes never reads as damaged: empty values anywhere, a
// record of empty values, a document without records, records of a document
// without fields (a bare NUL each) or of a single field left empty, layouts
// with and without objects, and the version 0.5 fixture.
TEST(DocumentRead, WhatTheWriterWritesIsNeverCalledDamaged) {
    struct Case {
        const char* what;
        QStringList fields;
        QList<QStringList> records;
        bool layouts = false;
    };
    // Records of a document without fields are written as bare NULs. They, and rows ending in
    // empty values, must not be mistaken for short or cut records.
    const QList<Case> cases = {
        {"empty values in the middle and at the end",
         {"A", "B", "C"},
         {{"", "b", ""}, {"a", "", ""}, {"", "", "c"}}},
        {"a record of empty values last", {"A", "B", "C"}, {{"a", "b", "c"}, {"", "", ""}}},
        {"no records", {"A", "B"}, {}},
        {"no fields and three records", {}, {{}, {}, {}}},
        {"no fields and no records", {}, {}},
        {"one field of empty values", {"A"}, {{""}, {"a"}, {""}}},
        {"layouts with and without objects", {"A", "B"}, {{"a", ""}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = freshDb();
        for (const QString& f : c.fields)
            db->addfield(0, f, 0, false);
        for (const QStringList& values : c.records)
            db->addRecord(newRecord(values));
        storage::LayoutList lay;
        // Standard gets objects from initStandard; the second layout from initEmpty, which the
        // case name describes as one without objects.
        if (c.layouts) {
            auto standard = std::make_shared<Layout>();
            standard->initStandard(db, {});
            auto empty = std::make_shared<Layout>();
            empty->initEmpty(db);
            lay.append(standard);
            lay.append(empty);
        }
        testsupport::FakeUi ui;
        auto o = openBytes(saveBytes(*db, lay, {}));
        ASSERT_TRUE(o.r.ok);
        // No damage, no message, and names, rows and layout count all survive the round trip.
        EXPECT_FALSE(o.r.damaged);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(" / ").toStdString();
        EXPECT_EQ(fieldNames(*o.db), c.fields);
        EXPECT_EQ(rows(*o.db), c.records);
        EXPECT_EQ(o.r.lay.count(), lay.count());
    }
    // Both fixtures must read as clean as well.
    for (const char* name : {"old05", "small06.zd"}) {
        SCOPED_TRACE(name);
        testsupport::FakeUi ui;
        auto o = openBytes(fixture(name));
        ASSERT_TRUE(o.r.ok);
        EXPECT_FALSE(o.r.damaged);
        EXPECT_TRUE(ui.messages.isEmpty());
    }
}

TEST(DocumentRead, FieldValuesAreCheckedNotTrusted) {
    testsupport::FakeUi ui;
    // Field lines are "name tab type tab pop". Expected: "OnlyName" without tabs gives type 0 and
    // pop false. Types 9 and -2 fall back to 0 while 3 is kept, and "1.9" reads as 1. Pop is true
    // for "2.5" and "-1" and false for "0", "x" and a missing value.
    auto o = openBytes(header06("<w.currLay>7|<w.top>1|<w.field1>OnlyName|<w.field2>T\t3\t2.5|"
                                "<w.field3>U\t9\t0|<w.field4>V\t-2\tx|<w.field5>W\t1.9\t-1|") +
                       kSOH);
    ASSERT_TRUE(o.r.ok);
    ASSERT_EQ(o.db->fieldName.count(), 5);
    const qint64 types[] = {0, 3, 0, 0, 1};
    const bool pops[] = {false, true, false, false, true};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(o.db->fieldType[k], types[k - 1]) << k;
        EXPECT_EQ(bool(o.db->fieldPop.raw()[size_t(k)]), pops[k - 1]) << k;
    }
    // A current layout that names no layout is kept for the window to check.
    EXPECT_EQ(o.r.window.currLay, 7);
    // No <w.layoutN> lines, so no layouts, whatever currLay says.
    EXPECT_EQ(o.r.lay.count(), 0);
}

TEST(DocumentRead, LayoutBandsAreClampedAndRepaired) {
    testsupport::FakeUi ui;
    // The layout line holds the layout's own values and then one object per NUL-separated part.
    // Both objects are type 2: the first has x -4 and names field 1; the second names field 9 in a
    // database of one field.
    const QString lay = QStringLiteral("L\t-5\t999999999\t-1\t-3\t0\t0\t") + QChar(0) +
                        QStringLiteral("2\t-4\t2\t100\t20\tF\t12\t \t1") + QChar(0) +
                        QStringLiteral("2\t1\t2\t100\t20\tF\t12\t \t9") + QChar(0);
    auto o = openBytes(header06("<w.field1>A\t0\t0|<w.layout1>" + lay + "|") + kSOH);
    ASSERT_EQ(o.r.lay.count(), 1);
    const Layout& l = *o.r.lay[1];
    // The negative heights and width come back as 0, and the huge detail height is held to
    // kMaxGeometry.
    EXPECT_EQ(l.headheight, 0);
    EXPECT_LE(l.detailheight, storage::kMaxGeometry);
    EXPECT_EQ(l.footheight, 0);
    EXPECT_EQ(l.width, 0);
    // The field object naming field 9 is gone, the other moved to x 0.
    ASSERT_EQ(l.lo.count(), 1);
    EXPECT_EQ(l.lo[1]->x, 0);
}

TEST(DocumentRead, ByteOrderMarksAndLongBodies) {
    testsupport::FakeUi ui;
    // A mark before the magic is dropped; one at the start of a value is the
    // value's own character.
    const QByteArray bom = "\xef\xbb\xbf";
    auto o = openBytes(bom + header06("<w.field1>A\t0\t0|") + kSOH + bom + lit("x\0"));
    ASSERT_TRUE(o.r.ok);
    // valueString is 1-based in the field; the BOM after SOH stays part of the first value.
    EXPECT_EQ(o.db->record[1]->valueString(1), QString(QChar(0xFEFF)) + "x");

    // Rows are read a block at a time: rows across the blocks' borders, and
    // one row longer than a block, come out whole.
    auto db = freshDb();
    db->addfield(0, "A", 0, false);
    db->addfield(0, "B", 0, false);
    QList<QStringList> expected;
    for (int i = 0; i < 4000; ++i) {
        QStringList row{QString::fromUtf8("Grüße %1 ").arg(i).repeated(1 + i % 13), QString()};
        if (i == 1234) row[1] = QString(400000, u'z');
        auto r = newRecord(row);
        db->addRecord(r);
        expected.append(row);
    }
    // Saved with no layouts and default window numbers, then reread; all 4000 rows must come back
    // equal and without messages.
    auto back = openBytes(saveBytes(*db, {}, {}));
    ASSERT_TRUE(back.r.ok);
    EXPECT_EQ(rows(*back.db), expected);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(DocumentRead, Encodings) {
    // "Zoë" in Mac Roman is 5A 6F 91; the same letters in UTF-8 need C3 AB.
    const QByteArray mac = header06("<w.field1>Name\t0\t0|") + kSOH + lit("Zo\x91\0");
    const QByteArray utf8 = header06("<w.field1>Name\t0\t0|") + kSOH + lit("Zo\xc3\xab\0");
    const QString zoe = QString::fromUtf8("Zoë");
    {
        testsupport::FakeUi ui;
        auto o = openBytes(utf8);
        // Valid UTF-8 is taken as UTF-8 without a message.
        EXPECT_FALSE(o.r.macRoman);
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_EQ(o.db->record[1]->valueString(1), zoe);
    }
    {
        // Invalid UTF-8 without Alt: read as Mac Roman, said as with Alt.
        testsupport::FakeUi ui;
        auto o = openBytes(mac);
        EXPECT_TRUE(o.r.macRoman);
        EXPECT_EQ(ui.messages, QStringList{"Opening file as 'MacRoman'"});
        EXPECT_EQ(o.db->record[1]->valueString(1), zoe);
    }
    {
        // With Alt, valid UTF-8 is taken as Mac Roman all the same.
        testsupport::FakeUi ui;
        auto o = openBytes(utf8, "t.zd", true);
        EXPECT_TRUE(o.r.macRoman);
        EXPECT_EQ(ui.messages, QStringList{"Opening file as 'MacRoman'"});
        // With Alt each of the two UTF-8 bytes becomes its own Mac Roman character, so the value
        // gets two letters where the UTF-8 read had one.
        EXPECT_EQ(o.db->record[1]->valueString(1), QString::fromUtf8("Zo√´"));
    }
}

// A UTF-8 document with a damaged byte, or cut inside a character, stays
// UTF-8: only the bad bytes are replaced and the message says how many. Only
// bytes with not one valid UTF-8 letter are Mac Roman.
TEST(DocumentRead, DamagedUtf8StaysUtf8AndOnlyTheBadBytesAreReplaced) {
    // Singular form, used by each case that has exactly one bad byte.
    const QString replaced1 = QString::fromUtf8(
        "In the file t.zd, 1 byte that is not UTF-8 was replaced with \u201C\uFFFD\u201D; the "
        "rest was read as UTF-8.");
    const QString fffd(QChar(0xFFFD));
    // Several literals are split, for example "\xFF" "byte", because the letter after a \x escape
    // would otherwise be read as another hex digit. In "cut inside a character" the lone lead byte
    // sits in the unread last row, yet it is still counted as replaced. In "three bad bytes", the
    // two-byte "\xE2\x82" gives one replacement per byte. Bad bytes in field names and values
    // share one total.
    struct Case {
        const char* what;
        QByteArray file;
        bool macRoman;
        QStringList names;
        QStringList values; // field 1 of each record
        QStringList messages;
    } cases[] = {
        {"one bad byte",
         header06("<w.field1>Name\t0\t0|") + kSOH +
             lit("M\xC3\xBCller\0Bad\xFF"
                 "byte\0Zo\xC3\xAB\0"),
         false,
         {"Name"},
         {QString::fromUtf8("Müller"), "Bad" + fffd + "byte", QString::fromUtf8("Zoë")},
         {replaced1}},
        {"a bad byte in a field name",
         lit("ZeDa0.6\r<w.field1>Na\xFFme\t0\t0\r") + kSOH + lit("Zo\xC3\xAB\0"),
         false,
         {"Na" + fffd + "me"},
         {QString::fromUtf8("Zoë")},
         {replaced1}},
        {"cut inside a character",
         header06("<w.field1>Name\t0\t0|") + kSOH + lit("M\xC3\xBCller\0Zo\xC3"),
         false,
         {"Name"},
         {QString::fromUtf8("Müller")},
         {replaced1,
          "The file t.zd ends inside a record; it may have been cut short. 1 record was read."}},
        {"three bad bytes",
         header06("<w.field1>Name\t0\t0|") + kSOH + lit("\xE2\x82\0\xC3\xA9\xFF\0"),
         false,
         {"Name"},
         {fffd + fffd, QString::fromUtf8("é") + fffd},
         {QString::fromUtf8("In the file t.zd, 3 bytes that are not UTF-8 were replaced with "
                            "\u201C\uFFFD\u201D; the rest was read as UTF-8.")}},
        {"Mac Roman: high bytes and no UTF-8 letter",
         header06("<w.field1>Name\t0\t0|") + kSOH + lit("Zo\x91\0M\x9Fller\0"),
         true,
         {"Name"},
         {QString::fromUtf8("Zoë"), QString::fromUtf8("Müller")},
         {"Opening file as 'MacRoman'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeUi ui;
        auto o = openBytes(c.file);
        ASSERT_TRUE(o.r.ok);
        EXPECT_EQ(o.r.macRoman, c.macRoman);
        EXPECT_EQ(fieldNames(*o.db), c.names);
        ASSERT_EQ(o.db->record.count(), c.values.size());
        for (qsizetype i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(o.db->record[i + 1]->valueString(1), c.values[i]);
        EXPECT_EQ(ui.messages, c.messages);
        // Saved, the good letters stay what they were.
        const QByteArray saved = saveBytes(*o.db, o.r.lay, o.r.window);
        EXPECT_TRUE(saved.isValidUtf8());
        auto again = openBytes(saved);
        EXPECT_EQ(rows(*again.db), rows(*o.db));
    }
}

// A byte-order mark before the magic is skipped; one that begins a field name
// or a value is that text's first character and stays through a save.
TEST(DocumentRead, ByteOrderMarksInNamesAndValuesAreKept) {
    const QString bom(QChar(0xFEFF));
    testsupport::FakeUi ui;
    // "\xEF\xBB\xBF" "first" is split because 'f' would extend the hex escape. Only the first BOM,
    // before the magic, is dropped; the rest belong to the name and values they begin.
    const QByteArray file = "\xEF\xBB\xBF" +
                            header06("<w.field1>\xEF\xBB\xBFName\t0\t0|<w.field2>Other\t0\t0|") +
                            kSOH +
                            lit("\xEF\xBB\xBF"
                                "first\t\xEF\xBB\xBFsecond\0plain\t\xEF\xBB\xBF\0");
    auto o = openBytes(file);
    ASSERT_TRUE(o.r.ok);
    EXPECT_EQ(o.r.version, 6);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(fieldNames(*o.db), QStringList({bom + "Name", "Other"}));
    EXPECT_EQ(rows(*o.db), QList<QStringList>({{bom + "first", bom + "second"}, {"plain", bom}}));
    // The name check keeps a leading BOM instead of stripping it.
    EXPECT_EQ(storage::safeFieldName(bom + "Name"), bom + "Name");

    const QByteArray saved = saveBytes(*o.db, o.r.lay, o.r.window);
    EXPECT_TRUE(saved.startsWith("ZeDa0.6\r"));
    EXPECT_TRUE(saved.contains("<w.field1>\xEF\xBB\xBFName\t"));
    auto again = openBytes(saved);
    EXPECT_EQ(fieldNames(*again.db), fieldNames(*o.db));
    EXPECT_EQ(rows(*again.db), rows(*o.db));
    // The exports keep it too.
    EXPECT_TRUE(saveBytes(*o.db, {}, {}, 1, false, true).startsWith("\xEF\xBB\xBFName\tOther\n"));
    EXPECT_TRUE(saveBytes(*o.db, {}, {}, 2, false, true).contains("<td>\xEF\xBB\xBFName</td>"));
}

// A folder, a missing file: the message names the file and the system's reason.
TEST(DocumentRead, FilesThatCannotBeReadSayWhy) {
    QTemporaryDir dir;
    // A folder named like a document, to be refused with its own reason rather than the system's.
    QDir(dir.path()).mkdir("Folder.zd");
    struct Case {
        QString path, reason;
    } cases[] = {
        {dir.filePath("nothing.zd"), "No such file or directory"},
        {dir.filePath("Folder.zd"), "It is a folder."},
        {dir.filePath("no/such/folder.zd"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        auto db = freshDb();
        // readDocumentFile returns its messages and never shows them itself; the message joins the
        // full path with the reason.
        const ReadResult r = storage::readDocumentFile(c.path, db, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages,
                  QStringList{"The file " + c.path + " could not be read: " + c.reason});
        // A file that cannot be read leaves the database without fields.
        EXPECT_EQ(db->fieldName.count(), 0);
    }
}

TEST(DocumentRead, FileReaderTakesMacRomanAsAChoice) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Mac.zd");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(header06("<w.field1>N\t0\t0|") + kSOH + lit("\xc3\xa9\0"));
    f.close();
    testsupport::FakeUi ui;
    auto db = freshDb();
    // Passing true forces Mac Roman even though the bytes are valid UTF-8.
    const ReadResult r = storage::readDocumentFile(path, db, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.messages, QStringList{"Opening file as 'MacRoman'"});
    // The database takes the file name without its folder.
    EXPECT_EQ(db->dbname, "Mac.zd");
    EXPECT_EQ(db->record[1]->valueString(1), QString::fromUtf8("√©"));

    auto db2 = freshDb();
    const ReadResult missing = storage::readDocumentFile(dir.filePath("nothing.zd"), db2, false);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.messages, QStringList{"The file " + dir.filePath("nothing.zd") +
                                            " could not be read: No such file or directory"});
    // Messages were returned but none was shown, since nothing here replays them.
    EXPECT_TRUE(ui.messages.isEmpty());

    // The same bytes through the file reader and from memory give the same database.
    auto db3 = freshDb();
    // Without the Alt choice the same bytes read as UTF-8.
    ASSERT_TRUE(storage::readDocumentFile(path, db3, false).ok);
    EXPECT_EQ(db3->record[1]->valueString(1), QString::fromUtf8("é"));
}

// getValue finds the tag in any letter case, only at the start of the text or of a line, and
// returns the text up to CR. A missing tag returns empty silently. An empty value, or no CR after
// it, returns empty and shows the endmarker message directly, since no openBytes replays here.
// "<w.field10>" does not match "<w.field1>", and CR LF yields "4" without the LF.
TEST(GetValue, LookupRules) {
    struct Case {
        QString text, tag, value;
        bool message;
    };
    const QList<Case> cases = {
        {"ZeDa0.6\r<w.top>12\r", "<w.top>", "12", false},
        {"ZeDa0.6\r<W.Top>12\r", "<w.top>", "12", false},
        {"ZeDa0.6\r<w.left>1\r", "<w.top>", "", false},
        {"ZeDa0.6\r<w.top>\r", "<w.top>", "", true},
        {"ZeDa0.6\r<w.top>12", "<w.top>", "", true},
        {"ZeDa0.6\r<w.field1>a<w.top>9\r<w.top>3\r", "<w.top>", "3", false},
        {"<w.top>7\r", "<w.top>", "7", false},
        {"ZeDa0.6\r<w.field10>J\r<w.field1>A\r", "<w.field1>", "A", false},
        {"x\r\n<w.top>4\r\n", "<w.top>", "4", false},
    };
    for (const Case& c : cases) {
        testsupport::FakeUi ui;
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Globals::getValue(c.text, c.tag), c.value);
        EXPECT_EQ(ui.messages.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(ui.messages[0], "ERROR: No endmarker found for " + c.tag + "!");
        }
    }
}

// ---------------------------------------------------------------- writing

namespace {

// Name is type 0 with pop off; Age is type 1 with pop on. makeRecord splits at tabs, so "Jürg\t"
// gives an empty Age.
ZelvobaseRef twoFieldDb() {
    auto db = freshDb();
    db->addfield(0, "Name", 0, false);
    db->addfield(0, "Age", 1, true);
    db->makeRecord("Ann\t31", "\t");
    db->makeRecord(QString::fromUtf8("Jürg\t"), "\t");
    db->makeRecord("Bo\t7", "\t");
    return db;
}

storage::WindowNumbers numbers() {
    storage::WindowNumbers w;
    w.window = {10, 20, 600, 440};
    w.currLay = 2;
    w.input = {1, 2, 3, 4};
    // A negative layouter top, which ExactBytes shows the writer puts out unchanged as "-5".
    w.layouter = {-5, 6, 7, 8};
    w.columnWidths = "100,50";
    return w;
}

// Values keep CR and LF, while a tab becomes two spaces and NUL and SOH are removed, so a value
// can never end a record or the body early.
TEST(SafeValue, TabNulAndSohAreReplacedAsImportDoes) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"plain", "plain"},
        {"a\tb", "a  b"},
        {QString("a") + QChar(0) + "b" + QChar(1) + "c", "abc"},
        {"line\nbreak\rkept", "line\nbreak\rkept"},
        {"\t", "  "},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storage::safeValue(c.in), c.out) << c.in.toStdString();
}

} // namespace

TEST(DocumentWrite, ExactBytes) {
    auto db = twoFieldDb();
    // Header order: main window, current layout, input, layouter, column widths, then one line per
    // field with pop written as 0 or 1. Then SOH and tab-joined rows, each ended by NUL. Without
    // layouts no layout line is written.
    const QByteArray expected = QByteArray("ZeDa0.6\r<w.top>10\r<w.left>20\r<w.width>600\r"
                                           "<w.height>440\r<w.currLay>2\r<wInput.top>1\r"
                                           "<wInput.left>2\r<wInput.width>3\r<wInput.height>4\r"
                                           "<wLayouter.top>-5\r<wLayouter.left>6\r"
                                           "<wLayouter.width>7\r<wLayouter.height>8\r"
                                           "<w.LiBoWidths>100,50\r<w.field1>Name\t0\t0\r"
                                           "<w.field2>Age\t1\t1\r\1") +
                                lit("Ann\t31\0J\xc3\xbcrg\t\0Bo\t7\0");
    EXPECT_EQ(saveBytes(*db, {}, numbers()), expected);
}

TEST(DocumentWrite, RecordChoiceAndFieldNameRow) {
    auto db = twoFieldDb();
    // Sorted display with everything shown: display order.
    db->sel.clear();
    for (qint64 s : {3, 1, 2})
        db->sel.append(s);
    QByteArray body = saveBytes(*db, {}, {});
    EXPECT_TRUE(body.endsWith(lit("\1Bo\t7\0Ann\t31\0J\xc3\xbcrg\t\0")));

    // One hidden: all in storage order.
    db->sel.clear();
    // With one record hidden, saving the document still writes all records, in storage order.
    for (qint64 s : {3, 1})
        db->sel.append(s);
    body = saveBytes(*db, {}, {});
    EXPECT_TRUE(body.endsWith(lit("\1Ann\t31\0J\xc3\xbcrg\t\0Bo\t7\0")));

    // Selection only writes the shown set, after the name row when asked for.
    body = saveBytes(*db, {}, {}, 0, true, true);
    EXPECT_TRUE(body.endsWith(lit("\1Name\tAge\0Bo\t7\0Ann\t31\0")));
}

TEST(DocumentWrite, RecordsWrittenNeverRepeatOrGoMissing) {
    auto db = freshDb();
    for (int i = 1; i <= 4; ++i)
        db->makeRecord(QString::number(i), "\t");
    // Tab text, one record per line, shows which records were written in which order.
    auto written = [&](std::initializer_list<qint64> shown, bool selectionOnly) {
        db->sel.clear();
        for (qint64 v : shown)
            db->sel.append(v);
        return saveBytes(*db, {}, {}, storage::ModeTabText, selectionOnly);
    };
    const QByteArray storageOrder = "1\n2\n3\n4\n";
    EXPECT_EQ(written({4, 3, 2, 1}, false), "4\n3\n2\n1\n");
    // Display order is used only when sel holds each record exactly once. Duplicates, numbers
    // outside 1..4 such as 9 or 0, or an empty list all fall back to storage order.
    EXPECT_EQ(written({1, 1, 3, 4}, false), storageOrder); // as many entries, not all records
    EXPECT_EQ(written({2, 9, 3, 4}, false), storageOrder);
    EXPECT_EQ(written({2, 0, 3, 4}, false), storageOrder);
    EXPECT_EQ(written({}, false), storageOrder);
    // Selection only keeps the first occurrence of each valid entry in display order, dropping the
    // repeated 4 and the entries 7 and -1.
    EXPECT_EQ(written({4, 2, 4, 7, -1}, true), "4\n2\n");
}

TEST(DocumentWrite, NoFieldsWritesBareNuls) {
    auto db = freshDb();
    for (int i = 0; i < 3; ++i)
        db->record.append(newRecord()), db->sel.append(i + 1);
    EXPECT_TRUE(saveBytes(*db, {}, {}).endsWith(lit("\1\0\0\0")));
}

TEST(DocumentWrite, SeparatorsInsideTextAreReplaced) {
    auto db = freshDb();
    // The header is made of CR-ended lines and the body is SOH-separated, so both separators and
    // NUL must not survive in names, widths or layout names.
    db->addfield(0, QStringLiteral("Ta\tb\rC") + QChar(0) + QChar(1) + "d", 0, false);
    db->addfield(0, "Plain", 0, false);
    auto r = newRecord();
    r->init(*db);
    r->setValue(1, QStringLiteral("x\ty") + QChar(0) + "z" + QChar(1) + "\rw");
    r->setValue(2, "ok");
    db->addRecord(r);
    storage::WindowNumbers w;
    w.columnWidths = QStringLiteral("1\r2") + QChar(1) + "3";
    auto l = std::make_shared<Layout>();
    l->base = db;
    l->name = "lay\routh";
    storage::LayoutList lay;
    lay.append(l);

    testsupport::FakeUi ui;
    const QByteArray bytes = saveBytes(*db, lay, w);
    // The only SOH left is the one between header and body.
    EXPECT_EQ(bytes.count('\1'), 1);
    EXPECT_TRUE(bytes.contains("<w.LiBoWidths>1 23\r"));
    auto o = openBytes(bytes);
    ASSERT_TRUE(o.r.ok);
    EXPECT_TRUE(ui.messages.isEmpty());
    // In the field name the tab became two spaces, CR a space, and NUL and SOH vanished:
    // "Ta\tb\rC\0\1d" gives "Ta  b Cd". The value keeps its CR, because body values end at NUL.
    EXPECT_EQ(fieldNames(*o.db), QStringList({"Ta  b Cd", "Plain"}));
    EXPECT_EQ(rows(*o.db), QList<QStringList>({{"x  yz\rw", "ok"}}));
    EXPECT_EQ(o.r.window.columnWidths, "1 23");
    ASSERT_EQ(o.r.lay.count(), 1);
    EXPECT_EQ(o.r.lay[1]->name, "lay outh");
}

TEST(DocumentWrite, RandomDatabasesComeBackIdentical) {
    // A fixed seed makes every run draw the same databases, so a failing round repeats.
    QRandomGenerator rng(20240315);
    // The alphabet has no tab, NUL or SOH, so nothing is replaced on save and rows must come back
    // exactly; it does include CR, LF, quotes, angle brackets and non-Latin letters.
    const QString alphabet = QString::fromUtf8("abcXYZ019 äöüßéñ€中文Ωœ\r\n,;\"'<>&\\");
    auto text = [&](int maxLen) {
        QString s;
        const int len = rng.bounded(maxLen + 1);
        for (int i = 0; i < len; ++i)
            s += alphabet.at(rng.bounded(alphabet.size()));
        return s;
    };
    testsupport::FakeUi ui;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        auto db = freshDb();
        // Every fifth round may draw up to 60 fields, the rest up to 8.
        const int fields = 1 + rng.bounded(round % 5 == 0 ? 60 : 8);
        for (int k = 1; k <= fields; ++k) {
            QString name = text(12);
            // A CR in a header line would end the name, so names drop it, and an empty name
            // becomes "f".
            name.remove(u'\r');
            if (name.isEmpty()) name = "f";
            db->addfield(0, name, rng.bounded(4), rng.bounded(2) == 1);
        }
        const int records = rng.bounded(40);
        for (int i = 0; i < records; ++i) {
            auto r = newRecord();
            r->init(*db);
            for (int k = 1; k <= fields; ++k)
                r->setValue(k, rng.bounded(4) == 0 ? QString() : text(20));
            db->addRecord(r);
        }
        storage::WindowNumbers w;
        w.window = {qint64(rng.bounded(900)), qint64(rng.bounded(900)), 600, 440};
        w.currLay = rng.bounded(3);
        w.input = {1, 2, 300, 400};
        w.layouter = {5, 6, 700, 800};
        w.columnWidths = "10,20,30";

        const QByteArray bytes = saveBytes(*db, {}, w);
        auto o = openBytes(bytes);
        ASSERT_TRUE(o.r.ok);
        EXPECT_FALSE(o.r.damaged);
        EXPECT_EQ(fieldNames(*o.db), fieldNames(*db));
        EXPECT_EQ(o.db->fieldType, db->fieldType);
        EXPECT_EQ(o.db->fieldPop, db->fieldPop);
        EXPECT_EQ(rows(*o.db), rows(*db));
        EXPECT_EQ(o.r.window.window.top, w.window.top);
        EXPECT_EQ(o.r.window.currLay, w.currLay);
        EXPECT_EQ(o.r.window.layouter.height, 800);
        EXPECT_EQ(o.r.window.columnWidths, w.columnWidths);
        // And a second save gives the same bytes again.
        EXPECT_EQ(saveBytes(*o.db, o.r.lay, o.r.window), bytes);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(DocumentWrite, SafeFileReplacesOnlyOnSuccess) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Doc.zd");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents that are longer");
    }
    QString error;
    // The writer callback returns whether it succeeded; the old, longer contents are replaced
    // entirely, not overwritten in part.
    EXPECT_TRUE(storage::writeFileSafely(
        path, [](QIODevice& d) { return d.write("new") == 3; }, &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new");
    f.close();

    // A folder that does not exist: reported, nothing written.
    EXPECT_FALSE(storage::writeFileSafely(
        dir.filePath("missing/Doc.zd"), [](QIODevice& d) { return d.write("x") == 1; }, &error));
    EXPECT_FALSE(error.isEmpty());

    // A write that fails midway leaves the old file whole.
    EXPECT_FALSE(storage::writeFileSafely(path, [](QIODevice& d) {
        d.write("partial");
        return false;
    }));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Doc.zd"});
}

TEST(TextCodec, MacRomanTableMatchesQt) {
    QByteArray high;
    for (int b = 0; b < 256; ++b)
        high.append(char(b));
    // All 256 byte values through Qt's codec and through the table decoder, compared byte by byte.
    const QString viaQt = storage::decodeMacRoman(high);
    const QString viaTable = storage::detail::decodeMacRomanTable(high);
    ASSERT_EQ(viaTable.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // 0xDB is the euro sign since Mac OS 8.5, the currency sign before.
        if (b == 0xDB && viaQt.at(b) == QChar(0x00A4)) continue;
        EXPECT_EQ(viaQt.at(b), viaTable.at(b)) << "byte " << b;
    }
    EXPECT_EQ(viaTable.at(0x8A), QChar(0x00E4));
    // Encoding the 256 decoded characters gives back all 256 bytes, so the table maps bytes and
    // characters one to one.
    EXPECT_EQ(storage::detail::encodeMacRomanTable(viaTable), high);
    EXPECT_EQ(storage::encodeMacRoman(QString::fromUtf8("Zoë")), QByteArray("Zo\x91"));
}
