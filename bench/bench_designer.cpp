// The layout designer: opening it, painting a crowded design surface, and one
// edit of a layout from the document window through OK and the page refresh.
#include "ui/designer/designcanvas.h"
#include "ui/designer/w_layouter.h"
#include "benchui.h"
#include "benchwindow.h"
#include "ui/docwindow/w_base.h"
#include "model/globals.h"
#include "platform/gui/graphics.h"
#include "tools/sampledata.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include <malloc.h>

namespace {

// The designer never reads records, so only the layouts matter.
bench::WindowCache window([](w_Base& w) {
    w.resize(600, 440);
    w.TabPanel1()->setCurrentIndex(1); // builds the layout "Standard"
    // A second layout, which the Edit button may open.
    auto mine = std::make_shared<Layout>();
    mine->initStandard(w.base(), {});
    mine->name = QStringLiteral("Mine");
    w.document().layouts().append(mine);
    w.document().setCurrentLayoutIndex(w.document().layouts().count());
});

LayoutRef standardCopy(const ZelvobaseRef& db) {
    auto l = std::make_shared<Layout>();
    l->initStandard(db, {});
    return l;
}

void BM_DesignerOpen(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    for (auto _ : state) {
        w_Layouter d;
        d.init(w.base(), standardCopy(w.base()));
        d.show();
        d.designCanvas()->repaint();
        d.close();
    }
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_DesignerOpen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The standard layout of the ten fields (21 objects) copied `copies` times on
// top of itself, every second object selected.
void BM_DesignerPaint(benchmark::State& state) {
    w_Base& w = window(10000);
    auto l = std::make_shared<Layout>();
    l->initEmpty(w.base());
    l->headheight = 25;
    l->detailheight = 25;
    const LayoutRef one = standardCopy(w.base());
    for (qint64 c = 0; c < state.range(0); ++c)
        for (const LayoutObjectRef& o : one->lo)
            l->lo.append(cloneLayoutObject(*o));
    w_Layouter d;
    d.init(w.base(), l);
    for (qint64 i = 1; i <= l->lo.count(); i += 2)
        d.selectedItem.append(i);
    QImage image(d.designCanvas()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        platform::PainterGraphics g(painter, image.width(), image.height());
        d.designCanvas_Paint(g);
    }
    state.counters["objects"] = double(l->lo.count());
    state.counters["selected"] = double(d.selectedItem.count());
}
BENCHMARK(BM_DesignerPaint)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LayoutEditRoundTrip(benchmark::State& state) {
    w_Base& w = window(state.range(0));
    bench::InstalledUi installed;
    installed.ui.script = bench::on<w_Layouter>([](w_Layouter& d) { d.b_OK()->click(); });
    const qint64 mine = w.document().currentLayoutIndex();
    // Warm up, so the first round's lasting allocations (fonts, caches) are not counted.
    w.layoutPage().LayoutEdit_Action();
    QCoreApplication::processEvents();
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 20; ++i) {
        w.layoutPage().LayoutEdit_Action();
        QCoreApplication::processEvents();
    }
    const size_t after = mallinfo2().uordblks;
    for (auto _ : state) {
        w.document().setCurrentLayoutIndex(mine);
        w.layoutPage().LayoutEdit_Action();
    }
    QCoreApplication::processEvents();
    w.document().setModifiedApart(false);
    state.counters["heapGrowthKB"] = (double(after) - double(before)) / 1024.0;
}
BENCHMARK(BM_LayoutEditRoundTrip)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

} // namespace
