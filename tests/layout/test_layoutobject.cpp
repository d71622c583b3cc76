/*
 * Tests the object classes a layout holds. LayoutObject has an area and a box, TextObject adds
 * font, size and text, and FieldObject adds a database and a list of field numbers. The cases
 * cover hit testing with contains, field-box setup through init, edits to the field list, each
 * class's clone, cloneLayoutObject, and how displayText joins field names or record values with
 * the object's text. FakeUi supplies the desktop font that init copies.
 */
#include "layoutfixture.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

using namespace layouttest;

TEST(LayoutObjectTest, NewObjectsAreEmpty) {
    TextObject t;
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.w, 0);
    EXPECT_EQ(t.h, 0);
    EXPECT_EQ(t.area, 0);
    EXPECT_EQ(t.size, 0);
    EXPECT_TRUE(t.font.isEmpty());
    EXPECT_TRUE(t.text.isEmpty());
    FieldObject f;
    EXPECT_EQ(f.base, nullptr);
    EXPECT_EQ(f.fieldnr.count(), 0);
}

TEST(LayoutObjectTest, ContainsCountsBothFarEdges) {
    LayoutObject o;
    // The box spans x 10..30 and y 5..13 with both far edges included, so (30, 13) is inside while
    // (31, 5) and (10, 14) are not.
    o.x = 10, o.y = 5, o.w = 20, o.h = 8;
    struct Case {
        qint64 px, py;
        bool inside;
    };
    const Case cases[] = {{10, 5, true},   {30, 13, true}, {30, 5, true},
                          {10, 13, true},  {9, 5, false},  {31, 5, false},
                          {10, 14, false}, {10, 4, false}, {20, 9, true}};
    for (const Case& c : cases)
        EXPECT_EQ(o.contains(c.px, c.py), c.inside) << c.px << "," << c.py;

    LayoutObject dot;
    // With width and height 0 the box is a single point that holds only (3, 4).
    dot.x = 3, dot.y = 4;
    EXPECT_TRUE(dot.contains(3, 4));
    EXPECT_FALSE(dot.contains(4, 4));
    EXPECT_FALSE(dot.contains(3, 5));

    // Extreme stored values answer without overflowing.
    LayoutObject far;
    // x + w exceeds the qint64 range, yet max still counts as inside and min as outside.
    far.x = std::numeric_limits<qint64>::max() - 1;
    far.w = std::numeric_limits<qint64>::max();
    far.h = 1;
    EXPECT_TRUE(far.contains(std::numeric_limits<qint64>::max(), 0));
    EXPECT_FALSE(far.contains(std::numeric_limits<qint64>::min(), 0));
}

TEST(LayoutObjectTest, InitSetsUpOneFieldBoxAndAppends) {
    testsupport::FakeUi ui;
    ui.generalFont = QStringLiteral("Cantarell"); // the desktop's general font
    auto db = makeBase({"A", "B", "C"});
    FieldObject f;
    // The arguments are database, field number, x, y and width; area 2, height 20, size 12 and ",
    // " are fixed.
    f.init(db, 3, 40, 2, 100);
    EXPECT_EQ(f.area, 2);
    EXPECT_EQ(f.x, 40);
    EXPECT_EQ(f.y, 2);
    EXPECT_EQ(f.w, 100);
    EXPECT_EQ(f.h, 20);
    EXPECT_EQ(f.font, "Cantarell");
    EXPECT_EQ(f.size, 12);
    EXPECT_EQ(f.text, ", ");
    EXPECT_EQ(f.base, db);
    EXPECT_EQ(toList(f.fieldnr), QList<qint64>({3}));
    // A second init keeps the first field and appends the new one.
    f.init(db, 5, 40, 2, 100);
    EXPECT_EQ(toList(f.fieldnr), QList<qint64>({3, 5}));
    // addField takes any number, negative ones included, without checking it against the database.
    f.addField(-2);
    EXPECT_EQ(toList(f.fieldnr), QList<qint64>({3, 5, -2}));
}

TEST(LayoutObjectTest, RemoveFieldNeverEmptiesTheList) {
    struct Case {
        QList<qint64> before, after;
    };
    // removeField drops the last number only when more than one remains; a single number or an
    // empty list is left as it is.
    const Case cases[] = {{{3, 1, 2}, {3, 1}}, {{4}, {4}}, {{}, {}}};
    for (const Case& c : cases) {
        FieldObject f;
        for (qint64 n : c.before)
            f.addField(n);
        f.removeField();
        EXPECT_EQ(toList(f.fieldnr), c.after);
    }
}

TEST(LayoutObjectTest, ClonesCopyTheirOwnClassesProperties) {
    auto db = makeBase({"A", "B"});
    FieldObject src;
    src.init(db, 2, 7, 8, 9);
    src.font = "Lucida Grande";
    src.h = 33;
    src.text = "/";

    LayoutObject plain;
    // LayoutObject::clone copies only area and geometry, so a field object can serve as the
    // source.
    plain.clone(src);
    EXPECT_EQ(plain.area, 2);
    EXPECT_EQ(plain.x, 7);
    EXPECT_EQ(plain.h, 33);

    TextObject text;
    text.text = "old";
    // TextObject::clone replaces the old text and also copies font and size.
    text.clone(src);
    EXPECT_EQ(text.font, "Lucida Grande");
    EXPECT_EQ(text.size, 12);
    EXPECT_EQ(text.text, "/");

    FieldObject copy;
    copy.addField(7);
    copy.addField(8);
    // FieldObject::clone replaces the existing numbers 7 and 8 instead of appending. The copied
    // list is independent, as the later addField on the copy shows.
    copy.clone(src);
    EXPECT_EQ(toList(copy.fieldnr), QList<qint64>({2}));
    EXPECT_EQ(copy.base, db);
    EXPECT_EQ(copy.text, "/");
    copy.addField(1);
    EXPECT_EQ(toList(src.fieldnr), QList<qint64>({2}));

    // Copying a field object through the text-object clone leaves the fields alone.
    FieldObject viaText;
    viaText.addField(4);
    // Naming TextObject::clone explicitly runs only the text-object copy, so fieldnr and base keep
    // their own values.
    viaText.TextObject::clone(static_cast<const TextObject&>(src));
    EXPECT_EQ(toList(viaText.fieldnr), QList<qint64>({4}));
    EXPECT_EQ(viaText.base, nullptr);
}

TEST(LayoutObjectTest, CopyKeepsTheMostDerivedClass) {
    auto db = makeBase({"A"});
    auto f = std::make_shared<FieldObject>();
    f->init(db, 1, 0, 0, 10);
    auto t = std::make_shared<TextObject>();
    t->text = "T";
    auto p = std::make_shared<LayoutObject>();
    p->w = 5;

    // cloneLayoutObject makes a new object of the source's own class: a field object stays a field
    // object with its database, and a text object does not become a field object.
    LayoutObjectRef cf = cloneLayoutObject(*f);
    LayoutObjectRef ct = cloneLayoutObject(*t);
    LayoutObjectRef cp = cloneLayoutObject(*p);
    ASSERT_TRUE(asFieldObject(cf));
    EXPECT_EQ(asFieldObject(cf)->base, db);
    EXPECT_NE(cf, LayoutObjectRef(f));
    EXPECT_FALSE(asFieldObject(ct));
    ASSERT_TRUE(asTextObject(ct));
    EXPECT_EQ(asTextObject(ct)->text, "T");
    EXPECT_FALSE(asTextObject(cp));
    EXPECT_EQ(cp->w, 5);
}

TEST(LayoutObjectTest, DisplayTextNeverReadsOutsideTheRecord) {
    // Field 3 exists in the field list, but the second record is short.
    auto db = makeBase({"Name", "City", "Zip"}, {{"a", "", "c"}, {"x"}});
    FieldObject f;
    f.base = db;
    f.text = ", ";
    for (qint64 n : {1, 2, 3})
        f.addField(n);
    // Row 0 gives field names and later rows give record values, all joined with the object's
    // text. The second record holds only its first value, so City and Zip show empty.
    EXPECT_EQ(f.displayText(0), "Name, City, Zip");
    EXPECT_EQ(f.displayText(1), "a, , c");
    EXPECT_EQ(f.displayText(2), "x, , ");

    FieldObject odd;
    odd.base = db;
    odd.text = "|";
    // Numbers 0, 4, -1 and max name no field and show empty, and only 1 resolves, so the five
    // parts "", "", "", "Name", "" are joined by "|".
    for (qint64 n :
         {qint64(0), qint64(4), qint64(-1), qint64(1), std::numeric_limits<qint64>::max()})
        odd.addField(n);
    EXPECT_EQ(odd.displayText(0), "|||Name|");
    EXPECT_EQ(odd.displayText(1), "|||a|");
    // Rows outside the shown set, and no database at all, show empty values.
    EXPECT_EQ(odd.displayText(3), "||||");
    EXPECT_EQ(odd.displayText(-1), "||||");
    odd.base.reset();
    EXPECT_EQ(odd.displayText(0), "||||");

    // A shown position naming a record that does not exist.
    db->sel.append(99);
    EXPECT_EQ(f.displayText(3), ", , ");
}
