/*
 * Runs each shownset command against a ten-record database and checks the shown names, the
 * highlighted names and the current row afterwards. The helpers write the shown set and the
 * highlight flags directly, so every case starts from a known state before the command from the
 * case table runs. A randomized test compares deleteHighlightedShown with record-by-record
 * deletion through deleteRecord. The remaining tests cover empty databases, round trips between
 * hide, show and invert, and duplicating a record inside a found subset.
 */
#include "modelfixture.h"

#include "model/shownset.h"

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

QString nameOf(const Zelvobase& db, qint64 recordNumber) {
    // Record numbers and value indexes are 1-based, and value 1 is the name field.
    return db.record[recordNumber]->valueString(1);
}

// The names of the shown records, in display order.
QStringList shownNames(const Zelvobase& db) {
    QStringList out;
    // Walks db.sel in its own order, so names come out in display order, not storage order.
    for (qint64 s : db.sel)
        out << nameOf(db, s);
    return out;
}

// The names of all highlighted records, in storage order.
QStringList highlighted(const Zelvobase& db) {
    QStringList out;
    for (qint64 i = 1; i <= db.record.count(); ++i)
        if (db.record[i]->sel()) out << nameOf(db, i);
    return out;
}

void setShown(Zelvobase& db, std::initializer_list<qint64> numbers) {
    db.sel.clear();
    for (qint64 n : numbers)
        db.sel.append(n);
}

void highlight(Zelvobase& db, std::initializer_list<qint64> numbers) {
    for (qint64 n : numbers)
        db.record[n]->doselect();
}

class ShownSetTest : public ModelTest {};

// Each case: records shown (numbers, in order), highlighted records, current
// row; the command; then the names shown, the names highlighted, the current row.
TEST_F(ShownSetTest, CommandsOnTheShownSet) {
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
    // showAll lists all ten records in storage order and keeps their highlights. hideSelection
    // drops the shown highlighted records together with their highlights but leaves a hidden r8
    // lit. invertSelection toggles only shown records: shown {5,2,3} with {2,9} lit gives {3,5,9}.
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
        auto db = tenRecords();
        setShown(*db, c.shown);
        highlight(*db, c.lit);
        // The current row is set before the command; each case expects it either kept (invert) or
        // reset to 0.
        db->CrSet(c.cr);
        c.command(*db);
        EXPECT_EQ(shownNames(*db), c.expectShown) << c.name;
        EXPECT_EQ(highlighted(*db), c.expectLit) << c.name;
        EXPECT_EQ(db->CrGet(), c.expectCr) << c.name;
        // None of these commands adds or deletes records.
        EXPECT_EQ(db->record.count(), 10) << c.name;
    }
}

TEST_F(ShownSetTest, ShowAllWithoutRecordsShowsNothing) {
    auto db = makeDb({{"a", 0}});
    shownset::showAll(*db);
    EXPECT_EQ(db->sel.count(), 0);
}

TEST_F(ShownSetTest, InvertTwiceRestoresTheHighlights) {
    auto db = tenRecords();
    setShown(*db, {1, 2, 3, 4});
    highlight(*db, {2, 4, 6});
    db->CrSet(2);
    shownset::invertSelection(*db);
    // Each invert toggles only records 1 to 4, so doing it twice restores r2 and r4, and r6, which
    // is never shown, stays lit.
    shownset::invertSelection(*db);
    EXPECT_EQ(highlighted(*db), (QStringList{"r2", "r4", "r6"}));
    EXPECT_EQ(db->CrGet(), 2);
}

TEST_F(ShownSetTest, HiddenRecordsComeBackWithShowAllNotHighlighted) {
    auto db = tenRecords();
    highlight(*db, {2, 3});
    shownset::hideSelection(*db);
    // Eight remain, so all ten were shown after tenRecords, and the two highlighted records were
    // hidden.
    EXPECT_EQ(db->sel.count(), 8);
    shownset::showAll(*db);
    EXPECT_EQ(db->sel.count(), 10);
    // Hiding cleared their highlights, so showAll brings them back unlit.
    EXPECT_TRUE(highlighted(*db).isEmpty());
}

// Deleting in one pass must equal deleting one by one from the last shown
// position to the first, on random shown subsets and highlights that include
// records outside the shown set.
TEST_F(ShownSetTest, DeleteMatchesOneByOneDeletion) {
    std::mt19937 rnd(13);
    for (int round = 0; round < 40; ++round) {
        auto fast = makeDb({{"name", 0}});
        auto slow = makeDb({{"name", 0}});
        const int n = 1 + int(rnd() % 60);
        for (int i = 1; i <= n; ++i) {
            add(*fast, {QStringLiteral("r%1").arg(i)});
            add(*slow, {QStringLiteral("r%1").arg(i)});
        }
        // The copied generator state gives both databases the same shown subset; rnd then goes on
        // to pick identical highlights for both.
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

        const QList<qint64> before = shownset::highlightedShown(*fast);
        const qint64 gone = shownset::deleteHighlightedShown(*fast);
        for (qint64 p = slow->sel.count(); p >= 1; --p)
            if (slow->record[slow->sel[p]]->sel()) slow->deleteRecord(slow->sel[p]);
        // The reference resets the current row, matching the 0 expected from the one-pass delete.
        slow->CrSet(0);

        // Only highlighted records that are shown count; highlighted hidden records are neither
        // counted nor deleted.
        EXPECT_EQ(gone, before.size()) << round;
        ASSERT_EQ(fast->record.count(), slow->record.count()) << round;
        EXPECT_EQ(shownNames(*fast), shownNames(*slow)) << round;
        EXPECT_EQ(highlighted(*fast), highlighted(*slow)) << round;
        EXPECT_EQ(fast->CrGet(), 0);
        for (qint64 i = 1; i <= fast->record.count(); ++i)
            EXPECT_EQ(nameOf(*fast, i), nameOf(*slow, i)) << round;
    }
    // The whole randomized run must not produce a single user message.
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ShownSetTest, DeleteWithOnlyHiddenRecordsHighlightedDeletesNothing) {
    auto db = tenRecords();
    setShown(*db, {1, 2});
    highlight(*db, {5});
    // Record 5 is lit but not in shown set {1,2}, so the list is empty and nothing is deleted.
    EXPECT_TRUE(shownset::highlightedShown(*db).isEmpty());
    EXPECT_EQ(shownset::deleteHighlightedShown(*db), 0);
    EXPECT_EQ(db->record.count(), 10);
}

TEST_F(ShownSetTest, HideThenShowSelectionKeepsTheHiddenAway) {
    auto db = tenRecords();
    highlight(*db, {2, 4});
    shownset::hideSelection(*db);
    shownset::selectionOnly(*db);
    // Hiding cleared the highlights of r2 and r4, so selectionOnly finds nothing lit and shows
    // nothing.
    EXPECT_EQ(db->sel.count(), 0);
    shownset::showAll(*db);
    EXPECT_EQ(db->sel.count(), 10);
    EXPECT_TRUE(highlighted(*db).isEmpty());
}

TEST_F(ShownSetTest, DuplicateInAFoundSubset) {
    auto db = tenRecords();
    setShown(*db, {2, 5, 7});
    highlight(*db, {5, 7, 9});
    db->CrSet(2);
    // Shown position 2 in {2,5,7} is record 5; its copy becomes record 11 and is appended at shown
    // position 4, which duplicateAt returns and makes the current row.
    EXPECT_EQ(shownset::duplicateAt(*db, db->CrGet()), 4);
    ASSERT_EQ(db->record.count(), 11);
    EXPECT_EQ(shownNames(*db), (QStringList{"r2", "r5", "r7", "r5"}));
    // 5 % 3 = 2, so the copy carries r5's second field.
    EXPECT_EQ(db->record[11]->valueString(2), "2");
    // The copy alone among the shown records is highlighted; r9 is not shown.
    EXPECT_EQ(highlighted(*db), (QStringList{"r9", "r5"}));
    EXPECT_TRUE(db->record[11]->sel());
    EXPECT_EQ(db->CrGet(), 4);
}

TEST_F(ShownSetTest, DuplicateRefusesAPositionOutsideTheShownSet) {
    // 0 and -1 fall before the three shown positions, and 4 and 9 fall after them; each gives 0
    // and leaves both the records and the shown set unchanged.
    for (qint64 p : {0, -1, 4, 9}) {
        auto db = tenRecords();
        setShown(*db, {2, 5, 7});
        EXPECT_EQ(shownset::duplicateAt(*db, p), 0) << p;
        EXPECT_EQ(db->record.count(), 10) << p;
        EXPECT_EQ(db->sel.count(), 3) << p;
    }
}

} // namespace
