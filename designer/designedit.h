#pragma once
// What the layout designer does to its working layout, without any window:
// hit testing, the selection, deleting, the drag payloads and the drop, and
// the property panel's reading and writing of the selected objects. The
// designer's widgets only translate events into these calls.

#include "layout/layout.h"
#include "model/onelist.h"
#include "storage/document.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace designedit {

// The range of every number the designer stores: the range of the layout text
// form, so band sums, origins and drag rectangles never overflow.
inline constexpr qint64 kMaxNumber = 2147483647;
qint64 clampNumber(qint64 v);

// What the panel takes: whole numbers a page can use, in the ranges the
// document reader keeps layouts in.
struct NumberRange {
    qint64 min = 0;
    qint64 max = 0;
};
inline constexpr NumberRange kPageNumbers{0, storage::kMaxGeometry};
inline constexpr NumberRange kOverlapNumbers{-storage::kMaxGeometry, storage::kMaxGeometry};

// The whole number a panel field says, in the locale or in plain digits;
// nothing when it says none or one outside the range.
std::optional<qint64> panelNumber(const QString& text, NumberRange range, const QLocale& locale);
// What the user is told when a field's number is refused.
QString panelNumberMessage(const QString& field, NumberRange range, const QLocale& locale);

// The name the document window gives the layout it rebuilds from the list.
bool isStandardName(const QString& name);

// ---- Coordinates and hit testing ----------------------------------------------

// The Y at which the object's band starts: 0 head (and any unknown area),
// H detail, H + D foot.
qint64 bandTop(const Layout& l, const LayoutObject& o);

// The index of the topmost object containing the layout point (x, y), 0 for none.
// Edges count as inside.
qint64 hitTest(const Layout& l, qint64 x, qint64 y);

// A band (1 head, 2 detail, 3 foot) and a y from its top.
struct BandPlace {
    qint64 area = 0;
    qint64 y = 0;
    bool operator==(const BandPlace&) const = default;
};

// Where an object whose top is put at layout Y goes: into the band whose rows
// hold Y, among the bands that can show it (those with height; for a field
// object only the detail band, as head and foot print no values); from
// outside them into the nearest one, at its top, or from below as low as
// `rows` rows of the object still lie in it (1: its top on the band's last
// row). Nothing when no band can show it.
std::optional<BandPlace> placeTop(const Layout& l, qint64 y, bool fieldObject, qint64 rows = 1);

// What the user is told when an object could not be put anywhere.
QString noBandMessage();

// ---- Selection ------------------------------------------------------------------

bool isSelected(const OneList<qint64>& sel, qint64 index);
// A press held too briefly to be a drag: without Shift the selection is emptied
// (the object itself is added by the release).
void clickPress(OneList<qint64>& sel, bool shift);
// The release of a click: the object under it, when there is one, joins the selection.
void clickRelease(OneList<qint64>& sel, qint64 index);
// A press held on object index: it becomes the only selected object unless it
// already is selected.
void dragPress(OneList<qint64>& sel, qint64 index);
// Backspace or Delete: deletes every selected object, highest index first,
// and empties the selection.
void deleteSelected(Layout& l, OneList<qint64>& sel);

// The order in which Tab walks the objects: band by band (head, detail,
// foot; an object of no known band with the head), in each from the top
// down, then from left to right; objects at one place in drawing order.
QList<qint64> keyOrder(const Layout& l);
// Tab (forward) or Shift+Tab: the object after the selected one that comes
// last in keyOrder, or before the one that comes first, round from the end
// to the start; with nothing selected the first or the last. 0 when the
// layout has no objects.
qint64 stepSelection(const Layout& l, const OneList<qint64>& sel, bool forward);
// Ctrl+A: every object, in drawing order.
void selectAll(const Layout& l, OneList<qint64>& sel);

// An arrow key: the selected objects moved by (dx, dy), x kept within a page
// and each top placed as placeTop says (a move across a band line changes the
// band; past the last one the top stops on its last row, so a step never
// jumps back). Returns how many objects no band could take; they stay.
qint64 nudge(Layout& l, const OneList<qint64>& sel, qint64 dx, qint64 dy);

// ---- Resizing ---------------------------------------------------------------------

// The handles on the box of the one selected object: its corners and the
// middles of its edges.
enum class Handle { None, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// A handle is drawn this many pixels square around its point and answers to
// a press this many pixels from it.
inline constexpr qint64 kHandleSize = 5;
inline constexpr qint64 kHandleReach = 4;

struct HandlePoint {
    Handle handle;
    qint64 x, y; // layout coordinates
};

// The handles of object index: all eight, except that a box too thin to grab
// across keeps only those along its length (a rule: left and right), and one
// too small both ways only its bottom right corner.
QList<HandlePoint> handlesOf(const Layout& l, qint64 index);

// The handle of object index nearest to the layout point (x, y) within reach,
// or None.
Handle handleAt(const Layout& l, qint64 index, qint64 x, qint64 y);

// An object's x, y (from its band's top), w and h.
struct Bounds {
    qint64 x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Bounds&) const = default;
};

// The box after its handle was dragged by (dx, dy): the edges the handle
// holds follow, the others stay. x and y stay within the panel's range,
// w and h within leastW, leastH (1 or more; a text keeps room for one
// character of its font) to its largest number. A near edge stopped by the
// page's or the band's edge leaves the box as wide or high as that allows.
Bounds resized(const Bounds& start, Handle handle, qint64 dx, qint64 dy, qint64 leastW = 1,
               qint64 leastH = 1);

// ---- Dragging ---------------------------------------------------------------------

// One dragged item: its payload and its rectangle relative to the pointer.
struct DragItem {
    QString payload;
    qint64 dx = 0;
    qint64 dy = 0;
    qint64 w = 0;
    qint64 h = 0;
    bool operator==(const DragItem&) const = default;
};

// The private data type under which every item of a designer drag travels.
inline const QString kMimeType = QStringLiteral("application/x-zelvodata-zdlo");

// The move drag of the selected objects, in selection order, for a press at
// the surface point (px, py) with the scroll values sx, sy. An empty width or
// height is dragged 1 pixel wide or high.
QList<DragItem> moveDragItems(const Layout& l, const OneList<qint64>& sel, qint64 sx, qint64 sy,
                              qint64 px, qint64 py);
DragItem ruleToolItem();
DragItem textToolItem();
// A field-list row; the rectangle is the row's, relative to the pointer.
DragItem fieldRowItem(qint64 row, qint64 dx, qint64 dy, qint64 w, qint64 h);

// The bytes of a drag: every item under one type, marked with the token of the
// designer that started it.
QByteArray encodeDrag(quint64 token, const QList<DragItem>& items);

struct DecodedDrag {
    quint64 token = 0;
    QList<DragItem> items; // items that could not be read are left out
};
// Reads bytes that may come from anywhere: nullopt unless the header is ours;
// an item line with a wrong number of parts or a number out of range is skipped.
std::optional<DecodedDrag> decodeDrag(const QByteArray& bytes);

// ---- Dropping ------------------------------------------------------------------------

// One item where it was dropped: its rectangle's left, top and width relative
// to the design surface.
struct DropItem {
    QString payload;
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
};

// Dropped rectangles rebuilt from the pointer's position on the surface.
QList<DropItem> dropItemsAt(const QList<DragItem>& items, qint64 px, qint64 py);

// Works through the dropped items: moves existing objects, makes rules, texts
// and field objects, adds fields to the field object under the pointer
// (px, py on the surface). Each item's top is placed by placeTop, one from
// below a band with the whole object in it as far as it fits. An item
// whose payload is not one of ours, or names no object or no field, is passed
// over. A created object, or the field object a field joined, becomes the
// only selected one; moved objects stay selected as they were. No repair is
// done here: see repairAfterDrop. Returns how many items no band could take.
qint64 dropItems(Layout& l, OneList<qint64>& sel, const ZelvobaseRef& db,
                 const QList<DropItem>& items, qint64 sx, qint64 sy, qint64 px, qint64 py);

// The band a tool's or a field row's new object goes to from the keyboard:
// a field object to the detail band; any other to the band of the first
// selected object, else to the detail band, else to the head, else to the
// foot, the first of them with height. Nothing when none has.
std::optional<qint64> placingBand(const Layout& l, const OneList<qint64>& sel, bool fieldObject);

// The top left corner of a free spot for a w x h box in a band (1 to 3) of
// height: the first row, from the band's top, where it fits beside the
// band's objects inside the page width, the rows being the band's top and
// just below each of its objects where the box fits in the band. With no
// such row the band is full: the box goes on its top row over the others,
// 10 points right of the last one put there, at most to where it ends at
// the width. The
// box never reaches past the page width unless it is wider than the page
// (then x is 0). Nothing when the band has no height.
std::optional<std::pair<qint64, qint64>> freeSpot(const Layout& l, qint64 area, qint64 w, qint64 h);

// Return on a tool or a field row: what a drop of that payload makes ("1",
// "2New text", "3" and a row), put at a free spot of placingBand's band and
// selected alone. False when the payload makes nothing or no band can take it.
bool placeNew(Layout& l, OneList<qint64>& sel, const ZelvobaseRef& db, const QString& payload);

// Layout::update after a drop, with the selection kept on the same objects
// (an object the repair removed leaves it). Returns whether the selection changed.
bool repairAfterDrop(Layout& l, OneList<qint64>& sel);

// ---- The property panel ------------------------------------------------------------

// What the object half shows. "-" stands for several selected objects.
struct PanelState {
    bool boxEnabled = false;  // e_x, e_y, e_w, e_h
    bool textEnabled = false; // e_text, e_size, p_Font
    QString x, y, w, h, text, size;
    qint64 fontRow = -1; // 0-based row of the font list, -1 for none
    // The font of the one selected text object when the list lacks it: the
    // name it keeps until the user picks another.
    std::optional<QString> unlistedFont = std::nullopt;
    // One field object: the text shows the names of its fields, which the
    // box cannot change.
    bool textFixed = false;
    bool operator==(const PanelState&) const = default;
};

inline const QString kSeveral = QStringLiteral("-");

// The object half for the selection; fonts is the font popup's list (row r is entry r + 1).
PanelState panelFor(const Layout& l, const OneList<qint64>& sel, const OneList<QString>& fonts);

// Writes the object half into every selected object: "-" fields, numbers as
// the panel shows them and no font row write nothing; fonts and sizes go only
// to text and field objects, texts only to text objects. A number that panelNumber refuses
// (kPageNumbers) is not written; the fields refused are returned by their labels, in panel order.
QStringList writeBack(Layout& l, const OneList<qint64>& sel, const PanelState& panel,
                      const OneList<QString>& fonts, const QLocale& locale);

// The popup's row for a font the list lacks: the family that text in it is
// drawn with, first, since a narrow popup shows only the start, and the stored
// name, such as "DejaVu Sans (for Lucida Grande)".
QString unlistedFontCaption(const QString& stored, const QString& drawn);

} // namespace designedit
