/*
 * Checks the shown-set commands and the command-input helpers against a ten-record fixture whose
 * field 1 holds the names r1 to r10 and whose field 2 holds the record number modulo 3. Records
 * are numbered from 1. db.sel lists the shown record numbers in display order, each record's own
 * sel() flag is its highlight, and the current row is a position in that list, with 0 for none.
 * Each test sets the state directly through setShown, highlight and CrSet, runs one command, and
 * then compares names rather than numbers, so that renumbering after a deletion shows up. The
 * command-input tests cover comparator lists, sort presets, applying a sort, reading a serial
 * start and cleaning entered text.
 */
#include "modelfixture.h"

#include "model/commandinput.h"
#include "model/shownset_ops.h"

#include <random>

using namespace modeltest;

namespace {

// Ten records named r1 .. r10 in field 1, with a number in field 2.
ZelvobaseRef tenRecords() {
    auto db = makeDb({{"name", 0}, {"n", 1}});
    for (int i = 1; i <= 10; ++i)
        add(*db, {QStringLiteral("r%1").arg(i), QString::number(i % 3)});
    return db;
}

// The value is turned into an owned QString, so the result stays valid after the record changes.
QString nameOf(const Zelvobase& db, qint64 recordNumber) {
    return QStringView(db.record[recordNumber]->value(1)).toString();
}

// The names of the shown records, in display order.
QStringList shownNames(const Zelvobase& db) {
    QStringList out;
    for (qint64 s : db.sel)
        out << nameOf(db, s);
    return out;
}

// The names of all highlighted records, in storage order.
QStringList highlighted(const Zelvobase& db) {
    // Every stored record is checked, shown or not, so highlights on hidden records are listed
    // too.
    QStringList out;
    for (qint64 i = 1; i <= db.record.count(); ++i)
        if (db.record[i]->sel()) out << nameOf(db, i);
    return out;
}

void setShown(Zelvobase& db, std::initializer_list<qint64> numbers) {
    // Replaces the whole shown set. The numbers may come in any order and need not cover every
    // record.
    db.sel.clear();
    for (qint64 n : numbers)
        db.sel.append(n);
}

void highlight(Zelvobase& db, std::initializer_list<qint64> numbers) {
    // Only adds highlights, and earlier ones stay. Each number must be an existing record.
    for (qint64 n : numbers)
        db.record[n]->doselect();
}

class ShownSetTest : public ModelTest {};

// Each case: records shown (numbers, in order), highlighted records, current
// row; the command; then the names shown, the names highlighted, the current row.
TEST_F(ShownSetTest, CommandsOnTheShownSet) {
    // The lists hold record numbers, cr is a display position, and the expected lists hold names,
    // highlights in storage order.
    struct Case {
        const char* name;
        std::initializer_list<qint64> shown;
        std::initializer_list<qint64> lit;
        qint64 cr;
        void (*command)(Zelvobase&);
        QStringList expectShown;
        QStringList expectLit;
        qint64 expectCr;
    };
    const QStringList all{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"};
    // In the third case r1 leaves the shown set and loses its highlight, while the hidden r8 keeps
    // its own, so only r8 stays lit. In the first invert case the shown r5, r2 and r3 flip to lit,
    // unlit and lit, and the hidden r9 is untouched, which gives r3, r5, r9 in storage order. Show
    // all lists all ten in storage order and keeps the highlights but clears the current row.
    const Case cases[] = {
        {"show all after a sorted subset",
         {9, 2, 5},
         {2, 7},
         2,
         shownset::showAll,
         all,
         {"r2", "r7"},
         0},
        {"hide positions 2 and 3 of five",
         {1, 2, 3, 4, 5},
         {2, 3},
         1,
         shownset::hideSelection,
         {"r1", "r4", "r5"},
         {},
         0},
        {"hide keeps highlights outside the shown set",
         {4, 1, 3},
         {1, 8},
         0,
         shownset::hideSelection,
         {"r4", "r3"},
         {"r8"},
         0},
        {"hide with every shown record highlighted",
         {3, 1},
         {1, 3},
         2,
         shownset::hideSelection,
         {},
         {},
         0},
        {"hide with nothing highlighted clears the current row",
         {3, 1, 2},
         {},
         2,
         shownset::hideSelection,
         {"r3", "r1", "r2"},
         {},
         0},
        {"invert toggles only shown records and keeps the current row",
         {5, 2, 3},
         {2, 9},
         3,
         shownset::invertSelection,
         {"r5", "r2", "r3"},
         {"r3", "r5", "r9"},
         3},
        {"invert with nothing shown", {}, {4}, 0, shownset::invertSelection, {}, {"r4"}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh database, so no highlight or shown set carries over from the
        // previous one.
        auto db = tenRecords();
        setShown(*db, c.shown);
        highlight(*db, c.lit);
        db->CrSet(c.cr);
        c.command(*db);
        EXPECT_EQ(shownNames(*db), c.expectShown) << c.name;
        EXPECT_EQ(highlighted(*db), c.expectLit) << c.name;
        EXPECT_EQ(db->CrGet(), c.expectCr) << c.name;
        // None of these commands adds or removes records: hiding only drops entries from the shown
        // set.
        EXPECT_EQ(db->record.count(), 10) << c.name;
    }
}

TEST_F(ShownSetTest, ShowAllWithoutRecordsShowsNothing) {
    auto db = makeDb({{"a", 0}});
    // With one field and no records, showAll must give an empty shown set.
    shownset::showAll(*db);
    EXPECT_EQ(db->sel.count(), 0);
}

TEST_F(ShownSetTest, InvertTwiceRestoresTheHighlights) {
    auto db = tenRecords();
    setShown(*db, {1, 2, 3, 4});
    highlight(*db, {2, 4, 6});
    db->CrSet(2);
    // The first invert lights r1 and r3 and clears r2 and r4. r6 is hidden, so it is untouched;
    // the second invert restores the start.
    shownset::invertSelection(*db);
    shownset::invertSelection(*db);
    EXPECT_EQ(highlighted(*db), (QStringList{"r2", "r4", "r6"}));
    EXPECT_EQ(db->CrGet(), 2);
}

TEST_F(ShownSetTest, HiddenRecordsComeBackWithShowAllNotHighlighted) {
    auto db = tenRecords();
    highlight(*db, {2, 3});
    // All ten records are shown, so hiding the two lit ones leaves eight. Hiding cleared their
    // highlight, so after showAll nothing is lit.
    shownset::hideSelection(*db);
    EXPECT_EQ(db->sel.count(), 8);
    shownset::showAll(*db);
    EXPECT_EQ(db->sel.count(), 10);
    EXPECT_TRUE(highlighted(*db).isEmpty());
}

// Deleting in one pass must equal deleting one by one from the last shown
// position to the first, on random shown subsets and highlights that include
// records outside the shown set.
TEST_F(ShownSetTest, DeleteMatchesOneByOneDeletion) {
    // The seed is fixed, so a failing round repeats.
    std::mt19937 rnd(13);
    for (int round = 0; round < 40; ++round) {
        auto fast = makeDb({{"name", 0}});
        auto slow = makeDb({{"name", 0}});
        const int n = 1 + int(rnd() % 60);
        for (int i = 1; i <= n; ++i) {
            add(*fast, {QStringLiteral("r%1").arg(i)});
            add(*slow, {QStringLiteral("r%1").arg(i)});
        }
        // The generator is copied so that both databases get the same shown subset. The later
        // draws for highlights come from rnd alone and are applied to both databases alike.
        std::mt19937 copy = rnd;
        showRandomSubset(*fast, rnd, 3);
        showRandomSubset(*slow, copy, 3);
        for (int i = 1; i <= n; ++i) {
            if (rnd() % 2 == 0) continue;
            fast->record[i]->doselect();
            slow->record[i]->doselect();
        }
        fast->CrSet(1);
        slow->CrSet(1);

        // Taken before deleting: the count returned must equal the number of shown records that
        // were highlighted.
        const QList<qint64> before = shownset::highlightedShown(*fast);
        const qint64 gone = shownset::deleteHighlightedShown(*fast);
        // Walking from the last position to the first means that removing the entry at p never
        // shifts the positions still to be visited.
        for (qint64 p = slow->sel.count(); p >= 1; --p)
            if (slow->record[slow->sel[p]]->sel()) slow->deleteRecord(slow->sel[p]);
        // The one-pass delete leaves no current row, so the reference is set the same way before
        // the two are compared.
        slow->CrSet(0);

        EXPECT_EQ(gone, before.size()) << round;
        ASSERT_EQ(fast->record.count(), slow->record.count()) << round;
        EXPECT_EQ(shownNames(*fast), shownNames(*slow)) << round;
        EXPECT_EQ(highlighted(*fast), highlighted(*slow)) << round;
        EXPECT_EQ(fast->CrGet(), 0);
        for (qint64 i = 1; i <= fast->record.count(); ++i)
            EXPECT_EQ(nameOf(*fast, i), nameOf(*slow, i)) << round;
    }
    // No round may produce a message on the fixture's UI.
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ShownSetTest, DeleteWithOnlyHiddenRecordsHighlightedDeletesNothing) {
    auto db = tenRecords();
    setShown(*db, {1, 2});
    highlight(*db, {5});
    // r5 is lit but hidden, so no shown record is highlighted and nothing is deleted.
    EXPECT_TRUE(shownset::highlightedShown(*db).isEmpty());
    EXPECT_EQ(shownset::deleteHighlightedShown(*db), 0);
    EXPECT_EQ(db->record.count(), 10);
}

TEST_F(ShownSetTest, DuplicateInAFoundSubset) {
    auto db = tenRecords();
    setShown(*db, {2, 5, 7});
    highlight(*db, {5, 7, 9});
    // Current row 2 is the shown r5. Its copy becomes record 11 and joins the end of the shown set
    // as position 4.
    db->CrSet(2);
    EXPECT_EQ(shownset::duplicateAt(*db, db->CrGet()), 4);
    ASSERT_EQ(db->record.count(), 11);
    EXPECT_EQ(shownNames(*db), (QStringList{"r2", "r5", "r7", "r5"}));
    // Field 2 of the copy is 5 % 3 = 2, taken from r5.
    EXPECT_EQ(QStringView(db->record[11]->value(2)).toString(), "2");
    // The copy alone among the shown records is highlighted; r9 is not shown.
    EXPECT_EQ(highlighted(*db), (QStringList{"r9", "r5"}));
    EXPECT_TRUE(db->record[11]->sel());
    EXPECT_EQ(db->CrGet(), 4);
}

TEST_F(ShownSetTest, DuplicateRefusesAPositionOutsideTheShownSet) {
    // Only positions 1 to 3 are valid here. Zero, negatives and positions past the shown count
    // return 0 and change nothing.
    for (qint64 p : {0, -1, 4, 9}) {
        auto db = tenRecords();
        setShown(*db, {2, 5, 7});
        EXPECT_EQ(shownset::duplicateAt(*db, p), 0) << p;
        EXPECT_EQ(db->record.count(), 10) << p;
        EXPECT_EQ(db->sel.count(), 3) << p;
    }
}

class CommandInputTest : public ModelTest {};

TEST_F(CommandInputTest, ComparatorsByFieldType) {
    const QStringList text{"=", "#", "<=", ">=", "contains", "does not contain"};
    const QStringList ordered{"=", "#", "<=", ">="};
    // The index is the field type: type 0 gets the six text comparators, types 1 and 2 the four
    // ordered ones, type 3 only equality, and other types none.
    EXPECT_EQ(commandinput::comparatorsFor(0), text);
    EXPECT_EQ(commandinput::comparatorsFor(1), ordered);
    EXPECT_EQ(commandinput::comparatorsFor(2), ordered);
    EXPECT_EQ(commandinput::comparatorsFor(3), QStringList{"="});
    EXPECT_TRUE(commandinput::comparatorsFor(4).isEmpty());
    EXPECT_TRUE(commandinput::comparatorsFor(-1).isEmpty());
    // For type 3 the flag alone decides between Yes and No, and the text is ignored. Type 2 passes
    // the text on unchanged, spaces and dots included.
    EXPECT_EQ(commandinput::conditionValue(3, true, "x"), "Yes");
    EXPECT_EQ(commandinput::conditionValue(3, false, "x"), "No");
    EXPECT_EQ(commandinput::conditionValue(2, true, " 1.2. "), " 1.2. ");
}

TEST_F(CommandInputTest, SortPresets) {
    struct Case {
        const char* name;
        int fields;
        std::initializer_list<qint64> stored; // empty: no sort confirmed yet
        qint64 heading;
        // The rows are 0-based field indices, with -1 for an empty row.
        std::array<int, 3> rows;
    };
    // Stored keys 4, 2, 1 become rows 3, 1, 0. A heading column h replaces the first row with h -
    // 1, so heading 3 on first use gives 2, 1, 2, and heading 5 with stored keys gives 4, 1, 0. A
    // stored 0, or a key past the field count such as 5 of 3 fields, gives -1. Default rows past
    // the field count are -1 too.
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
    for (const Case& c : cases) {
        auto db = makeDb({});
        for (int f = 1; f <= c.fields; ++f)
            db->addfield(0, QStringLiteral("f%1").arg(f), 0, false);
        for (qint64 k : c.stored)
            db->sortorder.append(k);
        // Heading 0 stands for no heading column.
        EXPECT_EQ(commandinput::sortPresetRows(*db, c.heading), c.rows) << c.name;
    }
}

TEST_F(CommandInputTest, ApplySortStoresKeysAndKeepsTiesInOrder) {
    auto db = tenRecords(); // field 2 holds i % 3
    // By field 2 alone: equal keys keep their storage order, also descending.
    commandinput::applySort(*db, {1, -1, -1}, false);
    EXPECT_EQ(shownNames(*db),
              (QStringList{"r2", "r5", "r8", "r1", "r4", "r7", "r10", "r3", "r6", "r9"}));
    EXPECT_FALSE(db->sortAscending);
    // Rows are stored as field numbers row + 1, and -1 is stored as 0, so 1, -1, 0 become 2, 0, 1.
    // Within each group of field 2, the names in field 1 compare as text, so r10 comes before r4.
    commandinput::applySort(*db, {1, -1, 0}, true);
    ASSERT_EQ(db->sortorder.count(), 3);
    EXPECT_EQ(db->sortorder[1], 2);
    EXPECT_EQ(db->sortorder[2], 0);
    EXPECT_EQ(db->sortorder[3], 1);
    EXPECT_TRUE(db->sortAscending);
    EXPECT_EQ(shownNames(*db),
              (QStringList{"r3", "r6", "r9", "r1", "r10", "r4", "r7", "r2", "r5", "r8"}));
    // Applying a sort clears the current row.
    EXPECT_EQ(db->CrGet(), 0);
}

TEST_F(CommandInputTest, SerialStartTexts) {
    using S = commandinput::SerialStart;
    struct Case {
        const char* locale;
        const char* text;
        qint64 count;
        S::Status status;
        qint64 first;
    };
    // The text is read in the given locale, so de_DE takes a decimal comma. Fractions drop toward
    // zero: 2.9 gives 2 and -1.5 gives -1. Empty text, trailing letters and nan are NotANumber,
    // while inf and anything outside qint64 is StartOutOfRange. EndOutOfRange comes when first +
    // count - 1 overflows: the largest qint64 works for one number but not for two. A count of 0
    // still gives Ok.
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
        // first is only meaningful when the status is Ok.
        if (c.status == S::Ok) EXPECT_EQ(got.first, c.first) << c.locale << " " << c.text;
    }
}

TEST_F(CommandInputTest, TextEnteringTheDatabaseLosesTheFileSeparators) {
    const QString raw = QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c") + QChar(1) +
                        QStringLiteral("d\re\nf");
    // valueText turns a tab into two spaces and drops NUL and character 1, keeping CR and LF.
    // fieldNameText also turns CR into a space but keeps LF.
    EXPECT_EQ(commandinput::valueText(raw), QStringLiteral("a  bcd\re\nf"));
    EXPECT_EQ(commandinput::fieldNameText(raw), QStringLiteral("a  bcd e\nf"));
    EXPECT_EQ(commandinput::valueText("plain"), "plain");
}

} // namespace
