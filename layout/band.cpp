#include "layout/band.h"

#include "layout/printplan.h"
#include "platform/gui/graphics.h"

#include <algorithm>
#include <cmath>

bool canShow(const LayoutObject& o, qint64 ox, qint64 oy, const VisibleArea& visible) {
    using printplan::addSat;
    qint64 left = addSat(ox, o.x);
    qint64 top = addSat(oy, o.y);
    qint64 right = VisibleArea::kNone;
    qint64 bottom = VisibleArea::kNone;
    if (const auto* t = dynamic_cast<const TextObject*>(&o)) {
        // Its box, at least a unit wide, against where texts go.
        if (left >= visible.cutRight || addSat(left, std::max<qint64>(o.w, 1)) <= visible.cutLeft)
            return false;
        const qint64 size = platform::drawnTextSize(double(t->size));
        left = addSat(left, -size);
        top = addSat(top, -size);
    } else {
        if (o.w <= 0 || o.h <= 0) return false;
        right = addSat(left, o.w);
        bottom = addSat(top, o.h);
        // Clipped to the columns between the cuts: beyond them nothing shows.
        if (right <= visible.cutLeft || left >= visible.cutRight) return false;
    }
    return left < visible.right && top < visible.bottom && right > visible.left &&
           bottom > visible.top;
}

bool isContent(const LayoutObject& o) {
    return o.area >= AreaHead && o.area <= AreaFoot && o.w >= 0 &&
           dynamic_cast<const TextObject*>(&o);
}

qint64 contentRight(const Layout& l) {
    qint64 right = 0;
    for (const LayoutObjectRef& o : l.lo)
        if (o && isContent(*o)) right = std::max(right, printplan::addSat(o->x, o->w));
    return right;
}

VisibleArea sheetOf(const platform::Graphics& g) {
    const QRectF r = g.sheet();
    // Sheets are measured in points: far inside the range of a whole number.
    auto whole = [](double v) { return qint64(std::clamp(v, -1.0e15, 1.0e15)); };
    VisibleArea a;
    a.left = whole(std::floor(r.left()));
    a.top = whole(std::floor(r.top()));
    a.right = whole(std::ceil(r.right()));
    a.bottom = whole(std::ceil(r.bottom()));
    return a;
}

namespace {

bool overlaps(double left, double top, double right, double bottom, const VisibleArea& v) {
    return left < double(v.right) && top < double(v.bottom) && right > double(v.left) &&
           bottom > double(v.top);
}

// Whether the box of a text object, at least a unit each way, lies at least
// partly inside `visible`.
bool boxShows(const LayoutObject& o, qint64 ox, qint64 oy, const VisibleArea& visible) {
    using printplan::addSat;
    const qint64 left = addSat(ox, o.x), top = addSat(oy, o.y);
    return left < visible.right && top < visible.bottom &&
           addSat(left, std::max<qint64>(o.w, 1)) > visible.left &&
           addSat(top, std::max<qint64>(o.h, 1)) > visible.top;
}

// Whether the one line of a text object whose box lies outside `visible` runs
// into it, measured in g with the object's font (left set, as drawing it
// would leave it). Glyphs may lean a font size past their place either way.
bool textReaches(platform::Graphics& g, const TextObject& t, qint64 ox, qint64 oy,
                 const VisibleArea& visible) {
    g.setTextFont(t.font);
    g.setTextSize(double(t.size));
    const double em = platform::drawnTextSize(double(t.size));
    const double line = g.textHeight();
    const double left = double(ox) + double(t.x), top = double(oy) + double(t.y);
    const double right = std::max(left + double(t.w), left + g.stringWidth(t.text) + em);
    const double bottom = std::max(top + double(t.h), top + 2 * line + em);
    return overlaps(left - em, top - em, right, bottom, visible);
}

} // namespace

void drawBand(platform::Graphics& g, const Layout& l, qint64 area, qint64 ox, qint64 oy, qint64 row,
              qint64 drawMode, const VisibleArea& visible) {
    const bool cut = visible.cutLeft > -VisibleArea::kNone || visible.cutRight < VisibleArea::kNone;
    // The count is read on every step: the list is the layout's, not a copy.
    for (qint64 i = 1; i <= l.lo.count() && !g.stopped(); ++i) {
        const LayoutObjectRef& o = l.lo[i];
        if (!o || o->area != area || !canShow(*o, ox, oy, visible)) continue;
        const auto field = area == AreaDetail ? asFieldObject(o) : nullptr;
        // A field shows nothing outside its box; a text whose box lies outside
        // may still run in: measured only then.
        if (const auto* t = dynamic_cast<const TextObject*>(o.get());
            t && !boxShows(*o, ox, oy, visible) && (field || !textReaches(g, *t, ox, oy, visible)))
            continue;
        if (field) {
            field->draw(g, ox, oy, row, drawMode);
            continue;
        }
        if (cut && !asTextObject(o)) {
            g.clipColumns(double(visible.cutLeft), double(visible.cutRight));
            o->draw(g, ox, oy, drawMode);
            g.unclip();
            continue;
        }
        o->draw(g, ox, oy, drawMode);
    }
}

void drawBand(platform::Graphics& g, const Layout& l, qint64 area, qint64 ox, qint64 oy, qint64 row,
              qint64 drawMode, qint64 visibleWidth) {
    VisibleArea visible;
    if (visibleWidth >= 0) visible = {0, 0, visibleWidth, VisibleArea::kNone};
    drawBand(g, l, area, ox, oy, row, drawMode, visible);
}
