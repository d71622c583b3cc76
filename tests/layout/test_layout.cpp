/*
 * Exercises Layout: the bare state, initEmpty and initStandard, update's pruning of field objects
 * against the database, deep cloning and delete_. Object lists are indexed from 1. initStandard
 * yields a title text object and a field box per field, followed by a rule, so positions 2i+1 and
 * 2i+2 hold the pair for field i+1. Box and boxOf reduce an object to its area and geometry, so
 * placement checks compare five numbers at once. fieldObj builds field objects on a chosen
 * database.
 */
#include "layoutfixture.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

struct Box {
    qint64 area, x, y, w, h;
    // Defaulted equality lets EXPECT_EQ compare whole boxes and print the one that differs.
    bool operator==(const Box&) const = default;
};

Box boxOf(const LayoutObjectRef& o) {
    return {o->area, o->x, o->y, o->w, o->h};
}

std::shared_ptr<FieldObject> fieldObj(const ZelvobaseRef& db, QList<qint64> numbers) {
    auto f = std::make_shared<FieldObject>();
    f->base = db;
    for (qint64 n : numbers)
        f->addField(n);
    return f;
}

} // namespace

TEST(LayoutTest, NewLayoutIsBare) {
    Layout l;
    EXPECT_TRUE(l.name.isEmpty());
    EXPECT_EQ(l.lo.count(), 0);
    EXPECT_EQ(l.base, nullptr);
    EXPECT_EQ(l.headheight + l.detailheight + l.footheight + l.width + l.overlapW + l.overlapH, 0);
}

TEST(LayoutTest, InitEmptyKeepsObjectsAndOverlaps) {
    auto db = makeBase({"A"});
    Layout l;
    l.lo.append(std::make_shared<LayoutObject>());
    l.overlapW = 4;
    l.overlapH = 6;
    l.headheight = 99;
    // initEmpty resets the name and band sizes (header 0, detail 50, footer 0, width 550) but
    // leaves the object list and both overlap values untouched.
    l.initEmpty(db);
    EXPECT_EQ(l.base, db);
    EXPECT_EQ(l.name, "Untitled");
    EXPECT_EQ(l.headheight, 0);
    EXPECT_EQ(l.detailheight, 50);
    EXPECT_EQ(l.footheight, 0);
    EXPECT_EQ(l.width, 550);
    EXPECT_EQ(l.lo.count(), 1);
    EXPECT_EQ(l.overlapW, 4);
    EXPECT_EQ(l.overlapH, 6);
}

TEST(LayoutTest, StandardLayoutWithoutFieldsHoldsOnlyTheRule) {
    Layout l;
    l.initStandard(makeBase({}), {});
    ASSERT_EQ(l.lo.count(), 1);
    EXPECT_FALSE(asTextObject(l.lo[1]));
    // With no fields the rule still sits in area 1 at y 22 with height 1. Its width is the right
    // edge of the last column, which is 0 when there are none.
    EXPECT_EQ(boxOf(l.lo[1]), (Box{1, 0, 22, 0, 1})) << "no columns: a rule of no width";
    EXPECT_EQ(l.headheight, 25);
    EXPECT_EQ(l.detailheight, 25);
    EXPECT_EQ(l.footheight, 0);
    EXPECT_EQ(l.width, 550);
    EXPECT_EQ(l.name, "Untitled");
}

TEST(LayoutTest, StandardLayoutPlacesColumnsSideBySide) {
    testsupport::FakeUi ui;
    ui.generalFont = QStringLiteral("Cantarell"); // new objects take the desktop's font
    struct Case {
        QList<qint64> widths;
        QList<qint64> xs, ws;
        qint64 ruleWidth; // from 0 to the last column's right edge
    };
    // Columns start at x 1, and each next x is the previous x plus its width plus 1. Widths below
    // 1 become 100, and missing widths repeat the last width used. For {-3, 7, 200} the columns
    // are x 1 with width 100, then 1+100+1 = 102 with width 7, then 102+7+1 = 110 with width 200,
    // so the rule reaches 110+200 = 310.
    const Case cases[] = {
        {{120, 0}, {1, 122, 223}, {120, 100, 100}, 323}, // below 1 becomes 100, then carries on
        {{}, {1, 102, 203}, {100, 100, 100}, 303},       // no widths: 100 each
        {{50}, {1, 52, 103}, {50, 50, 50}, 153},         // a missing width repeats the previous one
        {{-3, 7, 200}, {1, 102, 110}, {100, 7, 200}, 310},
    };
    auto db = makeBase({"Name", "City", "Zip"});
    for (const Case& c : cases) {
        Layout l;
        OneList<qint64> widths;
        for (qint64 w : c.widths)
            widths.append(w);
        l.initStandard(db, widths);
        ASSERT_EQ(l.lo.count(), 7);
        for (int i = 0; i < 3; ++i) {
            auto title = asTextObject(l.lo[2 * i + 1]);
            auto box = asFieldObject(l.lo[2 * i + 2]);
            ASSERT_TRUE(title);
            ASSERT_FALSE(asFieldObject(l.lo[2 * i + 1]));
            ASSERT_TRUE(box);
            // Title and box share x, y, width and height; they differ only in area, 1 for titles
            // and 2 for boxes.
            EXPECT_EQ(boxOf(title), (Box{1, c.xs[i], 2, c.ws[i], 20}));
            EXPECT_EQ(title->text, db->fieldName[i + 1]);
            EXPECT_EQ(title->font, "Cantarell");
            EXPECT_EQ(box->font, "Cantarell");
            EXPECT_EQ(title->size, 12);
            EXPECT_EQ(boxOf(box), (Box{2, c.xs[i], 2, c.ws[i], 20}));
            EXPECT_EQ(toList(box->fieldnr), QList<qint64>({i + 1}));
            EXPECT_EQ(box->base, db);
            // New field boxes get ", " as the text that joins the values of several fields.
            EXPECT_EQ(box->text, ", ");
        }
        EXPECT_EQ(boxOf(l.lo[7]), (Box{1, 0, 22, c.ruleWidth, 1}));
    }
}

TEST(LayoutTest, StandardLayoutReplacesObjectsAndKeepsOverlaps) {
    auto db = makeBase({"A"});
    Layout l;
    l.lo.append(std::make_shared<TextObject>());
    l.lo.append(std::make_shared<TextObject>());
    l.overlapW = 3;
    l.overlapH = 5;
    l.name = "Mine";
    // initStandard discards the two existing objects and resets the name, but overlapW and
    // overlapH survive, as with initEmpty.
    l.initStandard(db, {});
    EXPECT_EQ(l.lo.count(), 3);
    EXPECT_EQ(l.overlapW, 3);
    EXPECT_EQ(l.overlapH, 5);
    EXPECT_EQ(l.name, "Untitled");
}

TEST(LayoutTest, StandardLayoutTitlesCarryNoSeparators) {
    Layout l;
    // The field name holds tab, carriage return and NUL characters, and each becomes a space in
    // the column title.
    l.initStandard(makeBase({QString("A\tB\rC") + QChar(0) + "D"}), {});
    EXPECT_EQ(asTextObject(l.lo[1])->text, "A B C D");
}

TEST(LayoutTest, UpdateRemovesFieldObjectsBeyondTheLastField) {
    auto db = makeBase({"A", "B", "C"});
    auto other = makeBase({"A", "B", "C", "D", "E", "F", "G"});
    Layout l;
    l.base = db;
    auto moved = std::make_shared<TextObject>();
    // update clamps negative coordinates to 0.
    moved->x = -5, moved->y = -2;
    l.lo.append(fieldObj(db, {2, 4})); // removed as a whole
    l.lo.append(fieldObj(db, {0}));    // kept
    l.lo.append(moved);
    l.lo.append(fieldObj(other, {7})); // counted against the layout's own database
    l.lo.append(fieldObj(db, {7}));    // the neighbour is examined too
    // Field 3 is the last field of the database, so it stays; the bound is inclusive.
    l.lo.append(fieldObj(db, {3}));
    // An object with no field numbers has nothing out of range and is kept.
    l.lo.append(fieldObj(db, {}));
    auto negField = fieldObj(db, {9});
    // Field 9 is out of range, so this object is removed instead of being moved back to 0.
    negField->x = -1;
    l.lo.append(negField);
    l.update();

    // Of eight objects, the four naming 4, 7, 7 and 9 are removed. Any number above 3 removes the
    // whole object, while 0 is not treated as out of range.
    ASSERT_EQ(l.lo.count(), 4);
    EXPECT_EQ(toList(asFieldObject(l.lo[1])->fieldnr), QList<qint64>({0}));
    EXPECT_EQ(l.lo[2], LayoutObjectRef(moved));
    EXPECT_EQ(moved->x, 0);
    EXPECT_EQ(moved->y, 0);
    EXPECT_EQ(toList(asFieldObject(l.lo[3])->fieldnr), QList<qint64>({3}));
    EXPECT_EQ(asFieldObject(l.lo[4])->fieldnr.count(), 0);
}

TEST(LayoutTest, UpdateWithoutDatabaseRemovesNothing) {
    Layout l;
    // Without a base there is no field count to compare against, so even field 5 stays; negative
    // positions are still clamped.
    l.lo.append(fieldObj(nullptr, {5}));
    l.lo[1]->y = -3;
    l.update();
    ASSERT_EQ(l.lo.count(), 1);
    EXPECT_EQ(l.lo[1]->y, 0);
}

TEST(LayoutTest, UpdateAfterFieldsChanged) {
    // The standard layout of three fields, then fields deleted or reordered the
    // way the field editor does it.
    auto db = makeBase({"Name", "City", "Zip"}, {{"a", "b", "c"}});
    Layout l;
    l.initStandard(db, {});

    // Field 2 goes from the names and from every record, leaving Name and Zip, while the layout's
    // boxes still name fields 1, 2 and 3.
    db->fieldName.removeAt(2);
    for (RecordRef& r : db->record)
        r->removefield(2);
    // update drops the box for field 3 at position 6, which leaves the Zip title at position 5
    // without a box.
    l.update();
    // The box of field 3 is gone; the boxes of fields 1 and 2 stay, and the one
    // for position 2 now shows the field that moved there.
    ASSERT_EQ(l.lo.count(), 6);
    // displayText reads values by position when called, so the box of field 2 now shows the Zip
    // value "c" from record 1.
    EXPECT_EQ(asFieldObject(l.lo[4])->displayText(1), "c");
    EXPECT_EQ(asTextObject(l.lo[5])->text, "Zip");
    EXPECT_FALSE(asFieldObject(l.lo[5]));

    // Swapping the names and the only record's values reorders fields without changing any object.
    // Row 0 shows names, so the box of field 1 gives "Zip", and the box of field 2 gives "a".
    db->fieldName.swapItems(1, 2);
    db->record[1]->swapValues(1, 2);
    l.update();
    EXPECT_EQ(l.lo.count(), 6);
    EXPECT_EQ(asFieldObject(l.lo[2])->displayText(0), "Zip");
    EXPECT_EQ(asFieldObject(l.lo[4])->displayText(1), "a");
}

TEST(LayoutTest, CloneIsDeepButSharesTheDatabase) {
    auto db = makeBase({"A", "B"});
    Layout src;
    // Two fields give five objects: two title and box pairs plus the rule.
    src.initStandard(db, ints({30, 40}));
    src.name = "Src";
    src.footheight = 7;
    src.overlapW = 2;
    src.overlapH = 3;

    Layout copy;
    copy.lo.append(std::make_shared<LayoutObject>());
    // clone replaces the copy's own object with fresh copies of src's objects, and field objects
    // keep pointing at the same database.
    copy.clone(src);
    EXPECT_EQ(copy.name, "Src");
    EXPECT_EQ(copy.base, db);
    EXPECT_EQ(copy.headheight, 25);
    EXPECT_EQ(copy.detailheight, 25);
    EXPECT_EQ(copy.footheight, 7);
    EXPECT_EQ(copy.width, 550);
    EXPECT_EQ(copy.overlapW, 2);
    EXPECT_EQ(copy.overlapH, 3);
    EXPECT_EQ(copy.LayoutToString(), src.LayoutToString());
    ASSERT_EQ(copy.lo.count(), src.lo.count());
    for (qsizetype i = 1; i <= src.lo.count(); ++i) {
        // EXPECT_NE compares shared pointers, so each copied object must be a distinct allocation;
        // the type checks confirm each keeps its class.
        EXPECT_NE(copy.lo[i], src.lo[i]);
        EXPECT_EQ(bool(asFieldObject(copy.lo[i])), bool(asFieldObject(src.lo[i])));
        EXPECT_EQ(bool(asTextObject(copy.lo[i])), bool(asTextObject(src.lo[i])));
        if (auto f = asFieldObject(copy.lo[i])) {
            EXPECT_EQ(f->base, db);
        }
    }

    // Editing the copy's field list, removing its first object and moving another must leave src
    // with five objects, one field in its first box, and that box still at x 1.
    asFieldObject(copy.lo[2])->addField(2);
    copy.delete_(1);
    copy.lo[1]->x = 500;
    EXPECT_EQ(src.lo.count(), 5);
    EXPECT_EQ(asFieldObject(src.lo[2])->fieldnr.count(), 1);
    EXPECT_EQ(src.lo[2]->x, 1);

    // Copying a layout into itself keeps it as it was.
    const QString before = src.LayoutToString();
    // Source and target are the same object here, so any clearing of the target would also clear
    // the source.
    src.clone(src);
    EXPECT_EQ(src.LayoutToString(), before);
}

TEST(LayoutTest, DeleteRemovesOneObject) {
    Layout l;
    LayoutObjectRef a = std::make_shared<LayoutObject>(), b = std::make_shared<TextObject>(),
                    c = std::make_shared<LayoutObject>();
    l.lo.append(a);
    l.lo.append(b);
    l.lo.append(c);
    // Positions start at 1, so this removes the first object.
    l.delete_(1);
    ASSERT_EQ(l.lo.count(), 2);
    EXPECT_EQ(l.lo[1], b);
    EXPECT_EQ(l.lo[2], c);
    // Positions that name no object change nothing.
    l.delete_(0);
    l.delete_(3);
    l.delete_(-1);
    EXPECT_EQ(l.lo.count(), 2);
}
