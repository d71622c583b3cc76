/*
 * Checks the sort of the shown set: zd_sort reorders db.sel by up to three keys in sortorder
 * (field numbers, 0 for none) in the direction given by sortAscending. It leaves storage order,
 * values and highlights alone and clears the current row. How values compare depends on the field
 * type: text is ordered so that case alone does not separate values, numbers by value, dates by
 * the day they read as, and booleans as text. Ties keep storage order in both directions.
 * bubblesort serves as the pairwise reference whose exact order the random tests demand from
 * zd_sort under several locales, and qsort sorts a stretch of display positions.
 */
#include "modelfixture.h"

#include <algorithm>
#include <random>
#include <vector>

using namespace modeltest;

namespace {

class SortTest : public ModelTest {};

// sortorder is rebuilt from scratch; here it always gets three field numbers in priority order.
void setKeys(Zelvobase& db, std::initializer_list<qint64> keys, bool ascending) {
    db.sortorder.clear();
    for (qint64 k : keys) db.sortorder.append(k);
    db.sortAscending = ascending;
}

struct Case {
    const char* name;
    qint64 type1, type2;
    std::vector<std::pair<QString, QString>> values; // key 1, key 2 in storage order
    bool ascending;
    std::vector<qint64> expected;                    // record numbers
};

TEST_F(SortTest, OrdersByTypeAndDirection) {
    // "05" and "5" are equal numbers, so field 2 decides, and "abc" counts as 0 and lands between
    // -1 and 1. Year 50 sorts after year 51, so the two are read into different centuries. Values
    // without a date come after dated ones ascending and before them descending, ordered among
    // themselves as text. Equal texts keep storage order even descending: a, b, A, B gives b(2),
    // B(4), a(1), A(3).
    const Case cases[] = {
        {"text ascending", 0, 0, {{"B", ""}, {"a", ""}, {"b", ""}}, true, {2, 1, 3}},
        {"text descending", 0, 0, {{"b", ""}, {"a", ""}, {"B", ""}}, false, {1, 3, 2}},
        {"number by value", 1, 0, {{"10", ""}, {"9", ""}, {"-1.5", ""}}, true, {3, 2, 1}},
        {"equal numbers: second key decides", 1, 0, {{"5", "b"}, {"05", "a"}}, true, {2, 1}},
        {"unreadable number counts as 0", 1, 0, {{"1", ""}, {"abc", ""}, {"-1", ""}}, true, {3, 2, 1}},
        {"same date: second key decides", 2, 0, {{"3/5/2024", "z"}, {"03/05/24", "a"}}, true, {2, 1}},
        {"two-digit years", 2, 0, {{"1/1/50", ""}, {"1/1/51", ""}}, true, {2, 1}},
        {"four-digit year 0050 reads as 2050", 2, 0, {{"1/1/0050", ""}, {"1/1/2049", ""}}, true, {2, 1}},
        {"no date after dates ascending", 2, 0, {{"", ""}, {"x", ""}, {"1/1/2000", ""}, {"B", ""}}, true, {3, 1, 4, 2}},
        {"no date before dates descending", 2, 0, {{"1/1/2000", ""}, {"", ""}, {"1/1/2001", ""}}, false, {2, 3, 1}},
        {"booleans as text", 3, 0, {{"Yes", ""}, {"No", ""}, {"yes", ""}}, true, {2, 1, 3}},
        {"ties keep their order descending", 0, 0, {{"a", ""}, {"b", ""}, {"A", ""}, {"B", ""}}, false, {2, 4, 1, 3}},
    };
    for (const Case& c : cases) {
        auto db = makeDb({{"k1", c.type1}, {"k2", c.type2}});
        for (const auto& v : c.values) add(*db, {v.first, v.second});
        setKeys(*db, {1, 2, 0}, c.ascending);
        // The current row is set to 1 so that the reset to 0 shows.
        db->CrSet(1);
        db->zd_sort();
        EXPECT_EQ(shown(*db), c.expected) << c.name;
        EXPECT_EQ(db->CrGet(), 0) << c.name;
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(SortTest, NoKeysOrFewRecordsOnlyResetTheCurrentRow) {
    auto db = makeDb({{"a", 0}});
    db->CrSet(0);
    // On an empty database, sorting only resets the current row.
    db->zd_sort();
    EXPECT_EQ(db->CrGet(), 0);
    for (const char* v : {"c", "a", "b"}) add(*db, {v});
    db->record[2]->doselect();
    // This removes display position 3, which holds record 3 after the adds, so record 3 is hidden.
    db->sel.removeAt(3); // record 3 hidden
    db->CrSet(2);
    db->zd_sort(); // no key at all
    EXPECT_EQ(shown(*db), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(db->CrGet(), 0);
    setKeys(*db, {0, 0, 0}, true);
    // All-zero keys act like no keys.
    db->zd_sort();
    EXPECT_EQ(shown(*db), (std::vector<qint64>{1, 2}));
    setKeys(*db, {1, 0, 0}, true);
    db->zd_sort();
    db->zd_sort(); // sorting twice gives the same order
    // By field 1 ascending, the shown c (record 1) and a (record 2) swap, and the hidden record 3
    // stays out.
    EXPECT_EQ(shown(*db), (std::vector<qint64>{2, 1}));
    EXPECT_TRUE(db->record[2]->sel());
    EXPECT_EQ(db->record[1]->valueString(1), "c"); // storage order untouched
}

TEST_F(SortTest, UnknownFieldTypeIsReportedOncePerSort) {
    auto db = makeDb({{"odd", 9}, {"t", 0}});
    // The odd field is always "x", so every comparison first meets the unknown type and then falls
    // through to field 2.
    for (const char* v : {"c", "a", "b", "a"}) add(*db, {"x", v});
    setKeys(*db, {1, 2, 0}, true);
    db->zd_sort();
    // With the odd key counted as a tie, field 2 orders them a(2), a(4), b(3), c(1).
    EXPECT_EQ(shown(*db), (std::vector<qint64>{2, 4, 3, 1}));
    // Many comparisons reach the odd key, yet one sort call gives a single message that names the
    // type number 9.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], "Unknown fieldtype (9) in zd_compare. Please contact " +
                                  QString("support@zelvodata.invalid"));
    ui.messages.clear();
    db->bubblesort();
    EXPECT_EQ(ui.messages.size(), 1);

    // When an earlier key always decides, no comparison reaches the odd key.
    ui.messages.clear();
    setKeys(*db, {2, 1, 0}, true);
    // Field 2 now reads c, a, b, d, all different, so the odd second key is never consulted.
    db->record[4]->setValue(2, "d");
    db->zd_sort();
    EXPECT_TRUE(ui.messages.isEmpty());
    db->bubblesort();
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(SortTest, QsortSortsAStretchAscendingAndKeepsTheCurrentRow) {
    auto db = makeDb({{"n", 1}});
    for (const char* v : {"5", "4", "3", "2", "1"}) add(*db, {v});
    setKeys(*db, {1, 0, 0}, false);
    db->CrSet(3);
    // Display positions 2 to 4 (4, 3, 2) become 2, 3, 4 ascending even though sortAscending is
    // false, and positions 1 and 5 are untouched.
    db->qsort(2, 4);
    EXPECT_EQ(shownValues(*db, 1), (QStringList{"5", "2", "3", "4", "1"}));
    // Bounds reaching past the shown set sort all of it.
    db->qsort(0, 99);
    EXPECT_EQ(shownValues(*db, 1), (QStringList{"1", "2", "3", "4", "5"}));
    // Unlike zd_sort, qsort leaves the current row alone.
    EXPECT_EQ(db->CrGet(), 3);
}

QString randomValue(std::mt19937& rnd, qint64 type) {
    // Case pairs inside and beyond the BMP, letters that fold into ASCII, a
    // NUL, and long texts that share their first eight characters.
    static const QStringList texts = {
        "", "a", "A", "b", "B", "ab", "Ab", "ä", "Ä", "z", "10", "9", " a",
        QString::fromUtf8("\xF0\x90\x90\x80"), QString::fromUtf8("\xF0\x90\x90\xA8x"),
        QString(QChar(0x212A)), "k", "K", QString(QChar(0x17F)), "s", QString("ab") + QChar(0),
        "Zimmermann", "zimmermann", "Zimmermanx", "Zimmerman", "Zimmermax", "zimmermann2", "ZIMMERMANNa"};
    // Equal numbers written differently, unreadable text, and forms whose reading can depend on
    // the locale's decimal and group separators.
    static const QStringList numbers = {"", "0", "05", "5", "-5", "1.5", "1,5", "1,234", "abc",
                                        "12 kg", "1e3", "nan", "inf", "-0", "007.50", "99999999999999999999"};
    static const QStringList booleans = {"yes", "Yes", "no", "No", "", "true", "1"};
    const QLocale l;
    switch (type) {
    case 0:
        return texts[rnd() % texts.size()];
    case 1:
        return numbers[rnd() % numbers.size()];
    case 2: {
        // Pick 0 is empty and pick 1 is non-date text. Pick 2 is any day, and picks 3 to 5 draw
        // from six first-of-month dates, so equal dates and thus ties are common.
        const int pick = int(rnd() % 6);
        const QDate d = QDate(1990, 1, 1).addDays(qint64(rnd() % 20000));
        if (pick == 0) return "";
        if (pick == 1) return texts[rnd() % texts.size()];
        if (pick == 2) return l.toString(d, QLocale::ShortFormat); // two-digit years where the locale writes them
        return l.toString(QDate(1990 + int(rnd() % 3), 1 + int(rnd() % 2), 1), QLocale::ShortFormat);
    }
    default:
        return booleans[rnd() % booleans.size()];
    }
}

// The fast sort gives exactly the order of the pairwise bubble sort.
TEST_F(SortTest, FastSortMatchesThePairwiseSortOnRandomData) {
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::Swedish, QLocale::Sweden)};
    std::mt19937 rnd(42);
    for (const QLocale& locale : locales) {
        LocaleGuard guard(locale);
        for (int round = 0; round < 12; ++round) {
            auto db = makeDb({{"t", 0}, {"n", 1}, {"d", 2}, {"b", 3}});
            const int n = 40 + int(rnd() % 60);
            for (int i = 0; i < n; ++i)
                add(*db, {randomValue(rnd, 0), randomValue(rnd, 1), randomValue(rnd, 2),
                          randomValue(rnd, 3)});
            // Only part of the records are shown, and the hidden ones must stay out after sorting.
            showRandomSubset(*db, rnd, 4);
            // Each key is drawn from 0 to 4: 0 is no key and 1 to 4 name a field, so repeated keys
            // and gaps both occur.
            setKeys(*db, {qint64(rnd() % 5), qint64(rnd() % 5), qint64(rnd() % 5)}, rnd() % 2);

            const auto [fast, pairwise] = fastAndPairwise(*db);
            ASSERT_EQ(fast, pairwise) << locale.name().toStdString() << " round " << round;
        }
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Enough records for the keys to be prepared on several threads: the result
// is still in order, so the pairwise sort finds nothing to swap.
TEST_F(SortTest, ManyRecordsSortInOrder) {
    LocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    std::mt19937 rnd(7);
    auto db = makeDb({{"t", 0}, {"n", 1}, {"d", 2}, {"b", 3}});
    for (int i = 0; i < 25000; ++i)
        add(*db,
            {randomValue(rnd, 0), randomValue(rnd, 1), randomValue(rnd, 2), randomValue(rnd, 3)});
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            setKeys(*db, {1, 2, 3}, true);
        else
            setKeys(*db, {3, 4, 1}, false);
        db->zd_sort();
        // Copied before bubblesort works on the same shown set.
        const OneList<qint64> fast = db->sel;
        std::vector<qint64> seen(fast.begin(), fast.end());
        std::sort(seen.begin(), seen.end());
        // Every record is shown, so the sorted numbers must be exactly 1 to n, with none lost or
        // repeated.
        for (size_t i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i], qint64(i + 1));
        db->bubblesort();
        // bubblesort finds nothing to swap, so the shown set is unchanged.
        EXPECT_EQ(fast, db->sel);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

} // namespace
