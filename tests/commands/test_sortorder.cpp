// A sort of every record is the records' order from then on: the commands
// after it that list records in storage order (Show all, the filter, Find,
// Show and Hide selection, Invert) list them sorted, Save writes them sorted,
// and undoing the sort gives the order from before it back. A sort of some
// records orders only those shown.

#include "commands/recordcommands.h"
#include "entry/recordedits.h"
#include "model/shownset.h"
#include "tests/support/fakeui.h"
#include "tests/support/stepcheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using testsupport::recordContents;
using testsupport::savedBytes;

// Five people whose storage order is not their order by city.
const QStringList kPeople = {"Ann\tRome", "Bob\tBern", "Cid\tOslo", "Dan\tBerlin", "Eve\tAthens"};
// The same by city, ascending.
const QStringList kByCity = {"Eve\tAthens", "Dan\tBerlin", "Bob\tBern", "Cid\tOslo", "Ann\tRome"};
const QStringList kStorageOrder = {"Ann", "Bob", "Cid", "Dan", "Eve"};
const QStringList kCityOrder = {"Eve", "Dan", "Bob", "Cid", "Ann"};

void fill(Document& doc, const QStringList& lines) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    db->addfield(0, QStringLiteral("Name"), 0, false);
    db->addfield(0, QStringLiteral("City"), 0, false);
    for (const QString& line : lines)
        db->makeRecord(line, QStringLiteral("\t"));
    doc.setBase(db);
}

// What Save writes for a document holding these records, all shown.
QByteArray bytesOf(const QStringList& lines) {
    Document doc;
    fill(doc, lines);
    return savedBytes(doc);
}

QStringList shownNames(const Zelvobase& db) {
    QStringList out;
    for (qint64 s : db.sel)
        out << db.record[s]->valueString(1);
    return out;
}

std::map<QString, bool> highlightByName(const Zelvobase& db) {
    std::map<QString, bool> out;
    for (const RecordRef& r : db.record)
        out[r->valueString(1)] = r->sel();
    return out;
}

void highlight(Zelvobase& db, const QStringList& names) {
    for (const RecordRef& r : db.record)
        if (names.contains(r->valueString(1))) r->doselect();
}

// What the document window does for each command: the views' own changes.
void showAll(Document& doc) {
    doc.changeShownSet([](Zelvobase& db) { shownset::showAll(db); });
}
void find(Document& doc, const char* cityContains, const char* op = "contains") {
    doc.changeShownSet([&](Zelvobase& db) {
        db.zd_search(2, QString::fromUtf8(op), QString::fromUtf8(cityContains), QString(), 0,
                     QString(), QString());
    });
}
// The filter box: each text as typed, and emptied it shows every record.
void typeFilter(Document& doc, const QStringList& texts) {
    for (const QString& t : texts) {
        if (t.isEmpty())
            showAll(doc);
        else
            doc.filter(t);
    }
}

bool sortByCity(Document& doc) {
    return recordcommands::sort(doc, {2, 0, 0}, true);
}

struct FollowUp {
    const char* name;
    std::function<void(Document&)> command;
    QStringList shown;       // the list afterwards: the sorted order
    QStringList shownUndone; // the list once the sort is undone
};

TEST(SortOrder, CommandsAfterASortOfEveryRecordKeepItsOrder) {
    testsupport::FakeUi ui;
    const QByteArray original = bytesOf(kPeople);
    const QByteArray sorted = bytesOf(kByCity);
    ASSERT_NE(original, sorted);
    const FollowUp cases[] = {
        {"Show all", showAll, kCityOrder, kStorageOrder},
        {"the filter typed and cleared",
         [](Document& d) {
             typeFilter(d, {"b", "be", "ber", "be", "b", ""});
         },
         kCityOrder, kStorageOrder},
        {"the filter typed",
         [](Document& d) {
             typeFilter(d, {"b", "be", "ber"});
         },
         {"Dan", "Bob"},
         {"Bob", "Dan"}},
        {"Find, then Show all",
         [](Document& d) {
             find(d, "o");
             showAll(d);
         },
         kCityOrder, kStorageOrder},
        {"Find", [](Document& d) { find(d, "o"); }, {"Cid", "Ann"}, {"Ann", "Cid"}},
        {"Hide selection",
         [](Document& d) {
             highlight(d.db(), {"Bob", "Eve"});
             d.changeShownSet([](Zelvobase& db) { shownset::hideSelection(db); });
         },
         {"Dan", "Cid", "Ann"},
         {"Ann", "Cid", "Dan"}},
        {"Hide selection, then Show all",
         [](Document& d) {
             highlight(d.db(), {"Bob", "Eve"});
             d.changeShownSet([](Zelvobase& db) { shownset::hideSelection(db); });
             showAll(d);
         },
         kCityOrder, kStorageOrder},
        {"Show selection",
         [](Document& d) {
             highlight(d.db(), {"Ann", "Dan"});
             d.changeShownSet([](Zelvobase& db) { shownset::selectionOnly(db); });
         },
         {"Dan", "Ann"},
         {"Ann", "Dan"}},
        {"Invert selection",
         [](Document& d) {
             highlight(d.db(), {"Cid"});
             d.changeShownSet([](Zelvobase& db) { shownset::invertSelection(db); });
         },
         kCityOrder, kStorageOrder},
    };
    for (const FollowUp& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        fill(doc, kPeople);
        Zelvobase& db = doc.db();
        ASSERT_TRUE(sortByCity(doc));
        ASSERT_EQ(shownNames(db), kCityOrder);
        c.command(doc);
        EXPECT_EQ(shownNames(db), c.shown);
        EXPECT_EQ(savedBytes(doc), sorted);
        EXPECT_EQ(doc.undoStack().undoText(), "Sort");
        const auto lit = highlightByName(db);

        doc.undoStack().undo();
        EXPECT_EQ(shownNames(db), c.shownUndone);
        EXPECT_EQ(savedBytes(doc), original);
        EXPECT_FALSE(doc.isModified());
        EXPECT_EQ(highlightByName(db), lit) << "highlights go with their records";

        doc.undoStack().redo();
        EXPECT_EQ(shownNames(db), c.shown);
        EXPECT_EQ(savedBytes(doc), sorted);
        EXPECT_EQ(highlightByName(db), lit);
        // What the filter found before is no guide to the records' new numbers.
        doc.filter(QStringLiteral("ber"));
        EXPECT_EQ(shownNames(db), (QStringList{"Dan", "Bob"}));
    }
}

// With a record hidden the sort orders the shown records only: the records
// keep their order, Show all lists them in it and Save writes it. Undone or
// redone while every record is shown, it shows the records it ordered as
// they were before or after it, and the order Save writes stays.
TEST(SortOrder, ASortOfSomeRecordsOrdersOnlyTheShownSet) {
    testsupport::FakeUi ui;
    const QByteArray original = bytesOf(kPeople);
    for (const bool showAllSince : {false, true}) {
        SCOPED_TRACE(showAllSince ? "Show all since" : "nothing since");
        Document doc;
        fill(doc, kPeople);
        Zelvobase& db = doc.db();
        highlight(db, {"Bob"});
        shownset::hideSelection(db);
        ASSERT_TRUE(sortByCity(doc));
        EXPECT_EQ(shownNames(db), (QStringList{"Eve", "Dan", "Cid", "Ann"}));
        EXPECT_EQ(recordContents(db),
                  (QStringList{"Ann|Rome", "Bob|Bern", "Cid|Oslo", "Dan|Berlin", "Eve|Athens"}));
        EXPECT_EQ(savedBytes(doc), original);
        EXPECT_TRUE(doc.isModified());
        if (showAllSince) {
            showAll(doc);
            EXPECT_EQ(shownNames(db), kStorageOrder);
        }
        doc.undoStack().undo();
        EXPECT_EQ(shownNames(db), (QStringList{"Ann", "Cid", "Dan", "Eve"}));
        EXPECT_EQ(savedBytes(doc), original);
        EXPECT_FALSE(doc.isModified());
        if (showAllSince) showAll(doc);
        doc.undoStack().redo();
        EXPECT_EQ(shownNames(db), (QStringList{"Eve", "Dan", "Cid", "Ann"}));
        EXPECT_EQ(savedBytes(doc), original);
    }
}

// Redo gives back the order the sort made, whatever the views showed when it
// was undone and show when it is redone: the records shown at the redo that
// the sort ordered take its order among themselves, in the places they have.
// Where every record is shown at the undo or redo of a sort of some records,
// which would make that the order Save writes, it shows the records as they
// were before the sort or right after it instead. Save writes the shown order
// when every record is shown, else storage order.
TEST(SortOrder, RedoGivesTheSortedOrderWhateverWasShownAtTheUndo) {
    testsupport::FakeUi ui;
    const auto findNotBern = [](Document& d) { find(d, "Bern", "does not contain"); };
    const std::pair<const char*, std::function<void(Document&)>> atUndo[] = {
        {"nothing", [](Document&) {}},
        {"Find not Bern", findNotBern},
        {"the filter", [](Document& d) { typeFilter(d, {"o"}); }},
        {"Show all", showAll},
    };
    const std::pair<const char*, std::function<void(Document&)>> atRedo[] = {
        {"Find not Bern", findNotBern},
        {"Show all", showAll},
    };
    struct Kind {
        const char* name;
        std::function<void(Document&)> shownBeforeTheSort;
        QStringList sorted;         // the list after the sort
        QList<QStringList> undone;  // the list once undone, for each of atUndo
        QList<QStringList> redone;  // the list once redone, for each of atRedo
        QList<QStringList> written; // what Save then writes, for each of atRedo
    };
    const QStringList withoutBern = {"Eve", "Dan", "Cid", "Ann"};
    const Kind kinds[] = {
        {"the records found",
         findNotBern,
         withoutBern,
         {{"Ann", "Cid", "Dan", "Eve"},
          {"Ann", "Cid", "Dan", "Eve"},
          {"Ann", "Bob", "Cid"},
          {"Ann", "Cid", "Dan", "Eve"}},
         {withoutBern, withoutBern},
         {kStorageOrder, kStorageOrder}},
        {"every record",
         showAll,
         kCityOrder,
         {kStorageOrder, {"Ann", "Cid", "Dan", "Eve"}, {"Ann", "Bob", "Cid"}, kStorageOrder},
         {withoutBern, kCityOrder},
         {kCityOrder, kCityOrder}},
    };
    const auto inOrder = [](const QStringList& names) { return names.join(u' ').toStdString(); };
    const auto bytesInOrder = [](const QStringList& names) {
        QStringList lines;
        for (const QString& name : names)
            for (const QString& line : kPeople)
                if (line.startsWith(name + u'\t')) lines << line;
        return bytesOf(lines);
    };
    const QByteArray original = bytesOf(kPeople);
    for (const Kind& kind : kinds) {
        for (qsizetype u = 0; u < qsizetype(std::size(atUndo)); ++u) {
            for (qsizetype r = 0; r < qsizetype(std::size(atRedo)); ++r) {
                SCOPED_TRACE(QStringLiteral("sort of %1, %2 at the undo, %3 at the redo")
                                 .arg(kind.name, atUndo[u].first, atRedo[r].first)
                                 .toStdString());
                Document doc;
                fill(doc, kPeople);
                Zelvobase& db = doc.db();
                kind.shownBeforeTheSort(doc);
                ASSERT_TRUE(sortByCity(doc));
                ASSERT_EQ(shownNames(db), kind.sorted);

                atUndo[u].second(doc);
                doc.undoStack().undo();
                EXPECT_EQ(inOrder(shownNames(db)), inOrder(kind.undone[u]));
                EXPECT_EQ(savedBytes(doc), original);
                EXPECT_FALSE(doc.isModified());

                atRedo[r].second(doc);
                doc.undoStack().redo();
                EXPECT_EQ(inOrder(shownNames(db)), inOrder(kind.redone[r]));
                EXPECT_EQ(savedBytes(doc), bytesInOrder(kind.written[r]))
                    << "Save writes " << inOrder(kind.written[r]);

                // Once more: each undo and redo keeps both orders.
                doc.undoStack().undo();
                atRedo[r].second(doc);
                doc.undoStack().redo();
                EXPECT_EQ(inOrder(shownNames(db)), inOrder(kind.redone[r]));
            }
        }
    }
}

// A view changed between an undo and a redo can leave every record shown in
// the order a sort of some records gave them; the redo must not make that the
// order Save writes.
TEST(SortOrder, ARedoThatLeavesEveryRecordShownKeepsTheirOrder) {
    testsupport::FakeUi ui;
    Document doc;
    fill(doc, kPeople);
    Zelvobase& db = doc.db();
    highlight(db, {"Cid"});
    doc.changeShownSet([](Zelvobase& d) { shownset::hideSelection(d); });
    ASSERT_TRUE(sortByCity(doc));
    ASSERT_EQ(shownNames(db), (QStringList{"Eve", "Dan", "Bob", "Ann"}));
    showAll(doc);
    highlight(db, {"Cid"});
    ASSERT_EQ(recordcommands::deleteHighlighted(doc), 1);
    const QByteArray withoutCid = savedBytes(doc);
    EXPECT_EQ(withoutCid, bytesOf({"Ann\tRome", "Bob\tBern", "Dan\tBerlin", "Eve\tAthens"}));

    doc.undoStack().undo();
    doc.undoStack().undo();
    EXPECT_EQ(shownNames(db), (QStringList{"Ann", "Bob", "Dan", "Eve"})) << "as before the sort";
    doc.undoStack().redo();
    EXPECT_EQ(shownNames(db), (QStringList{"Eve", "Dan", "Bob", "Ann"})) << "as after the sort";
    // Cid goes, and the four shown are every record.
    doc.undoStack().redo();
    EXPECT_EQ(shownNames(db), (QStringList{"Ann", "Bob", "Dan", "Eve"}));
    EXPECT_EQ(savedBytes(doc), withoutCid);
    doc.undoStack().undo();
    EXPECT_EQ(savedBytes(doc), bytesOf(kPeople));
    doc.undoStack().undo();
    EXPECT_EQ(savedBytes(doc), bytesOf(kPeople));
    EXPECT_FALSE(doc.isModified());
}

// A sort of every record moves the records' memory into the new order, but
// a record that an undo step or a view holds stays that very record, with its
// values and highlight, through the sort, its undo and its redo; so do the
// others' values and highlights.
TEST(SortOrder, ARecordHeldElsewhereStaysTheSameRecord) {
    testsupport::FakeUi ui;
    Document doc;
    fill(doc, kPeople);
    Zelvobase& db = doc.db();
    highlight(db, {"Bob", "Cid"});
    const RecordRef held = db.record[3]; // Cid
    const auto lit = highlightByName(db);
    const auto heldAt = [&] {
        for (qint64 i = 1; i <= db.record.count(); ++i)
            if (db.record[i] == held) return i;
        return qint64(0);
    };
    ASSERT_TRUE(sortByCity(doc));
    EXPECT_EQ(heldAt(), 4);
    EXPECT_EQ(recordContents(db),
              (QStringList{"Eve|Athens", "Dan|Berlin", "Bob|Bern", "Cid|Oslo", "Ann|Rome"}));
    doc.undoStack().undo();
    EXPECT_EQ(heldAt(), 3);
    EXPECT_EQ(recordContents(db),
              (QStringList{"Ann|Rome", "Bob|Bern", "Cid|Oslo", "Dan|Berlin", "Eve|Athens"}));
    EXPECT_EQ(highlightByName(db), lit);
    doc.undoStack().redo();
    EXPECT_EQ(heldAt(), 4);
    EXPECT_EQ(held->values(), (QStringList{"Cid", "Oslo"}));
    EXPECT_TRUE(held->sel());
    EXPECT_EQ(highlightByName(db), lit);
}

// Steps before and after a sort of every record hold record numbers of the
// order they were made in: undone and redone in turn, every value stays on
// its record and every state comes back as it was.
TEST(SortOrder, StepsBeforeAndAfterTheSortUndoAndRedoInTurn) {
    testsupport::FakeUi ui;
    Document doc;
    fill(doc, kPeople);
    Zelvobase& db = doc.db();
    const std::function<bool()> steps[] = {
        [&] {
            highlight(db, {"Bob"});
            return recordcommands::deleteHighlighted(doc) == 1;
        },
        [&] {
            typeFilter(doc, {"a", "an"});
            const bool done = recordcommands::setValue(doc, 1, QStringLiteral("!"), true);
            typeFilter(doc, {""});
            return done;
        },
        [&] {
            highlight(db, {"Cid"});
            return sortByCity(doc);
        },
        [&] {
            return entry::newRecord(doc, {QStringLiteral("Fay"), QStringLiteral("Bonn")});
        },
        [&] {
            typeFilter(doc, {"o"});
            const bool done = recordcommands::setValue(doc, 2, QStringLiteral("Lyon"), false);
            typeFilter(doc, {""});
            return done;
        },
        [&] {
            highlight(db, {"Dan!"});
            return recordcommands::deleteHighlighted(doc) == 1;
        },
    };
    // The records after each step, in storage order.
    const QList<QStringList> expected = {
        {"Ann|Rome", "Bob|Bern", "Cid|Oslo", "Dan|Berlin", "Eve|Athens"},
        {"Ann|Rome", "Cid|Oslo", "Dan|Berlin", "Eve|Athens"},
        {"Ann!|Rome", "Cid|Oslo", "Dan!|Berlin", "Eve|Athens"},
        {"Eve|Athens", "Dan!|Berlin", "Cid|Oslo", "Ann!|Rome"},
        {"Eve|Athens", "Dan!|Berlin", "Cid|Oslo", "Ann!|Rome", "Fay|Bonn"},
        {"Eve|Athens", "Dan!|Berlin", "Cid|Lyon", "Ann!|Lyon", "Fay|Lyon"},
        {"Eve|Athens", "Cid|Lyon", "Ann!|Lyon", "Fay|Lyon"},
    };
    QList<QByteArray> bytes = {savedBytes(doc)};
    EXPECT_EQ(recordContents(db), expected[0]);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(steps[i]());
        EXPECT_EQ(recordContents(db), expected[qsizetype(i) + 1]);
        EXPECT_EQ(shownNames(db).size(), db.record.count()) << "every record shown";
        bytes.append(savedBytes(doc));
    }
    ASSERT_EQ(doc.undoStack().count(), int(std::size(steps)));
    for (qsizetype i = qsizetype(std::size(steps)) - 1; i >= 0; --i) {
        SCOPED_TRACE(QStringLiteral("undone to %1").arg(i).toStdString());
        doc.undoStack().undo();
        EXPECT_EQ(recordContents(db), expected[i]);
        EXPECT_EQ(savedBytes(doc), bytes[i]);
    }
    EXPECT_FALSE(doc.isModified());
    for (qsizetype i = 1; i <= qsizetype(std::size(steps)); ++i) {
        SCOPED_TRACE(QStringLiteral("redone to %1").arg(i).toStdString());
        doc.undoStack().redo();
        EXPECT_EQ(recordContents(db), expected[i]);
        EXPECT_EQ(savedBytes(doc), bytes[i]);
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

} // namespace
