// Very long values: nine records whose last names hold 128,000 characters of
// pasted text, in the layout view, the record entry window and Set value; and
// such a value in the long-text editor, which checks its spelling.
// Each measures what the user waits for: the window built and painted.
#include "benchui.h"
#include "benchwindow.h"
#include "commands/w_setvalue.h"
#include "docwindow/layoutcanvas.h"
#include "docwindow/w_base.h"
#include "entry/w_input.h"
#include "entry/w_text.h"
#include "platform/spell/spellchecker.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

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

// 128,000 characters of words for the long-text editor, every fifth one
// misspelt by two letters changed about.
QString misspeltLongText() {
    QString text = sampledata::longText(kLongChars, 7);
    qsizetype word = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLetter() || (i > 0 && text[i - 1].isLetter())) continue;
        qsizetype end = i;
        while (end < text.size() && text[end].isLetter())
            ++end;
        if (word++ % 5 == 0 && end - i >= 4) std::swap(text[i + 1], text[i + 2]);
        i = end;
    }
    return text;
}

// The dictionary is read once for the program, on a thread of its own,
// while the first editor opens; these measure the editors after it.
void dictionaryReady(benchmark::State& state) {
    if (!platform::SpellChecker::shared().waitUntilReady())
        state.SkipWithError("no spelling dictionary installed");
}

// The long-text editor opened on a long value, to its first paint.
void BM_SpellOpenLongValue(benchmark::State& state) {
    dictionaryReady(state);
    const QString text = misspeltLongText();
    qsizetype underlined = 0;
    for (auto _ : state) {
        w_Text editor;
        editor.setText(text);
        editor.show();
        benchmark::DoNotOptimize(editor.grab());
        state.PauseTiming();
        underlined = 0;
        for (QTextBlock b = editor.tw_text()->document()->firstBlock(); b.isValid(); b = b.next())
            underlined += b.layout()->formats().size();
        state.ResumeTiming();
    }
    // The words underlined at the first paint: those in view and around it.
    state.counters["underlined"] = double(underlined);
}
BENCHMARK(BM_SpellOpenLongValue)->Unit(benchmark::kMillisecond);

// One letter typed in the middle of a long value: the editor's key handler,
// the text area's edit and the check of what changed.
void BM_SpellKeystroke(benchmark::State& state) {
    dictionaryReady(state);
    w_Text editor;
    editor.setText(misspeltLongText());
    editor.show();
    QPlainTextEdit* area = editor.tw_text();
    QTextCursor middle = area->textCursor();
    middle.setPosition(int(kLongChars / 2));
    area->setTextCursor(middle);
    area->ensureCursorVisible();
    benchmark::DoNotOptimize(editor.grab());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    for (auto _ : state) {
        QApplication::sendEvent(area, &press);
        state.PauseTiming();
        QApplication::sendEvent(area, &backspace);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpellKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
