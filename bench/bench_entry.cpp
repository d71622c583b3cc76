// The record entry window on large databases with three popup fields: City
// (a few dozen values), Street (some thousands) and ID (one per record).
#include "benchwindow.h"
#include "ui/docwindow/w_base.h"
#include "ui/entry/w_input.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QTabWidget>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bench::WindowCache window([](w_Base& w) {
    for (qint64 f : {sampledata::ID, sampledata::City, sampledata::Street})
        w.base()->fieldPop[f] = true;
    w.resize(600, 440);
    w.TabPanel1()->setCurrentIndex(0);
    w.initPage();
});

qint64 middle(const w_Base& w) {
    return w.base()->record.count() / 2;
}

// One step to the next record or back to the previous one, turn about, so
// that the record stays in the middle of the database.
void step(w_Input& in, bool& forward) {
    if (forward)
        in.bNext_Action();
    else
        in.bPrev_Action();
    forward = !forward;
}

// An entry window on the record in the middle, shown.
std::unique_ptr<w_Input> shownInMiddle(w_Base& w) {
    w.base()->CrSet(middle(w));
    auto in = std::make_unique<w_Input>(&w);
    in->init(&w.document(), 0, 0, 0, 0, -1);
    in->show();
    return in;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

qint64 heapBytes() {
    return qint64(mallinfo2().uordblks);
}

void BM_EntryOpen(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    for (auto _ : state) {
        w.base()->CrSet(middle(w));
        w.editRecord(-1);
    }
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_EntryOpen)->Apply(sizes);

void BM_EntryNavigate(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    w.base()->CrSet(middle(w));
    const qint64 before = heapBytes();
    w_Input in(&w);
    in.init(&w.document(), 0, 0, 0, 0, -1);
    state.counters["window_MB"] = double(heapBytes() - before) / (1024.0 * 1024.0);
    bool forward = true;
    for (auto _ : state)
        step(in, forward);
    // With what the steps keep.
    state.counters["stepping_MB"] = double(heapBytes() - before) / (1024.0 * 1024.0);
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_EntryNavigate)->Apply(sizes);

// The same with the ID changed before every step, so its list is built again.
void BM_EntryNavigateEdited(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    w.base()->CrSet(middle(w));
    w_Input in(&w);
    in.init(&w.document(), 0, 0, 0, 0, -1);
    bool forward = true;
    qint64 edit = 0;
    for (auto _ : state) {
        in.Field(sampledata::ID - 1)->setText(QStringLiteral("e%1").arg(++edit));
        step(in, forward);
    }
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_EntryNavigateEdited)->Apply(sizes);

void BM_EntryPopupShow(benchmark::State& state) {
    const std::unique_ptr<w_Input> in = shownInMiddle(window(state.range(0)));
    EntryPopup* ids = in->PopField(sampledata::ID - 1);
    for (auto _ : state) {
        ids->showPopup();
        ids->hidePopup();
    }
    state.counters["rows"] = double(ids->count());
}
BENCHMARK(BM_EntryPopupShow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Typing a value into the ID popup, whose values are all different, and
// taking it back with Backspace, each key through the popup's own handling
// (the proposal of a value in use and the row's text field following). Its
// counters max_key_ms and mean_key_ms give the slowest key and the mean.
void BM_EntryPopupTyping(benchmark::State& state) {
    const std::unique_ptr<w_Input> in = shownInMiddle(window(state.range(0)));
    EntryPopup* ids = in->PopField(sampledata::ID - 1);
    const QString word = QStringLiteral("98765x");
    auto press = [&](int key, const QString& text) { return bench::pressKey(ids, key, text); };
    double slowest = 0, total = 0;
    qint64 keys = 0;
    std::vector<std::vector<double>> byKey(size_t(2 * word.size()));
    for (auto _ : state) {
        ids->lineEdit()->selectAll(); // the first key types over the value
        std::vector<double> times;
        for (QChar c : word)
            times.push_back(press(c.toUpper().unicode(), QString(c)));
        if (in->Field(sampledata::ID - 1)->value() != word) state.SkipWithError("not typed");
        for (qsizetype i = 0; i < word.size(); ++i)
            times.push_back(press(Qt::Key_Backspace, QString()));
        for (size_t k = 0; k < times.size(); ++k) {
            slowest = std::max(slowest, times[k]);
            total += times[k];
            ++keys;
            byKey[k].push_back(times[k]);
        }
    }
    // The slowest key by its median over the rounds: a busy machine's pauses
    // fall into max_key_ms, not into this.
    double slowestMedian = 0;
    for (std::vector<double>& t : byKey) {
        if (t.empty()) continue;
        std::nth_element(t.begin(), t.begin() + qsizetype(t.size() / 2), t.end());
        slowestMedian = std::max(slowestMedian, t[t.size() / 2]);
    }
    state.counters["max_key_ms"] = slowest;
    state.counters["mean_key_ms"] = keys ? total / double(keys) : 0;
    state.counters["median_slowest_key_ms"] = slowestMedian;
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_EntryPopupTyping)->Apply(sizes);

} // namespace
