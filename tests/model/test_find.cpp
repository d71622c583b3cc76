/*
 * Checks the model's find and filter operations through a fake UI. zd_search judges up to two
 * conditions joined by a joiner, each a 1-based field number, a comparator and an operand.
 * zd_filter looks for a text in every value, and zd_searchRecord matches a template record. After
 * each run, sel lists the shown record numbers, the current record is 1 when something is shown
 * and 0 otherwise, and no highlights remain. Errors surface as messages and beeps recorded by the
 * fake UI, and TextFinder's substring search is compared against QString::contains.
 */
#include "model/values.h"
#include "modelfixture.h"

#include <random>

using namespace modeltest;

namespace {

class FindTest : public ModelTest {};

// One field of the given type code holding value, and whether op with operand picks that record.
struct Condition {
    qint64 type;
    const char* value;
    const char* op;
    const char* operand;
    bool met;
};

// Each condition judged through a find over a one-record database.
TEST_F(FindTest, ConditionsPerFieldType) {
    // Type 0 compares text without regard to case and takes comparator names in any case. Type 1
    // reads the leading number, so empty or unreadable text counts as 0 and 12 kg as 12. Type 2
    // reads dates: an unreadable or empty value equals an empty operand and is not later than a
    // real date. Type 3 takes yes, true and 1 as yes and no, false and 0 as no, while an empty
    // value is neither.
    const Condition cases[] = {
        {0, "Smith", "=", "smith", true},
        {0, "SMITH", "=", "smith", true},
        {0, "Smith", "#", "smith", false},
        {0, "Smyth", "#", "smith", true},
        {0, "apple", "<=", "Banana", true},
        {0, "banana", "<=", "Banana", true},
        {0, "cherry", "<=", "Banana", false},
        {0, "cherry", ">=", "Banana", true},
        {0, "xAby", "contains", "ab", true},
        {0, "xAby", "Contains", "ba", false},
        {0, "xAby", "does not contain", "AB", false},
        {0, "xyz", "DOES NOT CONTAIN", "ab", true},
        {0, "xyz", "contains", "", true},
        {1, "10", ">=", "9", true},
        {1, "9.5", ">=", "9", true},
        {1, "8.99", ">=", "9", false},
        {1, "", "=", "0", true},
        {1, "abc", "=", "0", true},
        {1, "12 kg", "=", "12", true},
        {1, "12 kg", "#", "12", false},
        {1, "-3", "<=", "-2.5", true},
        {1, "1e3", "=", "1000", true},
        {2, "3/5/2024", "=", "03/05/24", true},
        {2, "3/5/2024", "#", "3/6/2024", true},
        {2, "3/5/2024", "<=", "3/6/2024", true},
        {2, "3/5/2024", ">=", "3/6/2024", false},
        {2, "", "<=", "1/1/2000", true},
        {2, "nonsense", "=", "", true},
        {2, "1/1/2000", "=", "", false},
        {3, "yes", "=", "Yes", true},
        {3, "TRUE", "=", "Yes", true},
        {3, "1", "=", "true", true},
        {3, "no", "=", "No", true},
        {3, "False", "=", "No", true},
        {3, "0", "=", "no", true},
        {3, "no", "=", "Yes", false},
        {3, "", "=", "Yes", false},
        {3, "", "=", "No", false},
        {3, "maybe", "=", "maybe", false},
    };
    for (const Condition& c : cases) {
        auto db = makeDb({{"f", c.type}});
        add(*db, {c.value});
        // An empty joiner leaves the second condition out.
        db->zd_search(1, c.op, c.operand, "", 0, "", "");
        // With one record, a shown set of one means the condition held.
        EXPECT_EQ(db->sel.count() == 1, c.met)
            << c.type << " '" << c.value << "' " << c.op << " '" << c.operand << "'";
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(FindTest, InvalidComparatorsSayOopsOncePerFind) {
    struct Bad {
        qint64 type;
        const char* op;
    };
    // Yes/no fields allow only =, numbers refuse contains, dates refuse does not contain, ~ is no
    // comparator and 7 is no field type.
    const Bad cases[] = {{3, "#"}, {3, "<="}, {1, "contains"}, {2, "does not contain"},
                         {3, "contains"}, {0, "~"}, {7, "="}};
    for (const Bad& b : cases) {
        ui.messages.clear();
        auto db = makeDb({{"f", b.type}});
        // Three records but one message: the comparator is rejected once for the whole find, not
        // per record.
        for (const char* v : {"yes", "1", "x"}) add(*db, {v});
        db->zd_search(1, b.op, "1", "", 0, "", "");
        EXPECT_EQ(ui.messages, QStringList{"Oops..."}) << b.type << " " << b.op;
        EXPECT_TRUE(db->sel.isEmpty());
        EXPECT_EQ(db->CrGet(), 0);
    }
}

TEST_F(FindTest, JoinersDecideWhichConditionsCount) {
    auto db = makeDb({{"name", 0}, {"n", 1}});
    add(*db, {"Anna", "5"});
    add(*db, {"Ben", "15"});
    add(*db, {"Anne", "20"});
    add(*db, {"Carl", "1"});

    // With an empty joiner the second comparator, though bogus, is never checked, so no message
    // appears.
    db->zd_search(1, "contains", "ann", "", 2, "bogus", "");
    EXPECT_EQ(shown(*db), (std::vector<qint64>{1, 3}));
    EXPECT_TRUE(ui.messages.isEmpty()); // the second condition is never looked at

    // Joiner names match in any case; of the two names containing ann, only Anne has n of at least
    // 10.
    db->zd_search(1, "contains", "ann", "and", 2, ">=", "10");
    EXPECT_EQ(shown(*db), std::vector<qint64>{3});

    db->zd_search(2, ">=", "15", "Or", 1, "=", "carl");
    EXPECT_EQ(shown(*db), (std::vector<qint64>{2, 3, 4}));
    // After a find that shows something the current record is 1, the first shown row.
    EXPECT_EQ(db->CrGet(), 1);

    // A comparator invalid for its field type fails the whole find, even though the first
    // condition alone would match.
    db->zd_search(1, "contains", "ann", "And", 2, "contains", "1");
    EXPECT_EQ(ui.messages, QStringList{"Oops..."});
    EXPECT_TRUE(db->sel.isEmpty());

    ui.messages.clear();
    // An unknown joiner also fails the find, empties the shown set and sets the current record to
    // 0.
    db->zd_search(1, "contains", "ann", "Xor", 2, ">=", "10");
    EXPECT_EQ(ui.messages, QStringList{"Oops..."});
    EXPECT_TRUE(db->sel.isEmpty());
    EXPECT_EQ(db->CrGet(), 0);
}

TEST_F(FindTest, FindOnAnEmptyDatabaseSaysNothing) {
    auto db = makeDb({{"f", 3}});
    db->CrSet(0);
    // With no records nothing is judged, so the invalid comparator and joiner cause no message.
    db->zd_search(1, "#", "x", "Xor", 1, "contains", "y");
    db->zd_filter("x");
    EXPECT_TRUE(db->sel.isEmpty());
    EXPECT_EQ(db->CrGet(), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(FindTest, FindAndFilterRebuildTheShownSetAndClearHighlights) {
    auto db = makeDb({{"a", 0}, {"b", 0}, {"c", 0}});
    add(*db, {"one", "two", "xAby"});
    add(*db, {"ab", "AB", "aB"});
    add(*db, {"none", "", ""});
    db->sel.clear();
    // Only record 3 is shown before the filter, yet the filter searches every record, not just the
    // shown ones.
    db->sel.append(3); // record 1 and 2 hidden, order changed
    for (const RecordRef& r : db->record) r->doselect();

    db->zd_filter("ab");
    // Record 2 matches in all three fields but appears once, and record 3, though shown before, is
    // dropped.
    EXPECT_EQ(shown(*db), (std::vector<qint64>{1, 2})); // record 2 listed once
    EXPECT_EQ(db->CrGet(), 1);
    EXPECT_EQ(db->zd_selected(), 0);

    db->record[3]->doselect();
    // An empty filter text shows nothing rather than everything.
    db->zd_filter("");
    EXPECT_TRUE(db->sel.isEmpty());
    EXPECT_EQ(db->CrGet(), 0);
    EXPECT_EQ(db->zd_selected(), 0);

    db->record[3]->doselect();
    db->zd_search(1, "#", "zzz", "", 0, "", "");
    // A find that every record passes shows them all in storage order, clears the highlight set
    // just before, and leaves values as they were.
    EXPECT_EQ(shown(*db), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(db->zd_selected(), 0);
    EXPECT_EQ(db->record[1]->valueString(3), "xAby");
}

TEST_F(FindTest, SearchRecordMatchesATemplate) {
    auto db = makeDb({{"a", 0}, {"b", 0}});
    add(*db, {"Anna", "Berlin"});
    add(*db, {"Ben", "Bern"});
    add(*db, {"Hanna", "Rome"});
    Record t;
    t.init(*db);
    t.setValue(1, "ann");
    t.setValue(2, "ber");
    // In mode 1 a record is shown when any template value is found, case ignored, in the same
    // field: Ben has ber in Bern, Hanna has ann. In mode 2 every non-empty template value must be
    // found, which only Anna/Berlin meets.
    db->zd_searchRecord(t, 1);
    EXPECT_EQ(shown(*db), (std::vector<qint64>{1, 2, 3}));
    db->zd_searchRecord(t, 2);
    EXPECT_EQ(shown(*db), std::vector<qint64>{1});
    EXPECT_EQ(db->CrGet(), 1);

    Record empty;
    empty.init(*db);
    // A template without values shows nothing and says nothing.
    db->zd_searchRecord(empty, 1);
    EXPECT_TRUE(db->sel.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());

    // Mode 3 is refused with a message and one beep, and leaves nothing shown.
    db->zd_searchRecord(t, 3);
    EXPECT_TRUE(db->sel.isEmpty());
    EXPECT_EQ(db->CrGet(), 0);
    EXPECT_EQ(ui.messages, QStringList{"Error: wrong mode in search."});
    EXPECT_EQ(ui.beeps, 1);
}

// The ASCII shortcut of the substring search answers as Qt does.
TEST(TextFinder, AgreesWithQtContains) {
    // Besides ASCII letters of both cases, blank, dot and digit, four characters beyond ASCII are
    // mixed in.
    const QString alphabet = QString("abkKsSeErR .1") + QChar(0x212A) + QChar(0x17F) + QChar(0xE4) +
                             QChar(0xC4);
    std::mt19937 rnd(11);
    auto randomText = [&](int maxLen) {
        QString s;
        // Lengths run from 0 to maxLen, so empty needles and empty texts occur.
        const int len = int(rnd() % (maxLen + 1));
        for (int k = 0; k < len; ++k) s += alphabet[qsizetype(rnd() % alphabet.size())];
        return s;
    };
    for (int i = 0; i < 600; ++i) {
        const QString needle = randomText(3);
        const zvalues::TextFinder finder(needle);
        for (int j = 0; j < 40; ++j) {
            const QString text = randomText(20);
            const bool expected = text.contains(needle, Qt::CaseInsensitive);
            ASSERT_EQ(finder.foundIn(text), expected)
                << "'" << needle.toStdString() << "' in '" << text.toStdString() << "'";
            // The same text as a record keeps it, one byte per character.
            const Record r(QStringList{text});
            // A Record may keep the text one byte per character; the finder must answer the same
            // for that form as for the QString.
            ASSERT_EQ(finder.foundIn(r.value(1)), expected)
                << "'" << needle.toStdString() << "' in '" << text.toStdString() << "' kept as "
                << (r.isLatin1() ? "Latin-1" : "UTF-16");
        }
    }
}

// Enough records for the find to run in pieces on several threads: the
// same records as judged one by one, in storage order, highlights cleared.
TEST_F(FindTest, ManyRecordsFindTheSameAsOneByOne) {
    LocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    std::mt19937 rnd(3);
    const QStringList towns = {"Bern", "Oslo", "Gera", "Perth", "er", ""};
    auto db = makeDb({{"town", 0}, {"amount", 1}});
    // Amounts run from -10 to 4989, so about half pass >= 2500.
    for (int i = 0; i < 30000; ++i)
        add(*db, {towns[rnd() % towns.size()], QString::number(int(rnd() % 5000) - 10)});
    // Every seventh record is highlighted so the check below can see the find clear them.
    for (qint64 i = 1; i <= db->record.count(); i += 7)
        db->record[i]->doselect();
    for (const char* joiner : {"And", "Or", ""}) {
        db->zd_search(1, "contains", "ER", joiner, 2, ">=", "2500");
        std::vector<qint64> expected;
        for (qint64 i = 1; i <= db->record.count(); ++i) {
            const bool a = db->record[i]->valueString(1).contains("er", Qt::CaseInsensitive);
            const bool b = db->record[i]->valueString(2).toDouble() >= 2500;
            const QString j = joiner;
            // An empty joiner keeps only the first condition.
            if (j == "And" ? a && b : j == "Or" ? a || b : a) expected.push_back(i);
        }
        EXPECT_EQ(std::vector<qint64>(db->sel.begin(), db->sel.end()), expected) << joiner;
        EXPECT_EQ(db->CrGet(), expected.empty() ? 0 : 1);
        EXPECT_EQ(db->zd_selected(), 0);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

} // namespace
