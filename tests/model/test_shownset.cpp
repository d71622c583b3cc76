// The shown-set operations behind the window's commands.

#include "model/shownset.h"
#include "modelfixture.h"

#include <memory>

using namespace modeltest;

namespace {

// Five records "r1".."r5"; `shownOrder` is the shown set, `lit` the highlighted record numbers.
ZelvobaseRef fiveRecords(std::initializer_list<qint64> shownOrder,
                         std::initializer_list<qint64> lit) {
    // One field named "Name" of type 0.
    auto db = makeDb({{"Name", 0}});
    for (int i = 1; i <= 5; ++i)
        add(*db, {QStringLiteral("r%1").arg(i)});
    // Clearing here makes the shown set exactly shownOrder, whatever add left in it.
    db->sel.clear();
    for (qint64 nr : shownOrder)
        db->sel.append(nr);
    for (qint64 nr : lit)
        db->record[nr]->doselect();
    return db;
}

// Reads each record's highlight flag in storage order, so the result ignores the shown set and its
// order.
std::vector<qint64> highlighted(const Zelvobase& db) {
    std::vector<qint64> out;
    for (qint64 i = 1; i <= db.record.count(); ++i)
        if (db.record[i]->sel()) out.push_back(i);
    return out;
}

struct Named {
    QString name;
};

} // namespace

TEST(ShownSet, SelectionOnlyKeepsTheHighlightedRecordsInStorageOrder) {
    struct Case {
        const char* name;
        std::initializer_list<qint64> shown, lit;
        std::vector<qint64> expected;
    };
    // The expected list is both the shown set and the highlight set, since selectionOnly shows
    // exactly the highlighted records in storage order: shown {5,3,1,2,4} with {4,1,5} lit gives
    // {1,4,5}.
    const Case cases[] = {
        {"sorted shown set", {5, 3, 1, 2, 4}, {4, 1, 5}, {1, 4, 5}},
        {"hidden but highlighted records come back", {2}, {2, 3}, {2, 3}},
        {"nothing highlighted", {1, 2, 3}, {}, {}},
        {"everything highlighted", {}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        const ZelvobaseRef db = fiveRecords(c.shown, c.lit);
        shownset::selectionOnly(*db);
        EXPECT_EQ(shown(*db), c.expected) << c.name;
        EXPECT_EQ(highlighted(*db), c.expected) << c.name;
    }
}

TEST(ShownSet, DeselectAllClearsOnlyTheShownRecords) {
    const ZelvobaseRef db = fiveRecords({3, 1, 2}, {1, 3, 5});
    shownset::deselectAll(*db);
    // Records 1 and 3 are shown and lose their highlights; record 5 is not shown, so it keeps its
    // highlight.
    EXPECT_EQ(highlighted(*db), std::vector<qint64>{5});
    EXPECT_EQ(shown(*db), (std::vector<qint64>{3, 1, 2}));
    // A shown set that names a missing record is passed over.
    db->sel.append(9);
    db->record[5]->doselect();
    // The shown set is now {3,1,2,9} with only five records, and record 5 again keeps its
    // highlight.
    shownset::deselectAll(*db);
    EXPECT_EQ(highlighted(*db), std::vector<qint64>{5});
}

TEST(ShownSet, PositionOfARecordNumber) {
    const ZelvobaseRef db = fiveRecords({4, 2, 5}, {});
    // Positions are 1-based in shown order {4,2,5}; a record that is not shown, zero, a negative
    // number or one past the record count all give 0.
    const std::pair<qint64, qint64> cases[] = {{4, 1}, {2, 2},  {5, 3}, {1, 0},
                                               {0, 0}, {-1, 0}, {6, 0}};
    for (const auto& [nr, position] : cases)
        EXPECT_EQ(shownset::positionOf(*db, nr), position) << nr;
}

TEST(ShownSet, LastNamedFindsTheLastMatchInAnyLetterCase) {
    OneList<std::shared_ptr<Named>> items;
    // An empty list gives 0, the same value as no match.
    EXPECT_EQ(shownset::lastNamed(items, "Standard"), 0);
    for (const char* n : {"Standard", "Cards", "STANDARD", "Standards"})
        items.append(std::make_shared<Named>(Named{QString::fromUtf8(n)}));
    // The null entry must be passed over without a match.
    items.append(nullptr);
    // "Standard" matches at 1 and "STANDARD" at 3, and the later one wins; "Standards" at 4 is a
    // different name.
    EXPECT_EQ(shownset::lastNamed(items, "Standard"), 3);
    EXPECT_EQ(shownset::lastNamed(items, "cards"), 2);
    EXPECT_EQ(shownset::lastNamed(items, "Labels"), 0);
}
