// The record steps on a document without a window: the step done, undone
// and redone, each timed on its own, and the memory the step keeps.
#include "benchwindow.h"
#include "commands/recordcommands.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <functional>
#include <map>
#include <memory>

namespace {

Document& sample(qint64 n) {
    static std::map<qint64, std::unique_ptr<Document>> cache;
    std::unique_ptr<Document>& doc = cache[n];
    if (!doc) {
        doc = std::make_unique<Document>();
        doc->setBase(sampledata::makeDatabase(n));
    }
    return *doc;
}

// Times the step, its undo and its redo in every iteration; the undo that
// brings the document back for the next iteration is not timed. The
// benchmark's own time is that of the three together.
void doUndoRedo(benchmark::State& state, Document& doc, const std::function<bool()>& step) {
    UndoStack& history = doc.undoStack();
    double doMs = 0, undoMs = 0, redoMs = 0, bytes = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        if (!step()) {
            state.SkipWithError("the step did not run");
            return;
        }
        doMs += double(t.nsecsElapsed()) / 1e6;
        bytes = double(history.memory());
        t.start();
        history.undo();
        undoMs += double(t.nsecsElapsed()) / 1e6;
        t.start();
        history.redo();
        redoMs += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        history.undo();
        history.clear();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["do_ms"] = doMs / n;
    state.counters["undo_ms"] = undoMs / n;
    state.counters["redo_ms"] = redoMs / n;
    state.counters["step_MB"] = bytes / (1024.0 * 1024.0);
}

#define SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)

// Every tenth record deleted: the step keeps those records (shared) with
// their places.
void BM_UndoDelete(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    bench::showAll(doc.db());
    bench::highlightEvery(doc.db(), 10);
    doUndoRedo(state, doc, [&] { return recordcommands::deleteHighlighted(doc) > 0; });
    bench::highlightEvery(doc.db(), 0);
}
BENCHMARK(BM_UndoDelete) SIZES;

// One field of every record written: the step keeps that field's old values.
void BM_UndoSetValue(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    bench::showAll(doc.db());
    doUndoRedo(state, doc, [&] {
        return recordcommands::setValue(doc, sampledata::City, QStringLiteral("Oslo"), false);
    });
}
BENCHMARK(BM_UndoSetValue) SIZES;

} // namespace
