// What a document keeps between the user's actions, the records the live
// filter found for the texts typed, holds only while the values it looked at
// stay: every step, done, undone and redone, lets it go, and a filter then
// shows what a filter from scratch shows.

#include "commands/fieldcommands.h"
#include "commands/importcommand.h"
#include "commands/recordcommands.h"
#include "entry/recordedits.h"
#include "model/shownset.h"
#include "storage/delimited.h"
#include "tests/support/fakeui.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Two fields, Name and City, and twelve records whose cities hold "ber" in
// some and "be" in more.
void fill(Document& doc) {
    // The City of record i is cities[i % 6], so rec1 holds Berlin, rec3 Belgrade, rec5 Bergen and
    // rec6 Bern; "ber" matches records 1, 5, 6, 7, 11 and 12, and "be" adds 3 and 9. setBase
    // replaces whatever database the document held.
    auto db = std::make_shared<Zelvobase>();
    db->init();
    db->addfield(0, QStringLiteral("Name"), 0, false);
    db->addfield(0, QStringLiteral("City"), 0, false);
    const char* cities[] = {"Bern", "Berlin", "Rome", "Belgrade", "Oslo", "Bergen"};
    for (int i = 1; i <= 12; ++i)
        db->makeRecord(QStringLiteral("rec%1\t%2").arg(i).arg(QString::fromUtf8(cities[i % 6])),
                       QStringLiteral("\t"));
    doc.setBase(db);
}

// The reference result, built without any memory: record numbers in storage order (1-based) whose
// value in any field contains the text, ignoring case. Fields are read only up to the smaller of
// the field count and the record's own value count, and the break keeps each record from being
// listed twice.
std::vector<qint64> plainFilter(const Zelvobase& db, const QString& text) {
    std::vector<qint64> out;
    for (qint64 i = 1; i <= db.record.count(); ++i) {
        const Record& r = *db.record[i];
        for (qint64 f = 1; f <= std::min<qint64>(db.fieldName.count(), r.count()); ++f) {
            if (r.valueString(f).contains(text, Qt::CaseInsensitive)) {
                out.push_back(i);
                break;
            }
        }
    }
    return out;
}

// Types "b", "be", "ber" first: each later text may come from what these found.
void typeAhead(Document& doc) {
    // Each text extends the one before, so after this the filter memory holds exactly these three
    // texts, as the loop below asserts before every step.
    for (const char* t : {"b", "be", "ber"})
        doc.filter(QString::fromUtf8(t));
}

// The memory must be empty first. The texts then run in an order that breaks the typing pattern:
// "berg" after "ber", shorter texts after longer ones, and "1" across the record names. So each
// result must match plainFilter rather than come from narrowing an earlier one.
void expectFreshFilters(Document& doc, const std::string& when) {
    EXPECT_TRUE(doc.filterMemory().texts().isEmpty()) << when;
    for (const char* t : {"ber", "berg", "be", "b", "rec1", "1"}) {
        doc.filter(QString::fromUtf8(t));
        const Zelvobase& db = doc.db();
        EXPECT_EQ(std::vector<qint64>(db.sel.begin(), db.sel.end()), plainFilter(db, t))
            << when << ", text " << t;
    }
}

// A step returns true when it did something, so a case that silently does nothing fails at the
// ASSERT in the loop.
struct Case {
    const char* name;
    std::function<bool(Document&)> step;
};

TEST(Caches, EveryStepDoneUndoneAndRedoneLetsTheFilterMemoryGo) {
    testsupport::FakeUi ui;
    using namespace recordcommands;
    const Case cases[] = {
        {"set value", [](Document& d) { return setValue(d, 2, QStringLiteral("Bergamo"), false); }},
        {"append a value", [](Document& d) { return setValue(d, 2, QStringLiteral("berg"), true); }},
        {"serial numbers", [](Document& d) { return serialNumbers(d, 1, 10); }},
        {"delete records",
         [](Document& d) {
             // Show every record and highlight records 2, 3 and 8, so deleteHighlighted has three
             // to remove and returns a positive count.
             shownset::showAll(d.db());
             for (qint64 i : {2, 3, 8}) d.db().record[i]->doselect();
             return deleteHighlighted(d) > 0;
         }},
        {"duplicate a record", [](Document& d) { return duplicateRecord(d, 3) > 0; }},
        {"sort", [](Document& d) { return sort(d, {2, 1, 0}, false); }},
        {"add a field", [](Document& d) { return fieldcommands::addField(d, 1); }},
        {"delete a field", [](Document& d) { return fieldcommands::deleteField(d, 2); }},
        {"move a field", [](Document& d) { return fieldcommands::moveField(d, 2, 1); }},
        {"retype a field", [](Document& d) { return fieldcommands::setFieldType(d, 2, 1); }},
        {"rename a field",
         [](Document& d) { return fieldcommands::renameField(d, 2, QStringLiteral("Town")); }},
        {"import",
         [](Document& d) {
             // Tab-separated text with two rows is read into the database as one step; "Berlingen"
             // gives the filter a new match for "ber".
             return importcommand::importInto(d, [](Zelvobase& db) {
                 return storage::convertDelimited(db, QStringLiteral("new\tBerlingen\nx\ty\n"),
                                                  storage::kTab, nullptr, false) >= 0;
             });
         }},
        {"the entry window's edits",
         [](Document& d) {
             // Both writes are collected and applied by commit. Record 4 becomes Berlin and record
             // 1's name becomes "ember", so a "ber" result taken from before the step would be
             // wrong for both.
             entry::RecordEdits edits(d);
             edits.write(4, {QStringLiteral("rec4"), QStringLiteral("Berlin")});
             edits.write(1, {QStringLiteral("ember"), QStringLiteral("Oslo")});
             return edits.commit();
         }},
        {"a new record",
         [](Document& d) {
             return entry::newRecord(d, {QStringLiteral("Bert"), QStringLiteral("Rome")});
         }},
    };
    // Each case gets its own document. The memory is refilled by typeAhead before the undo and
    // again before the redo, so each of done, undone and redone is checked on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        fill(doc);
        typeAhead(doc);
        ASSERT_EQ(doc.filterMemory().texts(), (QStringList{"b", "be", "ber"}));
        ASSERT_TRUE(c.step(doc));
        expectFreshFilters(doc, "done");
        typeAhead(doc);
        doc.undoStack().undo();
        expectFreshFilters(doc, "undone");
        typeAhead(doc);
        doc.undoStack().redo();
        expectFreshFilters(doc, "redone");
    }
}

// Highlighting, hiding and finding change no value: what the filter found stays.
TEST(Caches, TheShownSetAndHighlightKeepTheFilterMemory) {
    Document doc;
    fill(doc);
    typeAhead(doc);
    // Highlight one record and cut the shown set to two rows; neither changes a value, so the
    // memory must survive the notify.
    doc.db().record[3]->doselect();
    doc.db().sel.truncate(2);
    doc.notify(Document::ShownSet);
    EXPECT_EQ(doc.filterMemory().texts(), (QStringList{"b", "be", "ber"}));
    EXPECT_GT(doc.filterMemory().memory(), 0);
    // Filtering with "berl" must still give the plain result and leave no record highlighted.
    doc.filter(QStringLiteral("berl"));
    EXPECT_EQ(std::vector<qint64>(doc.db().sel.begin(), doc.db().sel.end()),
              plainFilter(doc.db(), QStringLiteral("berl")));
    EXPECT_EQ(doc.db().zd_selected(), 0);
    // Another database replaces everything.
    fill(doc);
    EXPECT_TRUE(doc.filterMemory().texts().isEmpty());
}

} // namespace
