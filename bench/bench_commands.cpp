// The Database menu's commands and the field editor end to end on large
// databases: each command with its dialog answered by script and the list
// page's refresh. What a command changed is put back with the timing paused.
#include "ui/commands/sortwindow.h"
#include "ui/commands/w_search.h"
#include "ui/commands/w_setvalue.h"
#include "benchui.h"
#include "benchwindow.h"
#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "platform/core/ui.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

namespace {

using bench::InstalledUi;
using bench::on;

bench::WindowCache window([](w_Base& w) {
    w.resize(600, 440);
    w.show();
});

// All records shown in storage order, every n-th highlighted (as the list
// refresh's own benchmark has them), no current row.
void reset(w_Base& w, int every = 10) {
    Zelvobase& db = *w.base();
    bench::showAll(db);
    bench::highlightEvery(db, every);
    db.CrSet(0);
    // What the last iteration's step kept would otherwise be dropped in the next one's time.
    w.document().undoStack().clear();
    w.document().setModifiedApart(false);
}

void listPage(w_Base& w) {
    if (w.TabPanel1()->currentIndex() != 0) w.TabPanel1()->setCurrentIndex(0);
}

QStringList columnOf(const Zelvobase& db, qint64 f) {
    QStringList out;
    out.reserve(db.record.count());
    for (const RecordRef& r : db.record)
        out << r->valueString(f);
    return out;
}

void restoreColumn(Zelvobase& db, qint64 f, const QStringList& values) {
    for (qint64 i = 1; i <= db.record.count(); ++i)
        db.record[i]->setValue(f, values[i - 1]);
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)

void BM_FindCommand(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    listPage(w);
    InstalledUi installed;
    installed.ui.script = on<w_Search>([](w_Search& d) {
        d.p_Field1()->setCurrentIndex(int(sampledata::City - 1));
        d.p_Comparator1()->setCurrentIndex(4); // contains
        d.EditField1()->setText(sampledata::filterText);
        d.bSearch()->click();
    });
    for (auto _ : state)
        w.actions().DatabaseFind_Action();
    state.counters["found"] = double(w.base()->sel.count());
    reset(w);
}
BENCHMARK(BM_FindCommand) SIZES;

void BM_SortCommand(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    listPage(w);
    InstalledUi installed;
    installed.ui.script = on<Sortwindow>([](Sortwindow& d) {
        d.p_field(0)->setCurrentIndex(int(sampledata::City - 1));
        d.p_field(1)->setCurrentIndex(int(sampledata::LastName - 1));
        d.p_field(2)->setCurrentIndex(int(sampledata::Amount - 1));
        d.ascending()->setChecked(true);
        d.b_ok()->click();
    });
    // A sort of every record puts the records themselves in order: each
    // iteration starts from the order the sample has, which the step's undo
    // gives back as opening made it.
    UndoStack& history = w.document().undoStack();
    for (auto _ : state) {
        state.PauseTiming();
        if (history.canUndo()) history.undo();
        reset(w);
        state.ResumeTiming();
        w.actions().DatabaseSort_Action();
    }
    if (history.canUndo()) history.undo();
    reset(w);
}
BENCHMARK(BM_SortCommand) SIZES;

void BM_DeleteSelection(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    listPage(w);
    InstalledUi installed;
    installed.ui.script = on<YesNo>([](YesNo& d) { d.b_OK()->click(); });
    // Deleting touches no record's values: the records come back as they were.
    const OneList<RecordRef> all = w.base()->record;
    for (auto _ : state) {
        state.PauseTiming();
        w.base()->record = all;
        reset(w, 2); // half highlighted
        state.ResumeTiming();
        w.actions().DatabaseDeleteSelection_Action();
    }
    w.base()->record = all;
    reset(w);
}
BENCHMARK(BM_DeleteSelection) SIZES;

void BM_HideSelection(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    listPage(w);
    for (auto _ : state) {
        state.PauseTiming();
        reset(w);
        state.ResumeTiming();
        w.actions().DatabaseHideSelection_Action();
    }
    reset(w);
}
BENCHMARK(BM_HideSelection) SIZES;

void BM_InvertSelection(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    listPage(w);
    reset(w);
    for (auto _ : state)
        w.actions().DatabaseInvertSelection_Action();
    reset(w);
}
BENCHMARK(BM_InvertSelection) SIZES;

void BM_ShowAll(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    listPage(w);
    for (auto _ : state) {
        state.PauseTiming();
        reset(w);
        // A shown half in reverse, as a find and a sort leave it.
        auto& sel = w.base()->sel.raw();
        std::reverse(sel.begin() + 1, sel.end());
        w.base()->sel.truncate(w.base()->sel.count() / 2);
        state.ResumeTiming();
        w.actions().DatabaseShowAll_Action();
    }
    reset(w);
}
BENCHMARK(BM_ShowAll) SIZES;

void BM_SetValue(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    listPage(w);
    reset(w);
    const qint64 field = sampledata::Notes;
    const QStringList original = columnOf(*w.base(), field);
    InstalledUi installed;
    installed.ui.script = on<w_setvalue>([](w_setvalue& d) {
        d.p_field()->setCurrentIndex(int(sampledata::Notes - 1));
        d.e_content()->setText(QStringLiteral("-x"));
        d.b_OK()->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        restoreColumn(*w.base(), field, original);
        w.document().undoStack().clear();
        state.ResumeTiming();
        w.actions().DatabaseSetValue_Action();
    }
    restoreColumn(*w.base(), field, original);
    reset(w);
}
BENCHMARK(BM_SetValue) SIZES;

void BM_SerialNumbers(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    listPage(w);
    reset(w);
    const qint64 field = sampledata::ID;
    const QStringList original = columnOf(*w.base(), field);
    InstalledUi installed;
    installed.ui.script = on<w_serial>([](w_serial& d) {
        d.p_field()->setCurrentIndex(int(sampledata::ID - 1));
        d.e_start()->setText(QStringLiteral("1000"));
        d.b_OK()->click();
    });
    for (auto _ : state) {
        w.actions().DatabaseSerialNumber_Action();
        state.PauseTiming();
        w.document().undoStack().clear();
        state.ResumeTiming();
    }
    restoreColumn(*w.base(), field, original);
    reset(w);
}
BENCHMARK(BM_SerialNumbers) SIZES;

// The field edits put back by their own undo, and the history emptied.
void undoAll(w_Base& w) {
    UndoStack& history = w.document().undoStack();
    while (history.canUndo())
        history.undo();
    history.clear();
}

// The field editor acts on the Settings page; its list shows the fields.
void settingsPage(w_Base& w) {
    w.TabPanel1()->setCurrentIndex(2);
    w.initPage();
}

void BM_FieldAdd(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    settingsPage(w);
    for (auto _ : state) {
        w.settingsPage().Fieldlist()->setCurrentRow(0);
        w.settingsPage().b_add_Action(); // before field 1
        state.PauseTiming();
        undoAll(w);
        settingsPage(w);
        state.ResumeTiming();
    }
    listPage(w);
    reset(w);
}
BENCHMARK(BM_FieldAdd) SIZES;

void BM_FieldDelete(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    settingsPage(w);
    const qint64 field = sampledata::Street;
    InstalledUi installed;
    installed.ui.script = on<YesNo>([](YesNo& d) { d.b_OK()->click(); });
    for (auto _ : state) {
        w.settingsPage().Fieldlist()->setCurrentRow(int(field - 1));
        w.settingsPage().b_delete_Action();
        state.PauseTiming();
        undoAll(w);
        settingsPage(w);
        state.ResumeTiming();
    }
    listPage(w);
    reset(w);
}
BENCHMARK(BM_FieldDelete) SIZES;

void BM_FieldDrag(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    settingsPage(w);
    const int last = int(w.base()->fieldName.count() - 1);
    for (auto _ : state) {
        w.settingsPage().Fieldlist_DragRow(0);
        w.settingsPage().Fieldlist_DragReorderRows(last, -1); // field 1 to the end
        state.PauseTiming();
        undoAll(w);
        settingsPage(w);
        state.ResumeTiming();
    }
    listPage(w);
    reset(w);
}
BENCHMARK(BM_FieldDrag) SIZES;

} // namespace
