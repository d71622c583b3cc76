// The document window on large databases: refreshing the record list, one
// keystroke of the live filter, one paint of the layout view.
#include "benchwindow.h"
#include "docwindow/w_base.h"
#include "platform/gui/graphics.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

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
    bench::showAll(*w.base);
    bench::highlightEvery(*w.base, 10);
    w.TabPanel1()->setCurrentIndex(0);
    for (auto _ : state)
        w.initPage();
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_ListRefresh)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    bench::showAll(*w.base);
    w.TabPanel1()->setCurrentIndex(0);
    {
        const QSignalBlocker blocker(w.e_filter());
        w.e_filter()->setText(sampledata::filterText);
    }
    for (auto _ : state)
        w.e_filter_TextChange();
    state.counters["shown"] = double(w.base->sel.count());
    {
        const QSignalBlocker blocker(w.e_filter());
        w.e_filter()->clear();
    }
}
BENCHMARK(BM_FilterKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LayoutViewPaint(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    bench::showAll(*w.base);
    bench::highlightEvery(*w.base, 10);
    w.TabPanel1()->setCurrentIndex(1); // builds the layout "Standard"
    QImage image(570, 325, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        platform::PainterGraphics g(painter, image.width(), image.height());
        w.mycanvas_Paint(g);
    }
    w.TabPanel1()->setCurrentIndex(0);
}
BENCHMARK(BM_LayoutViewPaint)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
