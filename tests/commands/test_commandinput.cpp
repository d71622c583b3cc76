// What the Database dialogs hand to the model: comparators, condition values,
// sort presets and keys, serial number starts and cleaned text.

#include "commands/commandinput.h"
#include "commands/recordcommands.h"
#include "storage/document.h"
#include "tests/model/modelfixture.h"

using namespace modeltest;

namespace {

// Field 1 of each shown record, in display order.
QStringList shownNames(const Zelvobase& db) {
    QStringList out;
    for (qint64 s : db.sel)
        out << db.record[s]->valueString(1);
    return out;
}

// Ten records named r1 .. r10 in field 1, with a number in field 2.
ZelvobaseRef tenRecords() {
    // Field n holds i % 3, so records r3, r6 and r9 hold 0, r1, r4, r7 and r10 hold 1, and r2, r5
    // and r8 hold 2.
    auto db = makeDb({{"name", 0}, {"n", 1}});
    for (int i = 1; i <= 10; ++i)
        add(*db, {QStringLiteral("r%1").arg(i), QString::number(i % 3)});
    return db;
}

class CommandInputTest : public ModelTest {};

// Type 0 gets six comparators, types 1 and 2 the four ordered ones, type 3 only "=", and type 4 or
// -1 none. For type 3 the condition value comes from the flag alone; the text passes through
// unchanged, spaces included.
TEST_F(CommandInputTest, ComparatorsByFieldType) {
    const QStringList text{"=", "#", "<=", ">=", "contains", "does not contain"};
    const QStringList ordered{"=", "#", "<=", ">="};
    EXPECT_EQ(commandinput::comparatorsFor(0), text);
    EXPECT_EQ(commandinput::comparatorsFor(1), ordered);
    EXPECT_EQ(commandinput::comparatorsFor(2), ordered);
    EXPECT_EQ(commandinput::comparatorsFor(3), QStringList{"="});
    EXPECT_TRUE(commandinput::comparatorsFor(4).isEmpty());
    EXPECT_TRUE(commandinput::comparatorsFor(-1).isEmpty());
    EXPECT_EQ(commandinput::conditionValue(3, true, "x"), "Yes");
    EXPECT_EQ(commandinput::conditionValue(3, false, "x"), "No");
    EXPECT_EQ(commandinput::conditionValue(2, true, " 1.2. "), " 1.2. ");
}

// rows holds the preset index for each of the three dialog rows, or -1 for none. Stored keys {4,
// 2, 1} give {3, 1, 0}. A stored 0 ends the keys, a stored key past the field count gives -1, and
// a heading column of 5 takes the first row as 4.
TEST_F(CommandInputTest, SortPresets) {
    struct Case {
        const char* name;
        int fields;
        std::initializer_list<qint64> stored; // empty: no sort confirmed yet
        qint64 heading;
        std::array<int, 3> rows;
    };
    const Case cases[] = {
        {"first use", 5, {}, 0, {0, 1, 2}},
        {"stored keys", 5, {4, 2, 1}, 0, {3, 1, 0}},
        {"heading column 2 on first use", 5, {}, 3, {2, 1, 2}},
        {"heading with stored keys", 5, {4, 2, 1}, 5, {4, 1, 0}},
        {"under three fields", 2, {}, 0, {0, 1, -1}},
        {"no fields", 0, {}, 0, {-1, -1, -1}},
        {"a stored key of 0", 5, {3, 0, 0}, 0, {2, -1, -1}},
        {"a key field since deleted", 3, {5, 1, 3}, 0, {-1, 0, 2}},
    };
    // Each case builds a database with c.fields text fields and appends the stored keys to
    // sortorder.
    for (const Case& c : cases) {
        auto db = makeDb({});
        for (int f = 1; f <= c.fields; ++f)
            db->addfield(0, QStringLiteral("f%1").arg(f), 0, false);
        for (qint64 k : c.stored)
            db->sortorder.append(k);
        EXPECT_EQ(commandinput::sortPresetRows(*db, c.heading), c.rows) << c.name;
    }
}

TEST_F(CommandInputTest, SortStoresKeysAndKeepsTiesInOrder) {
    Document doc;
    doc.setBase(tenRecords()); // field 2 holds i % 3
    const ZelvobaseRef& db = doc.base();
    // sortKeys turns row indices into field numbers: index + 1, with -1 becoming 0.
    EXPECT_EQ(commandinput::sortKeys({1, -1, 0}), (std::array<qint64, 3>{2, 0, 1}));
    // By field 2 alone: equal keys keep their storage order, also descending.
    EXPECT_TRUE(recordcommands::sort(doc, commandinput::sortKeys({1, -1, -1}), false));
    EXPECT_EQ(shownNames(*db),
              (QStringList{"r2", "r5", "r8", "r1", "r4", "r7", "r10", "r3", "r6", "r9"}));
    EXPECT_FALSE(db->sortAscending);
    // Ascending by n, then by name as text. Among the 1s this puts r10 before r4.
    EXPECT_TRUE(recordcommands::sort(doc, commandinput::sortKeys({1, -1, 0}), true));
    ASSERT_EQ(db->sortorder.count(), 3);
    EXPECT_EQ(db->sortorder[1], 2);
    EXPECT_EQ(db->sortorder[2], 0);
    EXPECT_EQ(db->sortorder[3], 1);
    EXPECT_TRUE(db->sortAscending);
    EXPECT_EQ(shownNames(*db),
              (QStringList{"r3", "r6", "r9", "r1", "r10", "r4", "r7", "r2", "r5", "r8"}));
    EXPECT_EQ(db->CrGet(), 0);
}

// The start is read in the given locale and cut toward zero, so "2.9" gives 2 and "-1.5" gives -1.
// Empty, garbage and nan are NotANumber, and inf or 1e30 is StartOutOfRange. EndOutOfRange means
// start + count - 1 passes the qint64 maximum: the maximum with count 1 is Ok, but with count 2 it
// is not.
TEST_F(CommandInputTest, SerialStartTexts) {
    using S = commandinput::SerialStart;
    struct Case {
        const char* locale;
        const char* text;
        qint64 count;
        S::Status status;
        qint64 first;
    };
    const Case cases[] = {
        {"en_US", "1", 5, S::Ok, 1},
        {"en_US", "-2", 4, S::Ok, -2},
        {"en_US", "2.9", 3, S::Ok, 2},
        {"en_US", "-1.5", 3, S::Ok, -1},
        {"de_DE", "2,9", 3, S::Ok, 2},
        {"de_DE", "-2", 3, S::Ok, -2},
        {"en_US", "", 3, S::NotANumber, 0},
        {"de_DE", "", 3, S::NotANumber, 0},
        {"en_US", "abc", 3, S::NotANumber, 0},
        {"en_US", "12abc", 3, S::NotANumber, 0},
        {"en_US", "nan", 3, S::NotANumber, 0},
        {"de_DE", "nan", 3, S::NotANumber, 0},
        {"en_US", "inf", 3, S::StartOutOfRange, 0},
        {"en_US", "1e30", 3, S::StartOutOfRange, 0},
        {"de_DE", "1e30", 3, S::StartOutOfRange, 0},
        {"en_US", "-1e30", 3, S::StartOutOfRange, 0},
        {"en_US", "9223372036854775807", 1, S::Ok, 9223372036854775807LL},
        {"en_US", "9223372036854775807", 2, S::EndOutOfRange, 0},
        {"de_DE", "9223372036854775806", 2, S::Ok, 9223372036854775806LL},
        {"en_US", "-9223372036854775808", 2, S::Ok, std::numeric_limits<qint64>::min()},
        {"en_US", "9223372036854775808", 1, S::StartOutOfRange, 0},
        {"en_US", "5", 0, S::Ok, 5},
    };
    for (const Case& c : cases) {
        const S got = commandinput::serialStart(QString::fromUtf8(c.text), c.count,
                                                QLocale(QString::fromUtf8(c.locale)));
        EXPECT_EQ(got.status, c.status) << c.locale << " " << c.text << " x" << c.count;
        // A start is checked only for Ok cases.
        if (c.status == S::Ok) {
            EXPECT_EQ(got.first, c.first) << c.locale << " " << c.text;
        }
    }
}

// The raw text holds a tab, characters 0 and 1, a carriage return and a newline. safeValue widens
// the tab to two spaces, drops 0 and 1, and keeps the line breaks; fieldNameText also turns the
// carriage return into a space.
TEST_F(CommandInputTest, TextEnteringTheDatabaseLosesTheFileSeparators) {
    const QString raw = QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c") + QChar(1) +
                        QStringLiteral("d\re\nf");
    EXPECT_EQ(storage::safeValue(raw), QStringLiteral("a  bcd\re\nf"));
    EXPECT_EQ(commandinput::fieldNameText(raw), QStringLiteral("a  bcd e\nf"));
    EXPECT_EQ(storage::safeValue("plain"), "plain");
}

} // namespace
