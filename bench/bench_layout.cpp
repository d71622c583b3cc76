// Drawing the layout view: one screen of the standard layout.
#include "layout/layout.h"
#include "platform/gui/graphics.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

ZelvobaseRef tenFieldBase(int records) {
    auto db = std::make_shared<Zelvobase>();
    db->fieldDelim = QStringLiteral("\t");
    db->recDelim = QString(QChar(0));
    for (int f = 1; f <= 10; ++f) {
        db->fieldName.append(QStringLiteral("Field %1").arg(f));
        db->fieldType.append(0);
        db->fieldPop.append(false);
    }
    for (int r = 1; r <= records; ++r) {
        auto rec = std::make_shared<Record>();
        for (int f = 1; f <= 10; ++f) {
            // Every fourth value is long enough to wrap in its 100-pixel column.
            rec->appendValue(f % 4 == 0
                                 ? QStringLiteral("Long value %1 that wraps past the box").arg(r)
                                 : QStringLiteral("Value %1.%2").arg(r).arg(f));
        }
        db->record.append(rec);
        db->sel.append(r);
    }
    return db;
}

// The layout view's drawing: the head band, then one detail band per row.
void drawScreen(platform::Graphics& g, const Layout& l, int rows) {
    for (const LayoutObjectRef& o : l.lo)
        if (o->area == 1) o->draw(g, 0, 0, 0);
    for (int row = 1; row <= rows; ++row) {
        const qint64 top = l.headheight + (row - 1) * l.detailheight;
        const qint64 mode = row % 3 == 0 ? 1 : 0;
        for (const LayoutObjectRef& o : l.lo) {
            if (o->area != 2) continue;
            if (auto f = asFieldObject(o))
                f->draw(g, 0, top, row, mode, l.detailheight);
            else
                o->draw(g, 0, top, mode);
        }
    }
}

void BM_DrawLayoutScreen(benchmark::State& state) {
    const ZelvobaseRef db = tenFieldBase(100);
    Layout l;
    l.initStandard(db, {});
    QImage image(570, 325, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::PainterGraphics g(painter, image.width(), image.height());
        drawScreen(g, l, 15);
    }
}
BENCHMARK(BM_DrawLayoutScreen)->Unit(benchmark::kMillisecond);

} // namespace
