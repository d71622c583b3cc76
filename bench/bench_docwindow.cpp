// The document window on large databases: refreshing the record list, one
// keystroke of the live filter, one paint of the layout view.
#include "benchwindow.h"
#include "ui/docwindow/w_base.h"
#include "platform/gui/graphics.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

bench::WindowCache window([](w_Base& w) {
    w.resize(600, 440);
    w.show();
});

void BM_ListRefresh(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    bench::showAll(*w.base());
    bench::highlightEvery(*w.base(), 10);
    w.TabPanel1()->setCurrentIndex(0);
    for (auto _ : state)
        w.initPage();
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_ListRefresh)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    bench::showAll(*w.base());
    w.TabPanel1()->setCurrentIndex(0);
    {
        const QSignalBlocker blocker(w.listPage().e_filter());
        w.listPage().e_filter()->setText(sampledata::filterText);
    }
    for (auto _ : state)
        w.listPage().e_filter_TextChange();
    state.counters["shown"] = double(w.base()->sel.count());
    {
        const QSignalBlocker blocker(w.listPage().e_filter());
        w.listPage().e_filter()->clear();
    }
}
BENCHMARK(BM_FilterKeystroke)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Typing "Dortmund" into the empty filter one key at a time and taking it
// back with Backspace, each key through the window's own handler (the filter
// and the list's update): the slowest key and the mean of all.
void BM_FilterTyping(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    bench::showAll(*w.base());
    w.TabPanel1()->setCurrentIndex(0);
    QLineEdit* filter = w.listPage().e_filter();
    {
        const QSignalBlocker blocker(filter);
        filter->clear();
    }
    w.initPage();
    const QString word = QStringLiteral("Dortmund");
    auto press = [&](int key, const QString& text) { return bench::pressKey(filter, key, text); };
    double slowest = 0, total = 0, kept = 0;
    qint64 keys = 0;
    for (auto _ : state) {
        // Each round types afresh: nothing found by the round before is kept.
        state.PauseTiming();
        w.document().notify(Document::Records);
        state.ResumeTiming();
        std::vector<double> times;
        for (QChar c : word)
            times.push_back(press(c.toUpper().unicode(), QString(c)));
        kept = std::max(kept, double(w.document().filterMemory().memory()));
        for (qsizetype i = 0; i < word.size(); ++i)
            times.push_back(press(Qt::Key_Backspace, QString()));
        for (double t : times) {
            slowest = std::max(slowest, t);
            total += t;
            ++keys;
        }
        if (filter->text() != QString()) state.SkipWithError("the filter kept text");
    }
    state.counters["max_key_ms"] = slowest;
    state.counters["mean_key_ms"] = keys ? total / double(keys) : 0;
    // What the filter keeps of the texts typed, for Backspace and typing on.
    state.counters["kept_KB"] = kept / 1024.0;
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_FilterTyping)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LayoutViewPaint(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    bench::showAll(*w.base());
    bench::highlightEvery(*w.base(), 10);
    w.TabPanel1()->setCurrentIndex(1); // builds the layout "Standard"
    QImage image(570, 325, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        platform::PainterGraphics g(painter, image.width(), image.height());
        w.layoutPage().layoutCanvas_Paint(g);
    }
    w.TabPanel1()->setCurrentIndex(0);
}
BENCHMARK(BM_LayoutViewPaint)->Arg(100000)->Unit(benchmark::kMillisecond);

// Text fields "Field 1" ... and records whose first field alone holds a value.
ZelvobaseRef fieldsOnly(qint64 fields, qint64 records) {
    return bench::wideDatabase(
        fields, records,
        [](qint64 f) { return bench::WideField{QStringLiteral("Field %1").arg(f)}; },
        [](qint64 r, qint64 f) { return f == 1 ? QStringLiteral("value %1").arg(r) : QString(); });
}

// Turning to the layout page of a database with very many fields: the layout
// "Standard" rebuilt from the list's columns, the scroll ranges, and one paint.
void BM_StandardLayoutFields(benchmark::State& state) {
    const qint64 fields = state.range(0);
    // The list's columns, as the user left them.
    w_Base* w = bench::documentWindow(fieldsOnly(fields, 20), true);
    QImage image(570, 325, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        w->TabPanel1()->setCurrentIndex(1);
        {
            QPainter painter(&image);
            platform::PainterGraphics g(painter, image.width(), image.height());
            w->layoutPage().layoutCanvas_Paint(g);
        }
        state.PauseTiming();
        w->TabPanel1()->setCurrentIndex(0);
        state.ResumeTiming();
    }
    state.counters["fields"] = double(fields);
    delete w;
}
// The stored column widths of a document with very many fields applied to the
// list, with the repaint that follows.
void BM_ColumnWidthsFields(benchmark::State& state) {
    const qint64 fields = state.range(0);
    w_Base* w = bench::documentWindow(fieldsOnly(fields, 0), true);
    QStringList widths, wide;
    for (qint64 f = 1; f <= fields; ++f) {
        widths << QString::number(40 + f % 50);
        wide << QStringLiteral("100");
    }
    const QString text = widths.join(QLatin1Char(','));
    const QString reset = wide.join(QLatin1Char(','));
    for (auto _ : state) {
        w->listPage().setColumnWidthsText(text);
        QCoreApplication::processEvents();
        state.PauseTiming();
        w->listPage().setColumnWidthsText(reset);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["fields"] = double(fields);
    delete w;
}
BENCHMARK(BM_ColumnWidthsFields)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(BM_StandardLayoutFields)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
