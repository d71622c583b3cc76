/*
 * Checks the core database type. Fields live in one-based lists of names, types and pop flags,
 * records are lists of string values with a highlight flag, db.sel is the shown set of record
 * numbers in display order, and the current row is a position bounded by the record count. Field
 * edits must move each record's values along with the field lists, and record deletion must
 * renumber the shown set and the current row. The text form joins values with tabs and ends each
 * record with NUL. Record edits are checked against a plain QStringList, and one-pass operations
 * (deleteRecords, movefield) against chains of single steps, with errors counted through the
 * fixture's UI messages and beeps.
 */
#include "modelfixture.h"

#include <functional>
#include <random>

using namespace modeltest;

namespace {

class ZelvobaseTest : public ModelTest {};

TEST_F(ZelvobaseTest, NewDatabaseAfterInit) {
    Zelvobase db;
    EXPECT_EQ(db.dbname, "");
    // init sets the defaults: no fields or records, a tab between values, NUL after each record,
    // ascending sort.
    db.init();
    EXPECT_EQ(db.fieldName.count(), 0);
    EXPECT_EQ(db.record.count(), 0);
    EXPECT_EQ(db.sel.count(), 0);
    EXPECT_EQ(db.sortorder.count(), 0);
    EXPECT_EQ(db.CrGet(), 0);
    EXPECT_EQ(db.dbname, "Untitled.zd");
    EXPECT_EQ(db.fieldDelim, QString(QChar(9)));
    EXPECT_EQ(db.recDelim, QString(QChar(0)));
    EXPECT_TRUE(db.sortAscending);
}

TEST_F(ZelvobaseTest, AddfieldAppendsOutsideTheFieldsAndInsertsInside) {
    // Any position outside 1 to 3 appends the new field as field 4.
    for (qint64 pos : {0, -1, 4, 99}) {
        auto db = makeDb({{"a", 0}, {"b", 1}, {"c", 2}});
        add(*db, {"1", "2", "3"});
        // The new field's type and pop flag are stored, and the existing record gains an empty
        // value for it.
        db->addfield(pos, "new", 3, true);
        EXPECT_EQ(db->fieldName.count(), 4) << pos;
        EXPECT_EQ(db->fieldName[4], "new");
        EXPECT_EQ(db->fieldType[4], 3);
        EXPECT_TRUE(db->fieldPop[4]);
        EXPECT_EQ(db->record[1]->count(), 4);
        EXPECT_EQ(db->record[1]->valueString(4), "");
    }
    auto db = makeDb({{"a", 0}, {"b", 1}, {"c", 2}});
    add(*db, {"1", "2", "3"});
    db->CrSet(1);
    // Position 1 inserts before the first field and shifts the values right. The raw lists keep an
    // unused slot 0, which is why they begin with an empty name and type 0. The shown set and the
    // current row stay.
    db->addfield(1, "first", 2, false);
    EXPECT_EQ(db->fieldName.raw(), (std::vector<QString>{"", "first", "a", "b", "c"}));
    EXPECT_EQ(db->fieldType.raw(), (std::vector<qint64>{0, 2, 0, 1, 2}));
    EXPECT_EQ(db->record[1]->values(), (QStringList{"", "1", "2", "3"}));
    EXPECT_EQ(shown(*db), std::vector<qint64>{1});
    EXPECT_EQ(db->CrGet(), 1);
}

TEST_F(ZelvobaseTest, DeletefieldAndSwapfieldsMoveValuesWithTheirFields) {
    auto db = makeDb({{"a", 0}, {"b", 1}, {"c", 2}});
    add(*db, {"1", "2", "3"});
    // Swapping a field with itself changes nothing.
    db->swapfields(2, 2);
    EXPECT_EQ(db->record[1]->values(), (QStringList{"1", "2", "3"}));
    // Names, types and every record's values swap together.
    db->swapfields(1, 3);
    EXPECT_EQ(db->fieldName.raw(), (std::vector<QString>{"", "c", "b", "a"}));
    EXPECT_EQ(db->fieldType.raw(), (std::vector<qint64>{0, 2, 1, 0}));
    EXPECT_EQ(db->record[1]->values(), (QStringList{"3", "2", "1"}));
    // fieldPop shrinks along with the other field lists.
    db->deletefield(2);
    EXPECT_EQ(db->fieldName.raw(), (std::vector<QString>{"", "c", "a"}));
    EXPECT_EQ(db->fieldPop.count(), 2);
    EXPECT_EQ(db->record[1]->values(), (QStringList{"3", "1"}));
    // Numbers outside the fields change nothing.
    db->deletefield(0);
    db->deletefield(3);
    db->swapfields(0, 1);
    db->swapfields(1, 7);
    EXPECT_EQ(db->record[1]->values(), (QStringList{"3", "1"}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ZelvobaseTest, MakeRecordAddsFieldsAsNeeded) {
    Zelvobase db;
    db.init();
    // With no fields yet, three values create fields 1 to 3 named "field N", of type 0 and pop
    // false. The record is shown but not highlighted.
    db.makeRecord("a\tb\tc", "\t");
    EXPECT_EQ(db.fieldName.raw(), (std::vector<QString>{"", "field 1", "field 2", "field 3"}));
    EXPECT_EQ(db.fieldType.raw(), (std::vector<qint64>{0, 0, 0, 0}));
    EXPECT_EQ(db.fieldPop.raw(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(db.record[1]->values(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(shown(db), std::vector<qint64>{1});

    // A short line is padded with empty values up to the field count.
    db.makeRecord("x", "\t"); // fewer values than fields
    EXPECT_EQ(db.record[2]->values(), (QStringList{"x", "", ""}));

    // Five values add fields 4 and 5, and every earlier record gains empty values for them.
    db.makeRecord(" p ;\"q\";;s;", ";"); // no trimming, no quotes, empty values count
    EXPECT_EQ(db.fieldName.count(), 5);
    EXPECT_EQ(db.fieldName[5], "field 5");
    EXPECT_EQ(db.record[3]->values(), (QStringList{" p ", "\"q\"", "", "s", ""}));
    EXPECT_EQ(db.record[1]->count(), 5);
    EXPECT_EQ(db.record[1]->valueString(5), "");
    EXPECT_EQ(shown(db), (std::vector<qint64>{1, 2, 3}));
    EXPECT_FALSE(db.record[3]->sel());

    // Separators longer than one character cut where they begin, left to
    // right; an empty separator cuts nothing.
    Zelvobase multi;
    multi.init();
    // "::" is first found at index 1, giving "a". The rest ":b::" splits at index 2, giving ":b",
    // and the empty rest after it is the third value.
    multi.makeRecord("a:::b::", "::");
    EXPECT_EQ(multi.record[1]->values(), (QStringList{"a", ":b", ""}));
    multi.makeRecord("x\ty", "");
    EXPECT_EQ(multi.record[2]->values(), (QStringList{"x\ty", "", ""}));
    // A line inside a larger text, as a reader hands it over.
    const QString text = "skip|p\tq|skip";
    // The slice (5, 3) is "p\tq", so only that view is read, not the surrounding text.
    multi.makeRecord(QStringView(text).sliced(5, 3), QStringView(u"\t"));
    EXPECT_EQ(multi.record[3]->values(), (QStringList{"p", "q", ""}));
    EXPECT_EQ(shown(multi), (std::vector<qint64>{1, 2, 3}));

    Zelvobase empty;
    empty.init();
    // An empty line still makes one empty value and so one field.
    empty.makeRecord("", "\t"); // an empty line is one empty value
    EXPECT_EQ(empty.fieldName.count(), 1);
    EXPECT_EQ(empty.record[1]->values(), (QStringList{""}));
}

TEST_F(ZelvobaseTest, AWideLineAfterManyShortOnesWidensEveryRecordOnce) {
    // Each earlier record gets all the new empty values in one go, so this
    // stays linear in the values made.
    Zelvobase db;
    db.init();
    // 3000 records of one value, each ended by NUL, then one line of 3000 tabs and "end", which is
    // 3001 values.
    QString text = QStringLiteral("x").append(QChar(0)).repeated(3000);
    text += QString(3000, QChar(9)) + QStringLiteral("end") + QChar(0);
    db.stringToDatabase(text);
    ASSERT_EQ(db.record.count(), 3001);
    EXPECT_EQ(db.fieldName.count(), 3001);
    EXPECT_EQ(db.fieldName[3001], "field 3001");
    EXPECT_EQ(db.fieldType.count(), 3001);
    EXPECT_EQ(db.fieldPop.count(), 3001);
    // The first, a middle and the last short record each end up with 3001 values.
    for (qint64 i : {1, 1500, 3000}) {
        EXPECT_EQ(db.record[i]->count(), 3001);
        EXPECT_EQ(db.record[i]->valueString(1), "x");
    }
    EXPECT_EQ(db.record[3001]->valueString(3001), "end");
}

TEST_F(ZelvobaseTest, AddRecordJoinsTheEndOfTheShownSet) {
    auto db = makeDb({{"a", 0}});
    for (int i = 0; i < 6; ++i) add(*db, {QString::number(i)});
    db->sel.clear();
    db->sel.append(2);
    db->sel.append(5);
    db->CrSet(2);
    auto r = newRecord();
    r->init(*db);
    r->doselect();
    // The new record becomes number 7, and 7 joins the end of the shown set even though records 1,
    // 3, 4 and 6 are hidden. The same object is stored, the current row stays, and so does its
    // highlight.
    db->addRecord(r);
    EXPECT_EQ(db->record.count(), 7);
    EXPECT_EQ(db->record[7].get(), r.get());
    EXPECT_EQ(shown(*db), (std::vector<qint64>{2, 5, 7}));
    EXPECT_EQ(db->CrGet(), 2);
    EXPECT_TRUE(r->sel());
}

TEST_F(ZelvobaseTest, DeleteRecordRenumbersTheShownSet) {
    auto db = makeDb({{"a", 0}});
    for (const char* v : {"r1", "r2", "r3", "r4"}) add(*db, {v});
    db->sel.clear();
    for (qint64 s : {4, 2, 3}) db->sel.append(s);
    db->CrSet(3);
    // Entry 2 leaves the shown set and 4 and 3 drop to 3 and 2. The current row was position 3,
    // record 3; that record is now at position 2, so the row moves to 2.
    db->deleteRecord(2);
    ASSERT_EQ(db->record.count(), 3);
    EXPECT_EQ(db->record[1]->valueString(1), "r1");
    EXPECT_EQ(db->record[2]->valueString(1), "r3");
    EXPECT_EQ(db->record[3]->valueString(1), "r4");
    EXPECT_EQ(shown(*db), (std::vector<qint64>{3, 2}));
    EXPECT_EQ(db->CrGet(), 2);

    // The shown numbers 3 and 2 drop to 2 and 1, and the current row stays at position 2.
    db->deleteRecord(1); // not shown: entries above it move down, cr stays
    EXPECT_EQ(shown(*db), (std::vector<qint64>{2, 1}));
    EXPECT_EQ(db->CrGet(), 2);
    EXPECT_TRUE(ui.messages.isEmpty());

    db->deleteRecord(5); // beyond the last record
    db->deleteRecord(0); // below the first: refused quietly
    // Only the number past the last record gives a message; 0 is refused silently.
    EXPECT_EQ(ui.messages, QStringList{"Error in deleteRecord."});
    EXPECT_EQ(db->record.count(), 2);
    EXPECT_EQ(shown(*db), (std::vector<qint64>{2, 1}));

    db->sel.clear();
    db->sel.append(1);
    db->CrSet(1);
    // Deleting the only shown record empties the shown set and clears the current row.
    db->deleteRecord(1);
    EXPECT_TRUE(db->sel.isEmpty());
    EXPECT_EQ(db->CrGet(), 0);
}

TEST_F(ZelvobaseTest, DeleteRecordReportsABrokenShownSetOnce) {
    auto db = makeDb({{"a", 0}});
    for (const char* v : {"r1", "r2", "r3"}) add(*db, {v});
    // Numbers 9 and 12 point past the three records.
    db->sel.append(9);
    db->sel.append(12);
    // Record 1 goes, so every shown number above 1 drops by one.
    db->deleteRecord(1);
    // 9 and 12 moved to 8 and 11; one message for the first bad entry.
    EXPECT_EQ(ui.messages, QStringList{QString("Error in deleteRecord!\r3 8")});
    EXPECT_EQ(shown(*db), (std::vector<qint64>{1, 2, 8, 11}));
}

// Deleting many records in one pass equals deleting them one by one from the
// highest number down.
TEST_F(ZelvobaseTest, DeleteRecordsEqualsSingleDeletesFromTheLast) {
    std::mt19937 rnd(7);
    for (int round = 0; round < 60; ++round) {
        // n can be 0, which tests deleting from an empty database.
        const int n = int(rnd() % 12);
        auto a = makeDb({{"v", 0}});
        for (int i = 1; i <= n; ++i) add(*a, {QString::number(i)});
        const std::vector<qint64> s = showRandomSubset(*a, rnd, 3);
        // The current row falls between 0 and the shown count.
        a->CrSet(qint64(rnd() % (s.size() + 1)));
        // b is built from deep clones, so deleting from a cannot touch b's records.
        auto b = std::make_shared<Zelvobase>();
        b->init();
        b->addfield(0, "v", 0, false);
        for (const RecordRef& r : a->record) {
            auto c = newRecord();
            c->clone(*r);
            b->record.append(c);
        }
        b->sel = a->sel;
        b->CrSet(a->CrGet());

        QList<qint64> del;
        for (int i = 1; i <= n; ++i)
            if (rnd() % 2) del.append(i);
        // The input order is shuffled, so deleteRecords must not rely on sorted numbers.
        std::shuffle(del.begin(), del.end(), rnd);
        const OneList<RecordRef> before = a->record;
        const OneList<qint64> shownBefore = a->sel;
        std::vector<Zelvobase::Removed> removed;
        a->deleteRecords(del, &removed);
        std::sort(del.begin(), del.end(), std::greater<>());
        // The records taken out are handed over with their numbers and places.
        ASSERT_EQ(qsizetype(removed.size()), del.size()) << round;
        for (size_t k = 0; k < removed.size(); ++k) {
            const Zelvobase::Removed& r = removed[k];
            // del is sorted descending, so this demands the removed entries in ascending number
            // order.
            EXPECT_EQ(r.number, del[del.size() - 1 - qsizetype(k)]);
            EXPECT_EQ(r.record, before[r.number]);
            // The loop runs downward, so place ends as the first shown position of the number, or
            // 0 when the record is hidden.
            qint64 place = 0;
            for (qint64 p = shownBefore.count(); p >= 1; --p)
                if (shownBefore[p] == r.number) place = p;
            EXPECT_EQ(r.position, place) << round;
        }
        // Deleting from the highest number down means each number still names the record it named
        // before.
        for (qint64 d : del) b->deleteRecord(d);

        ASSERT_EQ(a->record.count(), b->record.count()) << round;
        for (qint64 i = 1; i <= a->record.count(); ++i)
            EXPECT_EQ(a->record[i]->valueString(1), b->record[i]->valueString(1));
        EXPECT_EQ(shown(*a), shown(*b)) << round;
        EXPECT_EQ(a->CrGet(), b->CrGet()) << round;
    }
    EXPECT_TRUE(ui.messages.isEmpty());

    auto db = makeDb({{"v", 0}});
    for (int i = 1; i <= 3; ++i) add(*db, {QString::number(i)});
    // 7 and 8 lie past the three records and give one message together, while 2 is still deleted,
    // so record 3 becomes record 2.
    db->deleteRecords({2, 7, 8});
    EXPECT_EQ(ui.messages, QStringList{"Error in deleteRecord."});
    EXPECT_EQ(shown(*db), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(db->record[2]->valueString(1), "3");
}

TEST_F(ZelvobaseTest, CurrentRowIsBoundedByAllRecords) {
    auto db = makeDb({{"a", 0}});
    for (int i = 0; i < 5; ++i) add(*db, {"x"});
    db->sel.clear();
    db->sel.append(1);
    // Five records but only one shown: 5 is accepted, because the bound is the record count.
    db->CrSet(5);
    EXPECT_EQ(db->CrGet(), 5);
    db->CrSet(6);
    EXPECT_EQ(db->CrGet(), 0);
    db->CrSet(3);
    db->CrSet(-1);
    EXPECT_EQ(db->CrGet(), 0);
}

TEST_F(ZelvobaseTest, SelectedCountsHiddenRecordsToo) {
    auto db = makeDb({{"a", 0}});
    for (int i = 0; i < 4; ++i) add(*db, {"x"});
    db->record[1]->doselect();
    db->record[4]->doselect();
    db->sel.removeAt(4);
    // Hidden record 4 still counts as highlighted.
    EXPECT_EQ(db->zd_selected(), 2);
    db->record[1]->dodeselect();
    EXPECT_EQ(db->zd_selected(), 1);
}

TEST_F(ZelvobaseTest, RecordTextFormRoundTrips) {
    auto db = makeDb({{"a", 0}, {"b", 0}});
    add(*db, {"x", ""});
    add(*db, {"", ""});
    add(*db, {"p q", "r"});
    // The empty second value still leaves its tab before the NUL.
    EXPECT_EQ(db->recordToString(1), QString("x\t") + QChar(0));
    // A number past the records gives an empty text.
    EXPECT_EQ(db->recordToString(4), "");
    const QString all = db->databaseToString();
    EXPECT_EQ(all, QString("x\t") + QChar(0) + "\t" + QChar(0) + "p q\tr" + QChar(0));

    auto copy = makeDb({{"a", 0}, {"b", 0}});
    copy->stringToDatabase(all);
    ASSERT_EQ(copy->record.count(), 3); // the empty piece after the last NUL is no record
    EXPECT_EQ(copy->databaseToString(), all);
    EXPECT_EQ(shown(*copy), (std::vector<qint64>{1, 2, 3}));

    // A database without records has the empty text form, and reads it back
    // without records; a last record without its terminator still counts.
    auto none = makeDb({});
    EXPECT_EQ(none->databaseToString(), "");
    none->stringToDatabase("");
    EXPECT_EQ(none->record.count(), 0);
    EXPECT_EQ(none->fieldName.count(), 0);
    // The last record has no NUL and still counts, and its two values come from the tab.
    none->stringToDatabase(QString("a") + QChar(0) + "b\tc");
    ASSERT_EQ(none->record.count(), 2);
    EXPECT_EQ(none->record[2]->values(), (QStringList{"b", "c"}));
}

TEST_F(ZelvobaseTest, RecordCloneIsDeepAndKeepsTheHighlight) {
    Record a;
    a.appendValue("one");
    a.appendValue("two");
    a.doselect();
    Record b;
    b.appendValue("old");
    // clone replaces b's old values and copies the highlight.
    b.clone(a);
    EXPECT_EQ(b.values(), a.values());
    EXPECT_TRUE(b.sel());
    // Changing the clone leaves the source untouched, so the values are not shared.
    b.setValue(1, "changed");
    EXPECT_EQ(a.valueString(1), "one");
    b.removefield(1);
    // Removing a field past the values changes nothing.
    b.removefield(5);
    EXPECT_EQ(b.values(), (QStringList{"two"}));
    // Reading past the values gives an empty string.
    EXPECT_EQ(b.valueString(9), "");
    EXPECT_TRUE(b.value(9).isEmpty());
}

TEST_F(ZelvobaseTest, RecordValueOperationsKeepTheOtherValues) {
    struct Case {
        const char* name;
        std::function<void(Record&)> change;
        QStringList after;
    };
    // setValue pads up to its index and ignores 0. insertValue and moveValue clamp a large index
    // to the end, and swapValues with an index outside the values does nothing. Values taken from
    // the same record stay correct while the record changes. setFromLine pads its three parts up
    // to the count 4.
    const std::vector<Case> cases = {
        {"set inside", [](Record& r) { r.setValue(2, QStringLiteral("B")); }, {"a", "B", "c"}},
        {"set pads",
         [](Record& r) { r.setValue(5, QStringLiteral("e")); },
         {"a", "b", "c", "", "e"}},
        {"set 0 ignored", [](Record& r) { r.setValue(0, QStringLiteral("x")); }, {"a", "b", "c"}},
        {"set from itself", [](Record& r) { r.setValue(1, r.value(3)); }, {"c", "b", "c"}},
        {"grow from itself",
         [](Record& r) { r.setValue(9, r.value(2)); },
         {"a", "b", "c", "", "", "", "", "", "b"}},
        {"insert first",
         [](Record& r) { r.insertValue(1, QStringLiteral("z")); },
         {"z", "a", "b", "c"}},
        {"insert clamps",
         [](Record& r) { r.insertValue(99, QStringLiteral("z")); },
         {"a", "b", "c", "z"}},
        {"insert from itself",
         [](Record& r) { r.insertValue(2, r.value(3)); },
         {"a", "c", "b", "c"}},
        {"set empty in place", [](Record& r) { r.setValue(2, QString()); }, {"a", "", "c"}},
        {"set longer, then shorter in place",
         [](Record& r) {
             r.setValue(1, QStringLiteral("xyz"));
             r.setValue(1, QStringLiteral("q"));
             Record copy(r); // the copy takes only the values' characters
             r = copy;
         },
         {"q", "b", "c"}},
        {"move last to first", [](Record& r) { r.moveValue(3, 1); }, {"c", "a", "b"}},
        {"move first to last", [](Record& r) { r.moveValue(1, 3); }, {"b", "c", "a"}},
        {"move beyond the values", [](Record& r) { r.moveValue(1, 7); }, {"b", "c", "a"}},
        {"remove", [](Record& r) { r.removefield(2); }, {"a", "c"}},
        {"remove first, then last, then set",
         [](Record& r) {
             r.setValue(2, QStringLiteral("bb"));
             r.removefield(1);
             r.removefield(2);
             r.setValue(2, QStringLiteral("x"));
             Record copy(r);
             r = copy;
         },
         {"bb", "x"}},
        {"remove all",
         [](Record& r) {
             r.removefield(1);
             r.removefield(1);
             r.removefield(1);
         },
         {}},
        {"swap", [](Record& r) { r.swapValues(1, 3); }, {"c", "b", "a"}},
        {"swap outside", [](Record& r) { r.swapValues(1, 4); }, {"a", "b", "c"}},
        {"resize down", [](Record& r) { r.resize(1); }, {"a"}},
        {"resize up", [](Record& r) { r.resize(4); }, {"a", "b", "c", ""}},
        {"line", [](Record& r) { r.setFromLine(u"x\t\ty", u"\t", 4); }, {"x", "", "y", ""}},
        {"remove, then insert back in the room it left",
         [](Record& r) {
             r.removefield(2);
             r.insertValue(2, QStringLiteral("b"));
         },
         {"a", "b", "c"}},
        {"shorten, then lengthen in the room, then past it",
         [](Record& r) {
             r.setValue(2, QString());
             r.setValue(2, QStringLiteral("b"));
             r.setValue(3, QStringLiteral("cc"));
         },
         {"a", "b", "cc"}},
        {"insert longer than the room",
         [](Record& r) {
             r.removefield(3);
             r.insertValue(1, QStringLiteral("a longer value"));
         },
         {"a longer value", "a", "b"}},
        {"insert from itself into the room",
         [](Record& r) {
             r.removefield(3);
             r.insertValue(1, r.value(2));
         },
         {"b", "a", "b"}},
    };
    for (const Case& c : cases) {
        Record r(QStringList{"a", "b", "c"});
        r.doselect();
        // A copy taken before the change, to show that copies do not share values.
        const Record before = r;
        c.change(r);
        EXPECT_EQ(r.values(), c.after) << c.name;
        EXPECT_EQ(r.count(), c.after.size()) << c.name;
        EXPECT_TRUE(r.sel()) << c.name;
        // A copy is deep: the original is untouched.
        EXPECT_EQ(before.values(), (QStringList{"a", "b", "c"})) << c.name;
        // sameValues also compares counts: "a" differs from "a" plus an empty value.
        EXPECT_EQ(r.sameValues(Record(c.after)), true) << c.name;
    }
    // A value handed out as a copy outlives the record.
    QString kept;
    {
        Record r(QStringList{"keep me"});
        // valueString returns an owned string, so it remains valid after the record is gone.
        kept = r.valueString(1);
    }
    EXPECT_EQ(kept, "keep me");
    EXPECT_FALSE(Record(QStringList{"a"}).sameValues(Record(QStringList{"a", ""})));
}

// Values removed or shortened in place leave room that later values use in
// place: random edits against a plain list of texts.
TEST_F(ZelvobaseTest, RecordEditsInPlaceEqualAPlainList) {
    std::mt19937 rnd(11);
    const QStringList pieces{"", "a", "bc", "d\u00e9f", "\u4e2d\u6587", "longer value", "x"};
    for (int round = 0; round < 20; ++round) {
        QStringList plain{"one", "two", "three"};
        Record r(plain);
        for (int step = 0; step < 200; ++step) {
            const QString v = pieces[int(rnd() % pieces.size())];
            // i runs up to one past the last value, so appending and out-of-range edits occur.
            const qint64 i = 1 + qint64(rnd() % quint32(plain.size() + 1));
            switch (rnd() % 4) {
            case 0:
                r.setValue(i, v);
                while (plain.size() < i)
                    plain.append(QString());
                // setValue past the end pads with empty values, which the plain list copies.
                plain[i - 1] = v;
                break;
            case 1:
                r.insertValue(i, v);
                // An insert past the end appends, as the clamp here mirrors.
                plain.insert(std::min<qsizetype>(i - 1, plain.size()), v);
                break;
            case 2:
                r.removefield(i);
                // Removing past the end is a no-op in both.
                if (i <= plain.size()) plain.removeAt(i - 1);
                break;
            default:
                if (plain.size() > 1) {
                    const qint64 k = 1 + qint64(rnd() % quint32(plain.size()));
                    // The inserted value is read from the same record that receives it.
                    r.insertValue(i, r.value(k));
                    plain.insert(std::min<qsizetype>(i - 1, plain.size()), plain[k - 1]);
                }
                break;
            }
            ASSERT_EQ(r.values(), plain) << round << " " << step;
            ASSERT_TRUE(r.sameValues(Record(plain))) << round << " " << step;
        }
    }
}

TEST_F(ZelvobaseTest, UpdateNormalisesDatesAndBeepsOnUnknownTypes) {
    LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
    // German locale, with fields of type text, date, number, the unknown type 7, and an empty
    // date.
    auto db = makeDb({{"t", 0}, {"d", 2}, {"n", 1}, {"odd", 7}, {"d2", 2}});
    add(*db, {"5.6", "5.6", "5.6", "5.6", ""});
    // Only the date field changes, to "05.06.2024"; text and number keep "5.6" and the empty date
    // stays empty. The type-7 field causes one beep.
    db->update(1);
    EXPECT_EQ(db->record[1]->values(), (QStringList{"5.6", "05.06.2024", "5.6", "5.6", ""}));
    EXPECT_EQ(ui.beeps, 1);
    db->update(2);
    // Record 2 does not exist and 0 is no record, so neither adds a beep.
    db->update(0);
    EXPECT_EQ(ui.beeps, 1);
}

} // namespace

namespace {

// Moving a field in one pass equals the chain of neighbour swaps, also for
// records that are short of values.
TEST(MovefieldTest, EqualsNeighbourSwaps) {
    std::mt19937 rnd(5);
    for (int round = 0; round < 200; ++round) {
        // Between 1 and 6 fields, with a new seed-driven layout each round.
        const int fields = 1 + int(rnd() % 6);
        auto one = makeDb({});
        auto two = makeDb({});
        for (int f = 1; f <= fields; ++f) {
            // Position 0 appends. Type and pop flag vary with f, so moving them along is checked
            // too.
            one->addfield(0, QStringLiteral("f%1").arg(f), f % 4, f % 2);
            two->addfield(0, QStringLiteral("f%1").arg(f), f % 4, f % 2);
        }
        for (int r = 0; r < 4; ++r) {
            QStringList values;
            // A record gets from 0 up to the field count values, so many records are short.
            const int count = int(rnd() % (fields + 1));
            for (int k = 0; k < count; ++k)
                values << QString(int(rnd() % 4), QChar(u'a' + k)) + QString::number(r);
            for (auto* db : {one.get(), two.get()})
                db->addRecord(newRecord(values));
        }
        const qint64 from = 1 + qint64(rnd() % fields);
        const qint64 to = 1 + qint64(rnd() % fields);
        one->movefield(from, to);
        // The reference carries the field from its place to the target by swapping neighbours one
        // step at a time; from equal to to swaps nothing.
        if (from < to)
            for (qint64 i = from; i < to; ++i)
                two->swapfields(i, i + 1);
        else
            for (qint64 i = from - 1; i >= to; --i)
                two->swapfields(i + 1, i);
        ASSERT_EQ(one->fieldName, two->fieldName) << round;
        ASSERT_EQ(one->fieldType, two->fieldType) << round;
        ASSERT_EQ(one->fieldPop, two->fieldPop) << round;
        for (qint64 r = 1; r <= one->record.count(); ++r)
            ASSERT_EQ(one->record[r]->values(), two->record[r]->values())
                << round << " " << from << "->" << to;
    }
}

} // namespace
