// The steps on a document without a window: the step done, undone and
// redone, each timed on its own, and the memory the step keeps.
#include "benchwindow.h"
#include "commands/fieldcommands.h"
#include "commands/importcommand.h"
#include "commands/recordcommands.h"
#include "designer/layoutcommands.h"
#include "entry/recordedits.h"
#include "storage/delimited.h"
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
        // A layout with a field object for every field: the designer's step
        // edits it, the field steps repair it.
        auto standard = std::make_shared<Layout>();
        standard->initStandard(doc->base(), OneList<qint64>());
        doc->layouts().append(standard);
        doc->setCurrentLayoutIndex(1);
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

// The record entry window's OK after it wrote ten records while moving: the
// step keeps those ten records as they were.
void BM_UndoEntryEdit(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    doUndoRedo(state, doc, [&] {
        entry::RecordEdits edits(doc);
        for (qint64 n = 1; n <= 10; ++n) {
            QStringList values = doc.db().record[n]->values();
            values[sampledata::Notes - 1] = QStringLiteral("written by the entry window");
            edits.write(n, values);
        }
        return edits.commit();
    });
}
BENCHMARK(BM_UndoEntryEdit) SIZES;

// A record entered at the end; undone, it leaves the shown set in one pass.
void BM_UndoNewRecord(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    bench::showAll(doc.db());
    const QStringList values = doc.db().record[1]->values();
    doUndoRedo(state, doc, [&] { return entry::newRecord(doc, values); });
}
BENCHMARK(BM_UndoNewRecord) SIZES;

// 1,000 lines imported, each a value longer than the records: the import adds
// a field, which every record gets a value of, and undoing takes away again.
void BM_UndoImport(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    bench::showAll(doc.db());
    const QString text = sampledata::recordLines(1000).join(QStringLiteral("\textra\n"));
    doUndoRedo(state, doc, [&] {
        return importcommand::importInto(doc, [&](Zelvobase& db) {
            return storage::convertDelimited(db, text, storage::kTab) > 0;
        });
    });
}
BENCHMARK(BM_UndoImport) SIZES;

// The designer's OK: the step only puts the layout in place.
void BM_UndoLayoutEdit(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    doUndoRedo(state, doc, [&] {
        auto edited = std::make_shared<Layout>();
        edited->clone(*doc.layouts()[1]);
        edited->width += 10;
        return layoutcommands::takeEdited(doc, 1, edited);
    });
}
BENCHMARK(BM_UndoLayoutEdit) SIZES;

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

// The ID field of every record numbered: the step keeps its old values.
void BM_UndoSerialNumbers(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    bench::showAll(doc.db());
    doUndoRedo(state, doc,
               [&] { return recordcommands::serialNumbers(doc, sampledata::ID, 1000); });
}
BENCHMARK(BM_UndoSerialNumbers) SIZES;

// The Street field deleted: the step keeps its values as one column, and the
// layout's repair.
void BM_UndoFieldDelete(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    doUndoRedo(state, doc, [&] { return fieldcommands::deleteField(doc, sampledata::Street); });
}
BENCHMARK(BM_UndoFieldDelete) SIZES;

// Every record sorted by three keys: the step keeps the old order.
void BM_UndoSort(benchmark::State& state) {
    Document& doc = sample(state.range(0));
    bench::showAll(doc.db());
    doUndoRedo(state, doc, [&] {
        return recordcommands::sort(
            doc, {sampledata::City, sampledata::LastName, sampledata::Amount}, true);
    });
}
BENCHMARK(BM_UndoSort) SIZES;

} // namespace
