// Sorting, find and filter of the database model on sample databases of
// 10,000 to 1,000,000 records.
#include "benchwindow.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Databases are built once per size and kept in a static map for the whole run, so each benchmark
// here sees the sortorder and sel that earlier ones left on the same size.
Zelvobase& sample(qint64 n) {
    static std::map<qint64, ZelvobaseRef> cache;
    ZelvobaseRef& db = cache[n];
    // cache[n] inserts an empty ref on first lookup, so makeDatabase runs only once per size.
    if (!db) db = sampledata::makeDatabase(n);
    return *db;
}

using bench::EnglishLocale;
using bench::showAll;

void BM_Sort3Keys(benchmark::State& state) {
    EnglishLocale locale;
    Zelvobase& db = sample(state.range(0));
    // Clearing first makes these three keys the whole sort order, and they stay on the cached
    // database afterwards.
    db.sortorder.clear();
    for (qint64 k : {sampledata::LastName, sampledata::FirstName, sampledata::Amount})
        db.sortorder.append(k);
    db.sortAscending = true;
    for (auto _ : state) {
        // Resetting the shown set happens outside the timing, before every timed sort.
        state.PauseTiming();
        showAll(db);
        state.ResumeTiming();
        db.zd_sort();
    }
    // Items are iterations times records, so the rate reads as records per second: 50 iterations
    // of 10,000 records give 500,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Search(benchmark::State& state) {
    EnglishLocale locale;
    Zelvobase& db = sample(state.range(0));
    for (auto _ : state) {
        db.zd_search(sampledata::City, QStringLiteral("contains"), QStringLiteral("er"),
                     QStringLiteral("And"), sampledata::Amount, QStringLiteral(">="),
                     QStringLiteral("2500"));
        benchmark::DoNotOptimize(db.sel.count());
    }
    // "found" is sel's count after the last search.
    state.counters["found"] = double(db.sel.count());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Filter(benchmark::State& state) {
    EnglishLocale locale;
    Zelvobase& db = sample(state.range(0));
    for (auto _ : state) {
        db.zd_filter(sampledata::filterText);
        benchmark::DoNotOptimize(db.sel.count());
    }
    state.counters["found"] = double(db.sel.count());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Making records from lines of Tab-separated values, as opening and converting
// a document do, into a database that has its ten fields already.
void BM_MakeRecord(benchmark::State& state) {
    EnglishLocale locale;
    const QStringList lines = sampledata::recordLines(state.range(0));
    const QString tab = QStringLiteral("\t");
    for (auto _ : state) {
        // A fresh database with the ten fields is built untimed, so only makeRecord is measured.
        state.PauseTiming();
        auto db = std::make_shared<Zelvobase>();
        db->init();
        for (const QString& name : sampledata::fieldNames()) db->addfield(0, name, 0, false);
        state.ResumeTiming();
        for (const QString& line : lines) db->makeRecord(line, tab);
        benchmark::DoNotOptimize(db->record.count());
        state.PauseTiming();
        // Freeing the records is paused too, so its cost stays out of the figure.
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Each benchmark runs at three sizes; the map above keeps the sample databases, while
// BM_MakeRecord builds its own.
BENCHMARK(BM_MakeRecord)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort3Keys)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
