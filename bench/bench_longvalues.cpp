// Very long values: nine records whose last names hold 128,000 characters of
// pasted text, in the layout view, the record entry window and Set value.
// Each measures what the user waits for: the window built and painted.
#include "benchui.h"
#include "benchwindow.h"
#include "commands/w_setvalue.h"
#include "docwindow/layoutcanvas.h"
#include "docwindow/w_base.h"
#include "entry/w_input.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using bench::InstalledUi;
using bench::on;

constexpr qint64 kLongChars = 128000;
constexpr qint64 kLongRecords = 9;
// A field that the layout "Standard" shows on the screen.
constexpr qint64 kLongField = sampledata::LastName;

// A database of `records` sample records, of which the first nine hold the
// long last names; the window is shown on the list page.
bench::WindowCache longWindow([](w_Base& w) {
    const qint64 records = w.base()->record.count();
    for (qint64 r = 1; r <= std::min(records, kLongRecords); ++r)
        w.base()->record[r]->setValue(kLongField, sampledata::longText(kLongChars, quint64(r)));
    w.resize(600, 440);
    w.show();
    w.TabPanel1()->setCurrentIndex(w_Base::ListPage);
});

// Turning to the layout page and painting its one screen.
void BM_LayoutScreenLongValues(benchmark::State& state) {
    w_Base& w = longWindow(kLongRecords);
    for (auto _ : state) {
        w.TabPanel1()->setCurrentIndex(w_Base::LayoutPage);
        benchmark::DoNotOptimize(w.mycanvas()->grab());
        state.PauseTiming();
        w.TabPanel1()->setCurrentIndex(w_Base::ListPage);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutScreenLongValues)->Unit(benchmark::kMillisecond);

// A double click's work: the entry window for a record with a long value,
// built, painted, and cancelled; then the list's refresh.
void BM_EntryOpenLongValue(benchmark::State& state) {
    w_Base& w = longWindow(kLongRecords);
    InstalledUi installed;
    installed.ui.script = on<w_Input>([](w_Input& in) {
        in.show();
        benchmark::DoNotOptimize(in.grab());
        in.bCancel()->click();
    });
    for (auto _ : state) {
        w.base()->CrSet(5);
        w.editRecord(kLongField - 1);
    }
}
BENCHMARK(BM_EntryOpenLongValue)->Unit(benchmark::kMillisecond);

// Set value with 128,000 characters pasted into its text box, in a document
// of 100,000 records, then the list. The text is appended to the shown
// records, narrowed to the nine long ones: the same text in every one of
// 100,000 records would take 25.6 GB.
void BM_SetValueLongText(benchmark::State& state) {
    w_Base& w = longWindow(state.range(0));
    const QString text = sampledata::longText(kLongChars, 99);
    const QStringList original = [&] {
        QStringList notes;
        for (qint64 r = 1; r <= kLongRecords; ++r)
            notes << w.base()->record[r]->valueString(kLongField);
        return notes;
    }();
    auto showLong = [&] {
        w.base()->sel.clear();
        for (qint64 r = 1; r <= kLongRecords; ++r)
            w.base()->sel.append(r);
        w.initPage();
    };
    QApplication::clipboard()->setText(text);
    InstalledUi installed;
    installed.ui.script = on<w_setvalue>([](w_setvalue& d) {
        d.show();
        d.p_field()->setCurrentIndex(int(kLongField - 1));
        d.e_content()->setFocus();
        d.e_content()->paste();
        benchmark::DoNotOptimize(d.grab());
        d.b_append()->setChecked(true);
        d.b_OK()->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        for (qint64 r = 1; r <= kLongRecords; ++r)
            w.base()->record[r]->setValue(kLongField, original[r - 1]);
        showLong();
        // What the last iteration's step kept would otherwise be dropped in this one's time.
        w.document().undoStack().clear();
        state.ResumeTiming();
        w.DatabaseSetValue_Action();
        benchmark::DoNotOptimize(w.grab());
    }
    state.counters["records"] = double(w.base()->record.count());
}
BENCHMARK(BM_SetValueLongText)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
