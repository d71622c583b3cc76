#pragma once
// Drawing one band of a layout: the one drawer the layout view, printing and
// the benchmarks share.

#include "layout/layout.h"

#include <limits>

namespace platform {
class Graphics;
}

// The part of a drawing surface that shows, in its own coordinates: the
// columns left .. right-1 and the rows top .. bottom-1.
struct VisibleArea {
    static constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    qint64 left = -kNone;
    qint64 top = -kNone;
    qint64 right = kNone;
    qint64 bottom = kNone;
    // Where a printout continued on further pages cuts this page off its
    // neighbours. Texts and fields whose box lies wholly left of cutLeft or
    // at cutRight and beyond are drawn elsewhere (each on the pages its box
    // reaches, the cuts falling between them); rules and frames are drawn
    // only between the cuts, so each page shows its own part of them.
    qint64 cutLeft = -kNone;
    qint64 cutRight = kNone;
};

// Whether o is what a layout shows, as contentRight measures it: a text or
// field with a box of no negative width in one of the three bands.
bool isContent(const LayoutObject& o);

// The right edge of what a layout shows: its texts and fields in the three
// bands (rules and frames may run far past them, as the head rule of a
// Standard layout saved by an earlier version does); 0 when it has none.
qint64 contentRight(const Layout& l);

// Whether anything object o draws, with its band's origin at (ox, oy), can
// land inside `visible`. A rectangle marks its box and nothing when it has no
// width or height. A text or field object marks its box and its text, which
// runs right and down from the box's top left corner however small the box;
// glyphs may reach a little left of and above where they start, so it counts
// from one font size before its box. What cannot show need not be drawn: a
// printer's file holds everything drawn, also what lies beyond the paper.
bool canShow(const LayoutObject& o, qint64 ox, qint64 oy, const VisibleArea& visible);

// The drawing context's sheet (on paper the margins too), in whole units
// rounded outwards.
VisibleArea sheetOf(const platform::Graphics& g);

// Draws the objects of `area` (AreaHead, AreaDetail or AreaFoot) of l in list
// order, later ones over earlier ones, each with the band's origin at (ox, oy)
// in drawMode. In the detail band a field object shows the values of the
// record at position `row` of the shown set inside its box (FieldObject's own
// draw); every other object, and every object of the head and foot bands (a
// field object there shows its separator only), gets its common draw. The
// band's background and the ink are the caller's: objects set their own.
//
// Objects that cannot show inside `visible` (canShow) are skipped, and so is
// a field of the detail band whose box lies outside it, or a text whose box
// lies outside it when its text, measured in g, does not run in either; so a
// paint or printout of a layout with many thousands of columns, or of objects
// beside the paper, costs little more than the ones that show.
// Drawing ends early once g is stopped.
void drawBand(platform::Graphics& g, const Layout& l, qint64 area, qint64 ox, qint64 oy, qint64 row,
              qint64 drawMode, const VisibleArea& visible = {});

// The same on a surface from (0, 0), visibleWidth wide and unbounded
// downwards; a negative width bounds nothing.
void drawBand(platform::Graphics& g, const Layout& l, qint64 area, qint64 ox, qint64 oy, qint64 row,
              qint64 drawMode, qint64 visibleWidth);
