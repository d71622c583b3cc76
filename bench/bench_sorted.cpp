// The passes over every record after a sort of every record by the amount,
// which scatters the records: the sort goes through the Sort step, as the
// menu's does, and then each pass is timed. The same passes on a document
// just opened, after the sort was undone, and after it was undone and redone,
// for comparison.
#include "benchwindow.h"
#include "commands/recordcommands.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <map>
#include <memory>
#include <utility>

namespace {

using bench::EnglishLocale;

enum class After { Opened, Sorted, Undone, Redone };

Document& sample(qint64 n, After after) {
    static std::map<std::pair<qint64, After>, std::unique_ptr<Document>> cache;
    std::unique_ptr<Document>& doc = cache[{n, after}];
    if (!doc) {
        doc = std::make_unique<Document>();
        doc->setBase(sampledata::makeDatabase(n));
        if (after != After::Opened) {
            recordcommands::sort(*doc, {sampledata::Amount, 0, 0}, true);
            if (after != After::Sorted) doc->undoStack().undo();
            if (after == After::Redone) doc->undoStack().redo();
        }
    }
    return *doc;
}

// Every record shown, none highlighted, no current row.
Zelvobase& shownAll(Document& doc) {
    Zelvobase& db = doc.db();
    bench::showAll(db);
    bench::highlightEvery(db, 0);
    db.CrSet(0);
    return db;
}

// The first key typed into the live filter: nothing typed before is kept.
void BM_SortedFilter(benchmark::State& state, After after) {
    EnglishLocale locale;
    Document& doc = sample(state.range(0), after);
    shownAll(doc);
    const QString firstKey = sampledata::filterText.left(1);
    for (auto _ : state) {
        state.PauseTiming();
        doc.notify(Document::Records); // forgets what the filter found
        state.ResumeTiming();
        doc.filter(firstKey);
    }
    state.counters["found"] = double(doc.db().sel.count());
    shownAll(doc);
}

void BM_SortedFilterScan(benchmark::State& state, After after) {
    EnglishLocale locale;
    Zelvobase& db = shownAll(sample(state.range(0), after));
    for (auto _ : state)
        db.zd_filter(sampledata::filterText);
    state.counters["found"] = double(db.sel.count());
    bench::showAll(db);
}

void BM_SortedFind(benchmark::State& state, After after) {
    EnglishLocale locale;
    Zelvobase& db = shownAll(sample(state.range(0), after));
    for (auto _ : state)
        db.zd_search(sampledata::City, QStringLiteral("contains"), QStringLiteral("er"),
                     QStringLiteral("And"), sampledata::Amount, QStringLiteral(">="),
                     QStringLiteral("2500"));
    state.counters["found"] = double(db.sel.count());
    bench::showAll(db);
}

void writeEvery(benchmark::State& state, After after, qint64 mode, bool fieldNameRow) {
    EnglishLocale locale;
    Document& doc = sample(state.range(0), after);
    shownAll(doc);
    QByteArray out;
    for (auto _ : state) {
        out.resize(0);
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        if (!doc.write(buf, mode, false, fieldNameRow)) {
            state.SkipWithError("the records were not written");
            break;
        }
    }
    state.counters["file_MB"] = double(out.size()) / (1024.0 * 1024.0);
}

void BM_SortedExportCsv(benchmark::State& state, After after) {
    writeEvery(state, after, storage::ModeCsv, true);
}

void BM_SortedSave(benchmark::State& state, After after) {
    writeEvery(state, after, storage::ModeDocument, false);
}

// A sort of every record by three keys: the model's sort of the shown set,
// which reads every record's keys.
void BM_SortedSecondSort(benchmark::State& state, After after) {
    EnglishLocale locale;
    Zelvobase& db = shownAll(sample(state.range(0), after));
    const OneList<qint64> keys = db.sortorder;
    db.sortorder.clear();
    for (qint64 k : {sampledata::LastName, sampledata::FirstName, sampledata::Amount})
        db.sortorder.append(k);
    for (auto _ : state) {
        state.PauseTiming();
        bench::showAll(db);
        state.ResumeTiming();
        db.zd_sort();
    }
    db.sortorder = keys;
    bench::showAll(db);
}

// The Sort step by the amount on a document just opened; its undo, which
// brings the document back for the next iteration, is not timed.
void BM_SortByAmount(benchmark::State& state) {
    EnglishLocale locale;
    Document& doc = sample(state.range(0), After::Opened);
    shownAll(doc);
    for (auto _ : state) {
        if (!recordcommands::sort(doc, {sampledata::Amount, 0, 0}, true)) {
            state.SkipWithError("the sort did not run");
            break;
        }
        state.PauseTiming();
        doc.undoStack().undo();
        doc.undoStack().clear();
        state.ResumeTiming();
    }
}

#define PASS(name)                                                                                 \
    BENCHMARK_CAPTURE(name, opened, After::Opened) SIZES;                                          \
    BENCHMARK_CAPTURE(name, sorted, After::Sorted) SIZES;                                          \
    BENCHMARK_CAPTURE(name, undone, After::Undone) SIZES;                                          \
    BENCHMARK_CAPTURE(name, redone, After::Redone) SIZES

#define SIZES ->Arg(1000000)->Unit(benchmark::kMillisecond)

PASS(BM_SortedFilter);
PASS(BM_SortedFilterScan);
PASS(BM_SortedFind);
PASS(BM_SortedExportCsv);
PASS(BM_SortedSave);
PASS(BM_SortedSecondSort);
BENCHMARK(BM_SortByAmount) SIZES;

} // namespace
