// The field definitions editor's steps on a document without a window, with
// layouts whose field objects name several fields, so that the layouts'
// repair is done and undone with each step.

#include "commands/fieldcommands.h"
#include "tests/support/stepcheck.h"
#include "layout/layout.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

namespace {

using Numbers = QList<QList<qint64>>;

QStringList names(const Zelvobase& db) {
    return {db.fieldName.begin(), db.fieldName.end()};
}
QList<qint64> types(const Zelvobase& db) {
    return {db.fieldType.begin(), db.fieldType.end()};
}
QList<bool> pops(const Zelvobase& db) {
    return {db.fieldPop.begin(), db.fieldPop.end()};
}
QStringList values(const Zelvobase& db, qint64 n) {
    return db.record[n]->values();
}
// The field numbers of each field object of the layout, in drawing order.
Numbers numbers(const Layout& l) {
    Numbers out;
    for (const LayoutObjectRef& o : l.lo)
        if (auto f = asFieldObject(o))
            out.append(QList<qint64>(f->fieldnr.begin(), f->fieldnr.end()));
    return out;
}

std::shared_ptr<FieldObject> fieldObject(const ZelvobaseRef& db, const QList<qint64>& fields) {
    auto f = std::make_shared<FieldObject>();
    f->base = db;
    for (qint64 n : fields)
        f->addField(n);
    return f;
}

// Fields A (Text), B (Number, popup), C (Date), D (Boolean); three records,
// the third short of its last two values; the layout "Main" with a text and
// the field objects [1], [2], [2,3], [3], [4], one of them placed left of the
// page (as only a damaged layout has it, and update moves it), and "Labels"
// with [3,1] and [4].
struct Fixture {
    Document doc;
    LayoutRef main = std::make_shared<Layout>();
    LayoutRef labels = std::make_shared<Layout>();

    Fixture() {
        Zelvobase& db = doc.db();
        db.addfield(0, QStringLiteral("A"), 0, false);
        db.addfield(0, QStringLiteral("B"), 1, true);
        db.addfield(0, QStringLiteral("C"), 2, false);
        db.addfield(0, QStringLiteral("D"), 3, false);
        db.makeRecord(QStringLiteral("a1\t1\t1.2.2003\tyes"), QStringLiteral("\t"));
        db.makeRecord(QStringLiteral("\xe5r 2\t\t\tno"), QStringLiteral("\t"));
        db.makeRecord(QStringLiteral("a3\t3"), QStringLiteral("\t"));
        db.record[3]->resize(2);
        main->base = doc.base();
        main->name = QStringLiteral("Main");
        auto text = std::make_shared<TextObject>();
        text->text = QStringLiteral("Title");
        main->lo.append(text);
        for (const QList<qint64>& n : Numbers{{1}, {2}, {2, 3}, {3}, {4}})
            main->lo.append(fieldObject(doc.base(), n));
        main->lo[3]->x = -5;
        labels->base = doc.base();
        labels->name = QStringLiteral("Labels");
        labels->lo.append(fieldObject(doc.base(), {3, 1}));
        labels->lo.append(fieldObject(doc.base(), {4}));
        doc.layouts().append(main);
        doc.layouts().append(labels);
        doc.setCurrentLayoutIndex(1, false);
    }
};

TEST(FieldCommands, DoUndoRedoGiveTheSavedBytesAndTheLayoutsBack) {
    testsupport::FakeUi ui;
    struct Case {
        const char* name;
        std::function<bool(Document&)> step;
        QString undoText;
        QStringList names;
        QList<qint64> types;
        QList<bool> pops;
        QStringList record1, record3;
        Numbers main, labels;
        QString dbname = QStringLiteral("Untitled.zd");
        bool writes = true; // what Save writes changes
    };
    const QStringList r1{"a1", "1", "1.2.2003", "yes"};
    const QStringList r3{"a3", "3"};
    const Numbers main{{1}, {2}, {2, 3}, {3}, {4}};
    const Numbers labels{{3, 1}, {4}};
    const Case cases[] = {
        {"add at the end",
         [](Document& d) { return fieldcommands::addField(d, 0); },
         "Add Field",
         {"A", "B", "C", "D", "Field 5"},
         {0, 1, 2, 3, 0},
         {false, true, false, false, false},
         r1 + QStringList{""},
         {"a3", "3", ""},
         main,
         labels},
        {"add before B",
         [](Document& d) { return fieldcommands::addField(d, 2); },
         "Add Field",
         {"A", "Field 5", "B", "C", "D"},
         {0, 0, 1, 2, 3},
         {false, false, true, false, false},
         {"a1", "", "1", "1.2.2003", "yes"},
         {"a3", "", "3"},
         Numbers{{1}, {3}, {3, 4}, {4}, {5}},
         Numbers{{4, 1}, {5}}},
        {"add before D, past the short record's values",
         [](Document& d) { return fieldcommands::addField(d, 4); },
         "Add Field",
         {"A", "B", "C", "Field 5", "D"},
         {0, 1, 2, 0, 3},
         {false, true, false, false, false},
         {"a1", "1", "1.2.2003", "", "yes"},
         {"a3", "3", ""},
         Numbers{{1}, {2}, {2, 3}, {3}, {5}},
         Numbers{{3, 1}, {5}}},
        {"delete B",
         [](Document& d) { return fieldcommands::deleteField(d, 2); },
         "Delete Field",
         {"A", "C", "D"},
         {0, 2, 3},
         {false, false, false},
         {"a1", "1.2.2003", "yes"},
         {"a3"},
         Numbers{{1}, {2}, {2}, {3}},
         Numbers{{2, 1}, {3}}},
        {"delete A: objects of A alone go",
         [](Document& d) { return fieldcommands::deleteField(d, 1); },
         "Delete Field",
         {"B", "C", "D"},
         {1, 2, 3},
         {true, false, false},
         {"1", "1.2.2003", "yes"},
         {"3"},
         Numbers{{1}, {1, 2}, {2}, {3}},
         Numbers{{2}, {3}}},
        {"delete D, which the short record lacks",
         [](Document& d) { return fieldcommands::deleteField(d, 4); },
         "Delete Field",
         {"A", "B", "C"},
         {0, 1, 2},
         {false, true, false},
         {"a1", "1", "1.2.2003"},
         r3,
         Numbers{{1}, {2}, {2, 3}, {3}},
         Numbers{{3, 1}}},
        {"move A to the end",
         [](Document& d) { return fieldcommands::moveField(d, 1, 4); },
         "Move Field",
         {"B", "C", "D", "A"},
         {1, 2, 3, 0},
         {true, false, false, false},
         {"1", "1.2.2003", "yes", "a1"},
         {"3", "a3"},
         Numbers{{4}, {1}, {1, 2}, {2}, {3}},
         Numbers{{2, 4}, {3}}},
        {"move D to the front",
         [](Document& d) { return fieldcommands::moveField(d, 4, 1); },
         "Move Field",
         {"D", "A", "B", "C"},
         {3, 0, 1, 2},
         {false, false, true, false},
         // The short record's second value moves to the front, as neighbour
         // swaps from 4 down to 1 would move it.
         {"yes", "a1", "1", "1.2.2003"},
         {"3", "a3"},
         Numbers{{2}, {3}, {3, 4}, {4}, {1}},
         Numbers{{4, 2}, {1}}},
        {"rename B",
         [](Document& d) { return fieldcommands::renameField(d, 2, "Amount\tdue"); },
         "Rename Field",
         {"A", "Amount  due", "C", "D"},
         {0, 1, 2, 3},
         {false, true, false, false},
         r1,
         r3,
         main,
         labels},
        {"retype C",
         [](Document& d) { return fieldcommands::setFieldType(d, 3, 0); },
         "Change Field Type",
         {"A", "B", "C", "D"},
         {0, 1, 0, 3},
         {false, true, false, false},
         r1,
         r3,
         main,
         labels},
        {"popup flag on A",
         [](Document& d) { return fieldcommands::setFieldPopup(d, 1, true); },
         "Display as Popup",
         {"A", "B", "C", "D"},
         {0, 1, 2, 3},
         {true, true, false, false},
         r1,
         r3,
         main,
         labels},
        {"rename the database",
         [](Document& d) { return fieldcommands::renameDatabase(d, "Club\rlist.zd"); },
         "Rename Database",
         {"A", "B", "C", "D"},
         {0, 1, 2, 3},
         {false, true, false, false},
         r1,
         // The file takes the name when next saved; it holds no name itself.
         r3,
         main,
         labels,
         "Club list.zd",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const Zelvobase& db = f.doc.db();
        testsupport::checkStepExactly(
            f.doc, c.step, c.undoText,
            [&] {
                EXPECT_EQ(names(db), c.names);
                EXPECT_EQ(types(db), c.types);
                EXPECT_EQ(pops(db), c.pops);
                EXPECT_EQ(values(db, 1), c.record1);
                EXPECT_EQ(values(db, 3), c.record3);
                EXPECT_EQ(numbers(*f.main), c.main);
                EXPECT_EQ(numbers(*f.labels), c.labels);
                EXPECT_EQ(db.dbname, c.dbname);
            },
            c.writes);
        // The short record is as short as it was.
        EXPECT_EQ(db.record[3]->count(), 2);
        EXPECT_EQ(f.main->lo[3]->x, -5);
    }
}

TEST(FieldCommands, WhatChangesNothingIsNoStep) {
    testsupport::FakeUi ui;
    Fixture f;
    Document& doc = f.doc;
    EXPECT_FALSE(fieldcommands::deleteField(doc, 0));
    EXPECT_FALSE(fieldcommands::deleteField(doc, 5));
    EXPECT_FALSE(fieldcommands::moveField(doc, 2, 2));
    EXPECT_FALSE(fieldcommands::moveField(doc, 1, 5));
    EXPECT_FALSE(fieldcommands::renameField(doc, 2, "B"));
    EXPECT_FALSE(fieldcommands::renameField(doc, 7, "X"));
    EXPECT_FALSE(fieldcommands::setFieldType(doc, 2, 1));
    EXPECT_FALSE(fieldcommands::setFieldPopup(doc, 2, true));
    EXPECT_FALSE(fieldcommands::renameDatabase(doc, "Untitled.zd"));
    EXPECT_EQ(doc.undoStack().count(), 0);
    EXPECT_FALSE(doc.isModified());
}

// Typing gives one rename per key: those of one field, one after another,
// are one step, and typing back to the old name leaves no step at all.
TEST(FieldCommands, RenamesOfOneFieldMergeIntoOneStep) {
    testsupport::FakeUi ui;
    Fixture f;
    Document& doc = f.doc;
    QSignalSpy changed(&doc, &Document::changed);
    for (const char* typed : {"", "N", "Na", "Nam", "Name"})
        fieldcommands::renameField(doc, 1, typed);
    EXPECT_EQ(changed.count(), 5) << "the views follow every key";
    EXPECT_EQ(doc.undoStack().count(), 1);
    fieldcommands::renameField(doc, 2, "Count");
    fieldcommands::renameField(doc, 1, "Name2");
    ASSERT_EQ(doc.undoStack().count(), 3) << "another field between: a step of its own";
    doc.undoStack().undo();
    doc.undoStack().undo();
    EXPECT_EQ(names(doc.db()), (QStringList{"Name", "B", "C", "D"}));
    doc.undoStack().undo();
    EXPECT_EQ(names(doc.db()), (QStringList{"A", "B", "C", "D"}));
    EXPECT_FALSE(doc.isModified());

    doc.undoStack().clear();
    fieldcommands::renameField(doc, 1, "Ab");
    fieldcommands::renameField(doc, 1, "A");
    EXPECT_EQ(doc.undoStack().count(), 0);
    EXPECT_FALSE(doc.isModified());

    // The same for the database name, and for a type chosen by arrow keys.
    for (const char* typed : {"C", "Cl", "Club", "Club.zd"})
        fieldcommands::renameDatabase(doc, typed);
    for (qint64 t : {1, 2, 3})
        fieldcommands::setFieldType(doc, 1, t);
    ASSERT_EQ(doc.undoStack().count(), 2);
    doc.undoStack().undo();
    EXPECT_EQ(doc.db().fieldType[1], 0);
    doc.undoStack().undo();
    EXPECT_EQ(doc.db().dbname, "Untitled.zd");

    // Saved between two keys: the saved state stays reachable.
    fieldcommands::renameField(doc, 1, "X");
    doc.undoStack().setClean();
    fieldcommands::renameField(doc, 1, "XY");
    EXPECT_TRUE(doc.isModified());
    doc.undoStack().undo();
    EXPECT_EQ(doc.db().fieldName[1], "X");
    EXPECT_FALSE(doc.isModified());
}

// A deleted field's values come back in every form records hold them: one
// byte each, UTF-16 that would fit one byte, and UTF-16 beyond it, where the
// kept column turns to UTF-16 part-way.
TEST(FieldCommands, DeletedValuesOfEveryFormComeBack) {
    testsupport::FakeUi ui;
    for (const qint64 field : {1, 2}) {
        SCOPED_TRACE(field);
        Document doc;
        Zelvobase& db = doc.db();
        db.addfield(0, QStringLiteral("Name"), 0, false);
        db.addfield(0, QStringLiteral("Note"), 0, false);
        for (const QString& line :
             {QStringLiteral("plain\tone"), QStringLiteral("\xe5r\ttwo"),
              QStringLiteral("wide \u03a9\tthree"), QStringLiteral("\u03a9\tafter"),
              QStringLiteral("back\t\xe5"), QStringLiteral("\t")})
            db.makeRecord(line, QStringLiteral("\t"));
        const std::vector<bool> oneByte = testsupport::oneByteRecords(db);
        ASSERT_EQ(oneByte, (std::vector<bool>{true, true, false, false, true, true}));
        const QStringList before = testsupport::recordContents(db);

        testsupport::checkStepExactly(
            doc, [&](Document& d) { return fieldcommands::deleteField(d, field); },
            QStringLiteral("Delete Field"));
        EXPECT_EQ(testsupport::recordContents(db), before);
        EXPECT_EQ(testsupport::oneByteRecords(db), oneByte);
    }
}

TEST(FieldCommands, ADeletedFieldKeepsOnlyItsColumn) {
    testsupport::FakeUi ui;
    Document doc;
    Zelvobase& db = doc.db();
    db.addfield(0, QStringLiteral("Short"), 0, false);
    db.addfield(0, QStringLiteral("Long"), 0, false);
    const QString longNote(1000, QLatin1Char('n'));
    for (int i = 1; i <= 10; ++i)
        db.makeRecord(QStringLiteral("s%1\t").arg(i) + longNote, QStringLiteral("\t"));
    ASSERT_TRUE(fieldcommands::deleteField(doc, 1));
    // "s1" .. "s10": 21 characters of one byte and ten ends, not the records'
    // long notes.
    EXPECT_GE(doc.undoStack().memory(), 21 + 4 * 10);
    EXPECT_LT(doc.undoStack().memory(), 1000);
}

// A step larger than the history may keep asks first; it then runs without
// gathering what undoing needs, and the history is gone.
TEST(FieldCommands, AFieldTooLargeToKeepIsDeletedOnceAfterAsking) {
    testsupport::FakeUi ui;
    Fixture f;
    Document& doc = f.doc;
    Zelvobase& db = doc.db();
    // Two columns of 600,000 characters: the document holds about 2.4 MB, a
    // quarter of it is below the one-MB floor, and one column is more.
    for (const RecordRef& r : db.record) {
        r->setValue(1, QString(200000, QLatin1Char('x')));
        r->setValue(2, QString(200000, QLatin1Char('y')));
    }
    ASSERT_TRUE(fieldcommands::renameField(doc, 3, "Date"));
    ui.dialogAnswers.push_back(platform::DialogButton::Cancel);
    EXPECT_FALSE(fieldcommands::deleteField(doc, 1));
    EXPECT_EQ(names(db), (QStringList{"A", "B", "Date", "D"}));
    EXPECT_EQ(doc.undoStack().count(), 1);

    ui.dialogAnswers.push_back(platform::DialogButton::Action);
    EXPECT_TRUE(fieldcommands::deleteField(doc, 1));
    EXPECT_EQ(names(db), (QStringList{"B", "Date", "D"}));
    EXPECT_EQ(values(db, 1), (QStringList{QString(200000, QLatin1Char('y')), "1.2.2003", "yes"}));
    EXPECT_EQ(numbers(*f.main), (Numbers{{1}, {1, 2}, {2}, {3}}));
    EXPECT_EQ(doc.undoStack().count(), 0);
    EXPECT_TRUE(doc.isModified());
}

} // namespace
