#pragma once
// Drawing one band of a layout: the one drawer the layout view, printing and
// the benchmarks share.

#include "layout/layout.h"

namespace platform {
class Graphics;
}

// Draws the objects of `area` (AreaHead, AreaDetail or AreaFoot) of l in list
// order, later ones over earlier ones, each with the band's origin at (ox, oy)
// in drawMode. In the detail band a field object shows the values of the
// record at position `row` of the shown set, down to the detail band's height
// (FieldObject's own draw); every other object, and every object of the head
// and foot bands (a field object there shows its separator only), gets its
// common draw. The band's background and the ink are the caller's: objects set
// their own.
void drawBand(platform::Graphics& g, const Layout& l, qint64 area, qint64 ox, qint64 oy, qint64 row,
              qint64 drawMode);
