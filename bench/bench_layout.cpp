// Drawing the layout view: one screen of the standard layout.
#include "layout/band.h"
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
        db->fieldType.append(typeCodeOf(FieldType::Text));
        db->fieldPop.append(false);
    }
    for (int r = 1; r <= records; ++r) {
        auto rec = newRecord();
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
    drawBand(g, l, AreaHead, 0, 0, 0, DrawNormal);
    for (int row = 1; row <= rows; ++row) {
        const qint64 top = l.headheight + (row - 1) * l.detailheight;
        drawBand(g, l, AreaDetail, 0, top, row, row % 3 == 0 ? DrawHighlighted : DrawNormal);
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
