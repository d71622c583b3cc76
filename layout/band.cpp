#include "layout/band.h"

void drawBand(platform::Graphics& g, const Layout& l, qint64 area, qint64 ox, qint64 oy, qint64 row,
              qint64 drawMode) {
    // The count is read on every step: the list is the layout's, not a copy.
    for (qint64 i = 1; i <= l.lo.count(); ++i) {
        const LayoutObjectRef o = l.lo[i];
        if (!o || o->area != area) continue;
        if (area == AreaDetail) {
            if (auto f = asFieldObject(o)) {
                f->draw(g, ox, oy, row, drawMode, l.detailheight);
                continue;
            }
        }
        o->draw(g, ox, oy, drawMode);
    }
}
