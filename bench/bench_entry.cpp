// The record entry window on large databases with three popup fields: City
// (a few dozen values), Street (some thousands) and ID (one per record); and
// on wide documents of two records and thousands of fields.
#include "benchui.h"
#include "benchwindow.h"
#include "commands/recordcommands.h"
#include "model/shownset.h"
#include "ui/docwindow/w_base.h"
#include "ui/entry/w_input.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <malloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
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

// ---- Wide documents ---------------------------------------------------------

enum class Wide { Text, Mixed };

// A document window of two records and n fields: all Text, or (Mixed) every
// seventh field a popup and every eleventh a Boolean, with the records sorted
// through the Sort step, as the menu's sort of every record does.
w_Base& wideWindow(qint64 n, Wide kind) {
    static auto* windows = new std::map<std::pair<qint64, Wide>, w_Base*>;
    w_Base*& w = (*windows)[{n, kind}];
    if (w) return *w;
    const ZelvobaseRef db = bench::wideDatabase(
        n, 2,
        [kind](qint64 f) {
            const bool boolean = kind == Wide::Mixed && f % 11 == 0;
            const bool popup = kind == Wide::Mixed && !boolean && f % 7 == 0;
            return bench::WideField{QStringLiteral("Column %1").arg(f),
                                    boolean ? FieldType::Boolean : FieldType::Text, popup};
        },
        // Record 1 holds the values of row 2, so that the sort moves them.
        [](qint64 r, qint64 f) {
            return f % 11 == 0 ? QStringLiteral("yes")
                               : QStringLiteral("r%1 v%2").arg(3 - r).arg(f);
        });
    w = bench::documentWindow(db, false);
    if (kind == Wide::Mixed) recordcommands::sort(w->document(), {1, 0, 0}, true);
    return *w;
}

void wideSizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

// What the user waits for after a double click on record 1 (or New record,
// when `record` is 0): the entry window built, shown and painted. It is then
// cancelled, as part of the loop.
void openWide(benchmark::State& state, Wide kind, qint64 record) {
    w_Base& w = wideWindow(state.range(0), kind);
    bench::InstalledUi installed;
    installed.ui.script = bench::on<w_Input>([](w_Input& in) {
        in.show();
        benchmark::DoNotOptimize(in.grab());
        in.bCancel()->click();
    });
    for (auto _ : state) {
        w.base()->CrSet(record);
        w.editRecord(-1);
    }
    state.counters["fields"] = double(state.range(0));
}

void BM_EntryOpenWide(benchmark::State& state) {
    openWide(state, Wide::Text, 1);
}
BENCHMARK(BM_EntryOpenWide)->Apply(wideSizes);

// With popups and Booleans among the fields, after a sort of every record.
void BM_EntryOpenWideMixed(benchmark::State& state) {
    openWide(state, Wide::Mixed, 1);
}
BENCHMARK(BM_EntryOpenWideMixed)->Apply(wideSizes);

void BM_EntryNewWide(benchmark::State& state) {
    openWide(state, Wide::Mixed, 0);
}
BENCHMARK(BM_EntryNewWide)->Apply(wideSizes);

// Database > Duplicate record on the first record, then the list; each copy
// is undone outside the timing.
void BM_DuplicateWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0), Wide::Mixed);
    UndoStack& history = w.document().undoStack();
    for (auto _ : state) {
        // Record 1 as a click leaves it: highlighted alone and current.
        w.base()->record[1]->doselect();
        shownset::chooseCurrent(*w.base(), 1);
        w.actions().DatabaseDuplicateRecord_Action();
        QCoreApplication::processEvents();
        state.PauseTiming();
        history.undo();
        state.ResumeTiming();
    }
    state.counters["fields"] = double(state.range(0));
}
BENCHMARK(BM_DuplicateWide)->Apply(wideSizes);

// An entry window shown on record 1 of a wide document, painted once.
std::unique_ptr<w_Input> shownWide(w_Base& w) {
    w.base()->CrSet(1);
    auto in = std::make_unique<w_Input>(&w);
    in->init(&w.document(), 0, 0, 0, 0, -1);
    in->show();
    benchmark::DoNotOptimize(in->grab());
    return in;
}

// ">" and "<" in turn, each with the rows painted again.
void nextWide(benchmark::State& state, Wide kind) {
    const std::unique_ptr<w_Input> in = shownWide(wideWindow(state.range(0), kind));
    bool forward = true;
    for (auto _ : state) {
        step(*in, forward);
        benchmark::DoNotOptimize(in->grab());
    }
    state.counters["fields"] = double(state.range(0));
}

void BM_EntryNextWide(benchmark::State& state) {
    nextWide(state, Wide::Text);
}
BENCHMARK(BM_EntryNextWide)->Apply(wideSizes);

void BM_EntryNextWideMixed(benchmark::State& state) {
    nextWide(state, Wide::Mixed);
}
BENCHMARK(BM_EntryNextWideMixed)->Apply(wideSizes);

// The same with a row typed into before every step, which the step writes.
void BM_EntryNextWideEdited(benchmark::State& state) {
    const std::unique_ptr<w_Input> in = shownWide(wideWindow(state.range(0), Wide::Mixed));
    bool forward = true;
    qint64 edit = 0;
    for (auto _ : state) {
        in->Field(0)->setText(QStringLiteral("e%1").arg(++edit));
        step(*in, forward);
        benchmark::DoNotOptimize(in->grab());
    }
    state.counters["fields"] = double(state.range(0));
}
BENCHMARK(BM_EntryNextWideEdited)->Apply(wideSizes);

// Scrolling the rows: one row down, the bar's thumb dropped at the far end,
// then back at the top, each with the rows painted again.
void BM_EntryScrollWide(benchmark::State& state) {
    const std::unique_ptr<w_Input> in = shownWide(wideWindow(state.range(0), Wide::Mixed));
    QScrollBar* bar = in->nameScroll();
    for (auto _ : state) {
        for (int value : {1, bar->maximum(), 0}) {
            bar->setValue(value);
            benchmark::DoNotOptimize(in->grab());
        }
    }
    state.counters["fields"] = double(state.range(0));
}
BENCHMARK(BM_EntryScrollWide)->Apply(wideSizes);

// Paging through the rows as the user does: a wheel notch, a click in the
// bar's track, Page Down twice, Ctrl+End, Page Up and Ctrl+Home, each a real
// event with the rows painted again.
void BM_EntryPageWide(benchmark::State& state) {
    const std::unique_ptr<w_Input> in = shownWide(wideWindow(state.range(0), Wide::Mixed));
    in->Field(0)->setFocus();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(in->focusWidget(), &press);
        benchmark::DoNotOptimize(in->grab());
    };
    for (auto _ : state) {
        QWheelEvent notch(QPointF(5, 5), in->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(in.get(), &notch);
        benchmark::DoNotOptimize(in->grab());
        in->nameScroll()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        benchmark::DoNotOptimize(in->grab());
        key(Qt::Key_PageDown);
        key(Qt::Key_PageDown);
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_PageUp);
        key(Qt::Key_Home, Qt::ControlModifier);
    }
    state.counters["fields"] = double(state.range(0));
}
BENCHMARK(BM_EntryPageWide)->Apply(wideSizes);

} // namespace
