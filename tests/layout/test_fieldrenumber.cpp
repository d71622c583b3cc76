/*
 * Checks how a FieldChange for an insertion, deletion or move of a field maps old field numbers to
 * new ones, and how renumberFieldObjects applies that mapping to the field objects of a Layout.
 * Each case builds a fresh Fixture, so no case sees another's result. Fixture::numbers turns the
 * layout into one number list per object for comparison. The last test runs renumbering between
 * the database edit and Layout::update.
 */
#include "layoutfixture.h"

#include "layout/fieldrenumber.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// A layout with a rule, field objects [1], [2], [2,3], [3] and a text object,
// over a database of the fields A, B, C.
struct Fixture {
    ZelvobaseRef db = makeBase({"A", "B", "C"});
    Layout layout;

    Fixture() {
        layout.base = db;
        // The plain object at position 1 is never a field object, so it shows as {} and checks
        // that renumbering leaves non-field objects in place.
        layout.lo.append(std::make_shared<LayoutObject>());
        for (const QList<qint64>& numbers : QList<QList<qint64>>{{1}, {2}, {2, 3}, {3}}) {
            auto f = std::make_shared<FieldObject>();
            f->base = db;
            for (qint64 n : numbers)
                f->addField(n);
            layout.lo.append(f);
        }
        auto t = std::make_shared<TextObject>();
        t->text = QStringLiteral("head");
        layout.lo.append(t);
    }

    // The field numbers of each object in order; a plain or text object shows as {}.
    QList<QList<qint64>> numbers() const {
        QList<QList<qint64>> out;
        for (const LayoutObjectRef& o : layout.lo) {
            auto f = asFieldObject(o);
            // Anything that is not a field object maps to an empty list, so a removed field object
            // shortens the result by one entry instead of leaving a gap.
            out.append(f ? toList(f->fieldnr) : QList<qint64>{});
        }
        return out;
    }
};

} // namespace

TEST(FieldRenumberTest, MapFollowsEachKindOfChange) {
    struct Case {
        const char* name;
        FieldChange change;
        QList<qint64> expected; // map(1) .. map(5)
    };
    // map returns 0 for a deleted number and shifts the numbers above the change. For a move, the
    // moved number lands on the target and the ones in between close up; moving 4 to 2 gives 2→3,
    // 3→4 and 4→2.
    const Case cases[] = {
        {"insert at 1", FieldChange::inserted(1), {2, 3, 4, 5, 6}},
        {"insert at 3", FieldChange::inserted(3), {1, 2, 4, 5, 6}},
        {"delete 1", FieldChange::deleted(1), {0, 1, 2, 3, 4}},
        {"delete 3", FieldChange::deleted(3), {1, 2, 0, 3, 4}},
        {"move 1 to 4", FieldChange::moved(1, 4), {4, 1, 2, 3, 5}},
        {"move 4 to 2", FieldChange::moved(4, 2), {1, 3, 4, 2, 5}},
        {"move 2 to 2", FieldChange::moved(2, 2), {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        QList<qint64> got;
        for (qint64 n = 1; n <= 5; ++n)
            got.append(c.change.map(n));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(FieldRenumberTest, FieldObjectsFollowTheirFields) {
    using N = QList<QList<qint64>>;
    struct Case {
        const char* name;
        FieldChange change;
        N expected;
    };
    const Case cases[] = {
        {"insert before field 1", FieldChange::inserted(1), N{{}, {2}, {3}, {3, 4}, {4}, {}}},
        {"insert before field 3", FieldChange::inserted(3), N{{}, {1}, {2}, {2, 4}, {4}, {}}},
        {"append as field 4", FieldChange::inserted(4), N{{}, {1}, {2}, {2, 3}, {3}, {}}},
        // The object showing only field 2 goes; the pair keeps its other field.
        {"delete field 2", FieldChange::deleted(2), N{{}, {1}, {2}, {2}, {}}},
        {"delete field 1", FieldChange::deleted(1), N{{}, {1}, {1, 2}, {2}, {}}},
        {"drag field 1 to the end", FieldChange::moved(1, 3), N{{}, {3}, {1}, {1, 2}, {2}, {}}},
        {"drag field 3 to the front", FieldChange::moved(3, 1), N{{}, {2}, {3}, {3, 1}, {1}, {}}},
    };
    // Inserting at 4 is past the three fields in use, so nothing changes. In the move cases the
    // pair [2,3] follows both members; dragging 3 to the front turns it into [3,1].
    for (const Case& c : cases) {
        Fixture fx;
        renumberFieldObjects(fx.layout, c.change);
        EXPECT_EQ(fx.numbers(), c.expected) << c.name;
    }
}

TEST(FieldRenumberTest, DeletingTheOnlyFieldRemovesEveryFieldObject) {
    auto db = makeBase({"A"});
    Layout layout;
    layout.base = db;
    // All three objects name only field 1, the middle one twice, so deleting field 1 must drop an
    // object even when its list repeats a number; only the trailing text object survives.
    for (int k = 0; k < 3; ++k) {
        auto f = std::make_shared<FieldObject>();
        f->base = db;
        f->addField(1);
        if (k == 1) f->addField(1);
        layout.lo.append(f);
    }
    layout.lo.append(std::make_shared<TextObject>());
    renumberFieldObjects(layout, FieldChange::deleted(1));
    ASSERT_EQ(layout.lo.count(), 1);
    EXPECT_FALSE(asFieldObject(layout.lo[1]));
}

TEST(FieldRenumberTest, UpdateAfterDeleteKeepsTheRenumberedObjects) {
    Fixture fx;
    // The database loses field 2 as the editor would delete it.
    fx.db->fieldName.removeAt(2);
    fx.db->fieldType.removeAt(2);
    fx.db->fieldPop.removeAt(2);
    renumberFieldObjects(fx.layout, FieldChange::deleted(2));
    fx.layout.update();
    // Without renumbering, update would drop the objects that named field 3.
    EXPECT_EQ(fx.numbers(), (QList<QList<qint64>>{{}, {1}, {2}, {2}, {}}));
}
