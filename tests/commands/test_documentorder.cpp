// The order Save writes against a plain model of what may change it: only a
// sort of every record, New record, Duplicate, Import and Delete, and the Undo and
// Redo of exactly those, which give back the order from before or after the
// step. Random walks of views, those steps, sorts of some records, Undo, Redo
// and Save check it after every step.

#include "commands/importcommand.h"
#include "commands/recordcommands.h"
#include "entry/recordedits.h"
#include "model/shownset.h"
#include "tests/support/fakeui.h"
#include "tests/support/stepcheck.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

using testsupport::firstValuesWritten;
using testsupport::savedBytes;

// An unreadable file yields empty bytes, so a failed Save shows up as a mismatch in the name
// comparison and not as an error here.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Order = std::vector<RecordRef>;

// Orders are compared as lists of each record's field 1 value (Name in the test's file), so two
// records with equal names, as Duplicate makes, count as interchangeable in every check.
QStringList namesOf(const Order& order) {
    QStringList out;
    for (const RecordRef& r : order)
        out << r->valueString(1);
    return out;
}

// The rules, kept apart from the document: the order, and for each step of
// the history that is kept the order before and after it.
struct Model {
    // The records in the order Save is expected to write them, held as record handles so that
    // identity, not name, decides membership.
    Order order;
    // One pair per command on the undo stack: the order before it and the order after it.
    std::vector<std::pair<Order, Order>> steps;
    // How many of the steps are applied; it must equal the undo stack's index, so Undo restores
    // steps[done-1].first and Redo restores steps[done].second.
    size_t done = 0;
};

class Walk {
public:
    // The model starts with the records in the order the opened document holds them, with no
    // steps.
    Walk(const QString& path, unsigned seed) : rng_(seed) {
        EXPECT_TRUE(doc_.open(path, false).ok);
        for (const RecordRef& r : doc_.db().record)
            model_.order.push_back(r);
    }

    Document& doc() { return doc_; }
    const Model& model() const { return model_; }
    const QStringList& log() const { return log_; }

    // Picks one move by weight, applies it to the document and to the model, and then always
    // checks that the bytes Save would write list the model's names in order and that the stack's
    // count and index match the model. Moves that change only what is shown never touch the model,
    // so any step they pushed would fail the count check.
    void step(const QString& savePath) {
        enum Move {
            Filter,
            ShowAll,
            Find,
            Hide,
            ShowSelection,
            Invert,
            Highlight,
            Delete,
            New,
            Duplicate,
            Import,
            Sort,
            Undo,
            Redo,
            Save
        };
        // Each as often as it stands here.
        static const Move moves[] = {
            Filter,    Filter,    Filter, ShowAll, ShowAll, Find,      Hide,  ShowSelection, Invert,
            Highlight, Highlight, Delete, Delete,  New,     Duplicate, Sort,  Sort,          Sort,
            Undo,      Undo,      Undo,   Redo,    Redo,    Save,      Import};
        Zelvobase& db = doc_.db();
        // The table has 25 entries, so Filter, for example, is chosen with chance 3 in 25.
        switch (moves[pick(std::size(moves))]) {
        case Filter: {
            static const char* const texts[] = {"f",  "fr", "fruit", "ve", "veg",
                                                "nu", "u",  "a",     "y",  "e"};
            const QString text = QString::fromLatin1(texts[pick(std::size(texts))]);
            say(QStringLiteral("filter %1").arg(text));
            doc_.filter(text);
            break;
        }
        case ShowAll:
            // The filter box emptied, or Show all.
            say(QStringLiteral("show all"));
            doc_.changeShownSet([](Zelvobase& d) { shownset::showAll(d); });
            break;
        case Find: {
            static const char* const kinds[] = {"u", "e", "t"};
            const QString text = QString::fromLatin1(kinds[pick(std::size(kinds))]);
            say(QStringLiteral("find Kind contains %1").arg(text));
            doc_.changeShownSet([&](Zelvobase& d) {
                d.zd_search(2, QStringLiteral("contains"), text, QString(), 0, QString(),
                            QString());
            });
            break;
        }
        case Hide:
            say(QStringLiteral("hide selection"));
            doc_.changeShownSet([](Zelvobase& d) { shownset::hideSelection(d); });
            break;
        case ShowSelection:
            say(QStringLiteral("show selection"));
            doc_.changeShownSet([](Zelvobase& d) { shownset::selectionOnly(d); });
            break;
        case Invert:
            say(QStringLiteral("invert"));
            doc_.changeShownSet([](Zelvobase& d) { shownset::invertSelection(d); });
            break;
        case Highlight:
            highlightSome();
            break;
        case Delete: {
            // With nothing shown there is nothing to delete; with nothing highlighted one or two
            // shown records are highlighted first, so that `gone` is not empty.
            if (db.sel.isEmpty()) break;
            if (shownset::highlightedShown(db).isEmpty()) highlightSome();
            const Order gone = highlighted();
            Order after;
            for (const RecordRef& r : model_.order)
                if (std::find(gone.begin(), gone.end(), r) == gone.end()) after.push_back(r);
            say(QStringLiteral("delete %1").arg(namesOf(gone).join(u',')));
            // The index before the command lets made() tell whether exactly one step was pushed.
            const int before = doc_.undoStack().index();
            recordcommands::deleteHighlighted(doc_);
            made(before, std::move(after));
            break;
        }
        case New: {
            // added_ is shared with Import, so each new record gets a name no other record has,
            // such as N1 or N2.
            const QString name = QStringLiteral("N%1").arg(++added_);
            say(QStringLiteral("new record %1").arg(name));
            const int before = doc_.undoStack().index();
            EXPECT_TRUE(entry::newRecord(doc_, {name, QStringLiteral("nut")}));
            made(before, withNewRecords());
            break;
        }
        case Duplicate: {
            if (db.sel.isEmpty()) break;
            // Positions in db.sel run from 1 to its count: pick gives 0 to count-1, and one is
            // added.
            const qint64 p = qint64(pick(size_t(db.sel.count()))) + 1;
            say(QStringLiteral("duplicate %1").arg(db.record[db.sel[p]]->valueString(1)));
            const int before = doc_.undoStack().index();
            EXPECT_GT(recordcommands::duplicateRecord(doc_, p), 0);
            made(before, withNewRecords());
            break;
        }
        case Import: {
            // Braced initializers are evaluated left to right, so with added_ at 2 this gives I3
            // (veg) and then I4 (fruit).
            const QStringList lines = {QStringLiteral("I%1\tveg").arg(++added_),
                                       QStringLiteral("I%1\tfruit").arg(++added_)};
            say(QStringLiteral("import %1").arg(lines.join(u',')));
            const int before = doc_.undoStack().index();
            EXPECT_TRUE(importcommand::importInto(doc_, [&](Zelvobase& d) {
                for (const QString& line : lines)
                    d.makeRecord(line, QStringLiteral("\t"));
                return true;
            }));
            made(before, withNewRecords());
            break;
        }
        case Sort:
            sort();
            break;
        case Undo:
            say(QStringLiteral("undo"));
            // The move is logged even when there is nothing to undo, so the log shows every
            // attempted move.
            if (!doc_.undoStack().canUndo()) break;
            doc_.undoStack().undo();
            model_.order = model_.steps[--model_.done].first;
            break;
        case Redo:
            say(QStringLiteral("redo"));
            if (!doc_.undoStack().canRedo()) break;
            doc_.undoStack().redo();
            model_.order = model_.steps[model_.done++].second;
            break;
        case Save:
            say(QStringLiteral("save"));
            // The file on disk is checked as well as the in-memory bytes at the end of step().
            EXPECT_TRUE(doc_.save(savePath).ok);
            EXPECT_EQ(firstValuesWritten(fileBytes(savePath)), namesOf(model_.order));
            break;
        }
        EXPECT_EQ(firstValuesWritten(savedBytes(doc_)), namesOf(model_.order));
        EXPECT_EQ(doc_.undoStack().count(), int(model_.steps.size()));
        EXPECT_EQ(doc_.undoStack().index(), int(model_.done));
    }

private:
    // Returns a value in [0, n); n must not be zero, and callers check that db.sel is not empty
    // before passing its count.
    size_t pick(size_t n) { return size_t(rng_() % n); }
    void say(const QString& text) { log_ << text; }

    // Only records that are both highlighted and shown, in the order highlightedShown gives them.
    Order highlighted() const {
        Order out;
        for (qint64 n : shownset::highlightedShown(doc_.db()))
            out.push_back(doc_.db().record[n]);
        return out;
    }

    // A click on a shown record, sometimes a Ctrl+click on another.
    void highlightSome() {
        Zelvobase& db = doc_.db();
        if (db.sel.isEmpty()) return;
        // a and b are record numbers taken from the shown set; half the time b equals a, and
        // selecting the same record twice leaves one record highlighted.
        const qint64 a = db.sel[qint64(pick(size_t(db.sel.count()))) + 1];
        const qint64 b = pick(2) ? db.sel[qint64(pick(size_t(db.sel.count()))) + 1] : a;
        // Deselecting first makes this a plain click: nothing highlighted earlier stays
        // highlighted.
        doc_.changeShownSet([&](Zelvobase& d) {
            shownset::deselectAll(d);
            d.record[a]->doselect();
            d.record[b]->doselect();
        });
        say(QStringLiteral("highlight %1").arg(namesOf(highlighted()).join(u',')));
    }

    // The model's order with the records the document holds that it does
    // not at the end, in the order the document holds them.
    Order withNewRecords() const {
        // Records in the document that the model lacks are appended in the document's own order.
        // For example, with model A B C and document A N1 B C, the result is A B C N1.
        Order after = model_.order;
        for (const RecordRef& r : doc_.db().record)
            if (std::find(model_.order.begin(), model_.order.end(), r) == model_.order.end())
                after.push_back(r);
        return after;
    }

    void sort() {
        Zelvobase& db = doc_.db();
        // Field numbers tried in turn, where 0 ends the list: {2,1,0} sorts by Kind, then by Name
        // among equal kinds.
        static const std::array<qint64, 3> keys[] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
        const std::array<qint64, 3>& k = keys[pick(std::size(keys))];
        const bool ascending = pick(2) == 0;
        // Only a sort while every record is shown exactly once may reorder what Save writes. When
        // only some records are shown, the expected order stays as it is, whether or not the
        // command makes a step.
        const bool every = shownset::showsEveryRecordOnce(db);
        say(QStringLiteral("sort %1 by %2%3 %4")
                .arg(every ? "every record" : "some records")
                .arg(k[0])
                .arg(k[1] ? QStringLiteral(",%1").arg(k[1]) : QString())
                .arg(ascending ? "ascending" : "descending"));
        Order after = model_.order;
        if (every) {
            // Ties keep their order, also descending.
            std::stable_sort(
                after.begin(), after.end(), [&](const RecordRef& a, const RecordRef& b) {
                    for (qint64 f : k) {
                        if (f == 0) break;
                        const int c =
                            a->valueString(f).compare(b->valueString(f), Qt::CaseInsensitive);
                        // A descending sort by Kind gives veg, nut, fruit. Records that compare
                        // equal on every key, such as Bob and Eve (both veg), return false both
                        // ways and keep their model order.
                        if (c != 0) return ascending ? c < 0 : c > 0;
                    }
                    return false;
                });
        }
        const int before = doc_.undoStack().index();
        EXPECT_TRUE(recordcommands::sort(doc_, k, ascending));
        made(before, std::move(after));
    }

    // A command ran that may have made a step, which changes the order to `after`.
    void made(int indexBefore, Order after) {
        // No step, or more than one, means the command must have left the order unchanged,
        // compared by names.
        if (doc_.undoStack().index() != indexBefore + 1) {
            EXPECT_EQ(namesOf(after), namesOf(model_.order)) << "no step, no change";
            return;
        }
        // A new step drops any steps that could still be redone. For example, with done at 2 of 4
        // steps the list is cut to 2, the new pair is appended, and done becomes 3.
        model_.steps.resize(model_.done);
        model_.steps.emplace_back(model_.order, after);
        ++model_.done;
        model_.order = std::move(after);
    }

    Document doc_;
    Model model_;
    std::mt19937 rng_;
    QStringList log_;
    int added_ = 0;
};

TEST(DocumentOrder, OnlyTheStepsThatOrderRecordsChangeWhatSaveWrites) {
    testsupport::FakeUi ui;
    QTemporaryDir dir;
    const QString opened = dir.filePath(QStringLiteral("Food.zd"));
    {
        // The document is created and saved in its own scope, so each walk opens Food.zd fresh
        // from disk.
        Document doc;
        auto db = std::make_shared<Zelvobase>();
        db->init();
        db->addfield(0, QStringLiteral("Name"), 0, false);
        db->addfield(0, QStringLiteral("Kind"), 0, false);
        for (const char* line : {"Ann\tfruit", "Bob\tveg", "Cyd\tfruit", "Dan\tnut", "Eve\tveg",
                                 "Fay\tfruit", "Gus\tnut"})
            db->makeRecord(QString::fromLatin1(line), QStringLiteral("\t"));
        doc.setBase(db);
        ASSERT_TRUE(doc.save(opened).ok);
    }
    // Kept so that Save after undoing everything can be compared byte for byte.
    const QByteArray original = fileBytes(opened);
    const QString saved = dir.filePath(QStringLiteral("Saved.zd"));
    // There are 40 seeds, each walking 40 steps from the same file. HasFailure covers the whole
    // test, so the first failure stops the steps.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Walk walk(opened, seed);
        for (int i = 0; i < 40 && !::testing::Test::HasFailure(); ++i)
            walk.step(saved);
        if (!::testing::Test::HasFailure()) {
            // Back to the start, Save writes the file as it was opened; all
            // redone, the order after the last step.
            const Model& m = walk.model();
            // Taken before undoing: with no steps it is the order as opened, otherwise the order
            // after the last step.
            const QStringList end = namesOf(m.steps.empty() ? m.order : m.steps.back().second);
            while (walk.doc().undoStack().canUndo())
                walk.doc().undoStack().undo();
            EXPECT_TRUE(walk.doc().save(saved).ok);
            EXPECT_EQ(fileBytes(saved), original) << "undone to the start";
            while (walk.doc().undoStack().canRedo())
                walk.doc().undoStack().redo();
            EXPECT_EQ(firstValuesWritten(savedBytes(walk.doc())), end) << "redone to the end";
        }
        // The seed and the log of moves are reported so the failing walk can be replayed, and no
        // further seeds run.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed << ": "
                          << walk.log().join(QStringLiteral("; ")).toStdString();
            return;
        }
    }
}

} // namespace
