#pragma once
// Layout objects placed by number, for the designer's tests.

#include "layout/layoutobject.h"

#include <QString>
#include <memory>

namespace designtest {

inline LayoutObjectRef rect(qint64 area, qint64 x, qint64 y, qint64 w, qint64 h) {
    auto o = std::make_shared<LayoutObject>();
    o->area = area;
    o->x = x;
    o->y = y;
    o->w = w;
    o->h = h;
    return o;
}

// An 80 x 20 text of size 12.
inline std::shared_ptr<TextObject> text(qint64 area, qint64 x, qint64 y, const QString& t = "T",
                                        const QString& font = "DejaVu Sans") {
    auto o = std::make_shared<TextObject>();
    o->area = area;
    o->x = x;
    o->y = y;
    o->w = 80;
    o->h = 20;
    o->text = t;
    o->font = font;
    o->size = 12;
    return o;
}

} // namespace designtest
