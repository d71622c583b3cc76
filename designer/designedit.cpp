/*
 * Holds the designer's editing rules as functions over a Layout and a selection list, without
 * widgets: hit testing, bands, handles and resizing, keyboard stepping, nudging, dragging and
 * dropping, placing new objects, and the property panel. Objects sit in l.lo at indexes from 1,
 * and a selection is a OneList of those indexes. An object's y is kept relative to its band (area
 * 1 head, 2 detail, 3 foot), and bandTop turns it into a page position. A drag travels as text:
 * encodeDrag writes a header line with the magic word and a token, then one line per item, and
 * decodeDrag reads it back, skipping lines that do not parse. dropItemsAt and dropItems then turn
 * those items into moves of existing objects or into new rules, texts and field objects.
 */
#include "designer/designedit.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <vector>

namespace designedit {

namespace {

const QString kNewText = QStringLiteral("New text");
const QByteArray kMagic = QByteArrayLiteral("zdlo");

// Arguments are plain decimal digits; 18 of them always fit in qint64.
std::optional<qint64> digitsArgument(QStringView s) {
    // Empty text, more than 18 characters, or any non-digit (a sign included) gives no value; for
    // example, "12" gives 12.
    if (s.isEmpty() || s.size() > 18) return std::nullopt;
    qint64 v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// A number of a drag item line: optional "-", digits, within the designer's range.
std::optional<qint64> itemNumber(QByteArray s) {
    // Up to 10 digits after an optional minus, and nothing above kMaxNumber. For example, "-50"
    // gives -50, while "-" alone is empty after the sign and gives nothing.
    bool negative = false;
    if (s.startsWith('-')) {
        negative = true;
        s = s.mid(1);
    }
    if (s.isEmpty() || s.size() > 10) return std::nullopt;
    qint64 v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > kMaxNumber) return std::nullopt;
    return negative ? -v : v;
}

// The new object a tool or a field row makes, at x in a band place, or
// nullptr for a payload that makes none. A field object is always made in
// the detail band.
LayoutObjectRef makeObject(QChar command, QStringView arg, const ZelvobaseRef& db, qint64 x,
                           BandPlace at, qint64 ruleWidth) {
    // Payload commands: '1' makes a rule, '2' a text and '3' a field object. Moves ('0') are
    // handled in dropItems and never reach here.
    if (command == u'1') {
        if (!arg.isEmpty()) return nullptr;
        auto rule = std::make_shared<LayoutObject>();
        rule->x = x;
        rule->y = at.y;
        rule->w = std::clamp<qint64>(ruleWidth, 0, kMaxNumber);
        rule->h = 1;
        rule->area = at.area;
        return rule;
    }
    if (command == u'2') {
        // A text payload must be empty or exactly kNewText, so a drag cannot create a text object
        // with any other content.
        if (!arg.isEmpty() && arg != kNewText) return nullptr;
        auto text = std::make_shared<TextObject>();
        text->x = x;
        text->y = at.y;
        text->w = 80;
        text->h = 20;
        text->font = newObjectFont();
        text->size = 12;
        text->area = at.area;
        text->text = kNewText;
        return text;
    }
    if (command == u'3') {
        const auto row = digitsArgument(arg);
        // The argument is a list row counted from 0, and row + 1 must be an existing field number;
        // for example, row 2 needs at least 3 fields.
        if (!row || !db || *row + 1 > db->fieldName.count()) return nullptr;
        auto f = std::make_shared<FieldObject>();
        f->init(db, *row + 1, x, at.y, 100);
        return f;
    }
    return nullptr;
}

void selectOnly(OneList<qint64>& sel, qint64 index) {
    sel.clear();
    sel.append(index);
}

} // namespace

qint64 clampNumber(qint64 v) {
    return std::clamp(v, -kMaxNumber, kMaxNumber);
}

std::optional<qint64> panelNumber(const QString& text, NumberRange range, const QLocale& locale) {
    const QString t = text.trimmed();
    bool ok = false;
    // The locale's form is tried first, then the plain form. Text outside range.min..range.max
    // gives no value as well.
    qint64 v = locale.toLongLong(t, &ok);
    if (!ok) v = t.toLongLong(&ok);
    if (!ok || v < range.min || v > range.max) return std::nullopt;
    return v;
}

QString panelNumberMessage(const QString& field, NumberRange range, const QLocale& locale) {
    return QStringLiteral("The field \"%1\" takes a whole number from %2 to %3.")
        .arg(field, locale.toString(range.min), locale.toString(range.max));
}

bool isStandardName(const QString& name) {
    return name.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0;
}

qint64 bandTop(const Layout& l, const LayoutObject& o) {
    // Detail objects count from below the head, and foot objects from below the head and the
    // detail. For example, with a head of 50 and a detail of 200, foot objects start at 250. Any
    // other area counts from 0.
    if (o.area == 2) return l.headheight;
    if (o.area == 3) return l.headheight + l.detailheight;
    return 0;
}

qint64 hitTest(const Layout& l, qint64 x, qint64 y) {
    // The search runs from the last index down, so where objects overlap, the one latest in the
    // list wins. The band top is taken off y because contains works in band coordinates. 0 means
    // nothing was hit.
    for (qint64 i = l.lo.count(); i >= 1; --i) {
        const LayoutObject* o = l.lo[i].get();
        if (o && o->contains(x, y - bandTop(l, *o))) return i;
    }
    return 0;
}

// A y inside a band with height gives that band and y relative to it. Otherwise the nearest band
// wins: at its top when y is above it, or with a box of `rows` ending at the band's bottom when y
// is below. For example, with head 50, detail 100, foot 0, y 170 and rows 20, the detail band is
// 21 away, which gives area 2 at y 80. Field objects take only the detail band. With no band that
// has a height, there is no place.
std::optional<BandPlace> placeTop(const Layout& l, qint64 y, bool fieldObject, qint64 rows) {
    struct Band {
        qint64 area, top, height;
    };
    const qint64 h = l.headheight, d = l.detailheight, f = l.footheight;
    const Band bands[] = {{1, 0, h}, {2, h, d}, {3, h + d, f}};
    std::optional<BandPlace> nearest;
    qint64 distance = std::numeric_limits<qint64>::max();
    for (const Band& b : bands) {
        if (b.height <= 0 || (fieldObject && b.area != 2)) continue;
        const qint64 last = b.top + b.height - 1;
        if (y >= b.top && y <= last) return BandPlace{b.area, y - b.top};
        const qint64 off = y < b.top ? b.top - y : y - last;
        // Strict <: at equal distance, the band listed earlier wins.
        if (off < distance) {
            distance = off;
            nearest = BandPlace{
                b.area, y < b.top ? 0 : std::max<qint64>(0, b.height - std::max<qint64>(rows, 1))};
        }
    }
    return nearest;
}

QString noBandMessage() {
    return QStringLiteral("Nothing was placed: no band that could show it has a height.") +
           QChar(13) + QStringLiteral("Please give the detail band a height first.");
}

bool isSelected(const OneList<qint64>& sel, qint64 index) {
    return std::find(sel.begin(), sel.end(), index) != sel.end();
}

void clickPress(OneList<qint64>& sel, bool shift) {
    // Without Shift a press clears the selection. The object itself joins only at clickRelease,
    // where index 0 (empty space) adds nothing and a duplicate is not added twice.
    if (!shift) sel.clear();
}

void clickRelease(OneList<qint64>& sel, qint64 index) {
    if (index > 0 && !isSelected(sel, index)) sel.append(index);
}

void dragPress(OneList<qint64>& sel, qint64 index) {
    // A press on an object that is already selected keeps the whole selection, so that all of it
    // is dragged together; a press on any other object selects that object alone.
    if (isSelected(sel, index)) return;
    sel.clear();
    sel.append(index);
}

void deleteSelected(Layout& l, OneList<qint64>& sel) {
    // The indexes are sorted, duplicates removed, and deleted from the highest down, so no index
    // still to be deleted lies beyond one already deleted. Indexes outside the list are skipped.
    std::vector<qint64> order(sel.begin(), sel.end());
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (l.lo.inRange(*it)) l.delete_(*it);
    sel.clear();
}

QList<qint64> keyOrder(const Layout& l) {
    const auto band = [](const LayoutObject& o) -> int {
        if (o.area == 2) return 1;
        if (o.area == 3) return 2;
        return 0;
    };
    QList<qint64> order;
    order.reserve(l.lo.count());
    for (qint64 i = 1; i <= l.lo.count(); ++i)
        if (l.lo[i]) order.append(i);
    // The order is head, detail, foot, then y, then x. The stable sort keeps list order for
    // objects in the same spot, and empty slots are left out.
    std::stable_sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
        const LayoutObject &p = *l.lo[a], &q = *l.lo[b];
        return std::tuple(band(p), p.y, p.x) < std::tuple(band(q), q.y, q.x);
    });
    return order;
}

qint64 stepSelection(const Layout& l, const OneList<qint64>& sel, bool forward) {
    const QList<qint64> order = keyOrder(l);
    if (order.isEmpty()) return 0;
    qsizetype first = -1, last = -1;
    for (qsizetype k = 0; k < order.size(); ++k)
        if (isSelected(sel, order[k])) {
            if (first < 0) first = k;
            last = k;
        }
    // With nothing selected, forward gives the first object and backward the last. Otherwise the
    // step goes one past the last selected or one before the first, wrapping round. For example,
    // with 4 objects and positions 1 and 2 selected, forward gives position 3 and backward
    // position 0.
    if (first < 0) return forward ? order.front() : order.back();
    const qsizetype n = order.size();
    return forward ? order[(last + 1) % n] : order[(first + n - 1) % n];
}

void selectAll(const Layout& l, OneList<qint64>& sel) {
    sel.clear();
    for (qint64 i = 1; i <= l.lo.count(); ++i)
        if (l.lo[i]) sel.append(i);
}

qint64 nudge(Layout& l, const OneList<qint64>& sel, qint64 dx, qint64 dy) {
    qint64 refused = 0;
    for (qint64 i : sel) {
        if (!l.lo.inRange(i) || !l.lo[i]) continue;
        LayoutObject& o = *l.lo[i];
        // The new page y is placed again through placeTop, so a nudge can carry an object into a
        // neighbouring band. An object no band can take stays where it is and is counted in the
        // result. x is kept within 0..kMaxGeometry.
        const auto at = placeTop(l, clampNumber(bandTop(l, o) + o.y + dy),
                                 dynamic_cast<FieldObject*>(&o) != nullptr);
        if (!at) {
            ++refused;
            continue;
        }
        o.x = std::clamp<qint64>(o.x + dx, 0, storage::kMaxGeometry);
        o.area = at->area;
        o.y = at->y;
    }
    return refused;
}

QList<HandlePoint> handlesOf(const Layout& l, qint64 index) {
    if (!l.lo.inRange(index) || !l.lo[index]) return {};
    const LayoutObject& o = *l.lo[index];
    const qint64 left = o.x, top = bandTop(l, o) + o.y;
    const qint64 right = left + o.w, bottom = top + o.h;
    const qint64 midX = left + o.w / 2, midY = top + o.h / 2;
    // Across less than two handles, the handles of a side would cover each other.
    constexpr qint64 grip = 2 * kHandleSize;
    const bool wide = o.w >= grip, high = o.h >= grip;
    // Short on both axes: one bottom-right handle. Short only in height: left and right. Short
    // only in width: top and bottom. Otherwise all eight.
    if (!wide && !high) return {{Handle::BottomRight, right, bottom}};
    if (!high) return {{Handle::Left, left, midY}, {Handle::Right, right, midY}};
    if (!wide) return {{Handle::Top, midX, top}, {Handle::Bottom, midX, bottom}};
    return {{Handle::TopLeft, left, top},
            {Handle::TopRight, right, top},
            {Handle::BottomRight, right, bottom},
            {Handle::BottomLeft, left, bottom},
            {Handle::Top, midX, top},
            {Handle::Right, right, midY},
            {Handle::Bottom, midX, bottom},
            {Handle::Left, left, midY}};
}

Handle handleAt(const Layout& l, qint64 index, qint64 x, qint64 y) {
    Handle found = Handle::None;
    // best starts one past kHandleReach, so only handles within kHandleReach on both axes count.
    // The nearest wins, and the earlier one in handlesOf on a tie.
    qint64 best = kHandleReach + 1;
    for (const HandlePoint& p : handlesOf(l, index)) {
        const qint64 off = std::max(std::abs(p.x - x), std::abs(p.y - y));
        if (off < best) {
            best = off;
            found = p.handle;
        }
    }
    return found;
}

Bounds resized(const Bounds& start, Handle handle, qint64 dx, qint64 dy, qint64 leastW,
               qint64 leastH) {
    static constexpr qint64 most = storage::kMaxGeometry;
    const bool left =
        handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
    const bool right =
        handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
    const bool top =
        handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
    const bool bottom =
        handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
    // One axis: the near edge (left, top) or the far one (right, bottom)
    // follows d. A moved edge stops `least` short of the one that stays, and
    // within the panel's range.
    const auto axis = [](qint64 pos, qint64 len, qint64 d, bool nearEdge, bool farEdge,
                         qint64 least) {
        least = std::clamp<qint64>(least, 1, most);
        if (nearEdge) {
            // For example, with x 10, w 50, d +45 and least 10: stays is 60 and p is held at most
            // at 50, which gives x 50 and w 10. A zero or negative length counts as 1 for the edge
            // that stays.
            const qint64 stays = pos + std::max<qint64>(len, 1);
            const qint64 p = std::clamp<qint64>(pos + d, std::max<qint64>(0, stays - most),
                                                std::max<qint64>(0, stays - least));
            return std::pair{p, std::max<qint64>(1, stays - p)};
        }
        // The far edge only changes the length, held within least..most; for example, w 50 with d
        // -45 and least 10 gives 10.
        if (farEdge) return std::pair{pos, std::clamp<qint64>(len + d, least, most)};
        return std::pair{pos, len};
    };
    Bounds b;
    std::tie(b.x, b.w) = axis(start.x, start.w, dx, left, right, leastW);
    std::tie(b.y, b.h) = axis(start.y, start.h, dy, top, bottom, leastH);
    return b;
}

QList<DragItem> moveDragItems(const Layout& l, const OneList<qint64>& sel, qint64 sx, qint64 sy,
                              qint64 px, qint64 py) {
    QList<DragItem> items;
    items.reserve(sel.count());
    for (qint64 i : sel) {
        if (!l.lo.inRange(i) || !l.lo[i]) continue;
        const LayoutObject& o = *l.lo[i];
        DragItem it;
        it.payload = QStringLiteral("0") + QString::number(i);
        // The offsets are the object's page place minus the press point (sx + px, sy + py), so
        // adding a later drop point in dropItemsAt puts the object at the same place relative to
        // the pointer.
        it.dx = clampNumber(o.x - sx - px);
        it.dy = clampNumber(bandTop(l, o) + o.y - sy - py);
        // A width or height of 0 travels as 1, and a negative one as 0.
        it.w = o.w == 0 ? 1 : clampNumber(std::max<qint64>(o.w, 0));
        it.h = o.h == 0 ? 1 : clampNumber(std::max<qint64>(o.h, 0));
        items.append(it);
    }
    return items;
}

DragItem ruleToolItem() {
    // The rule tool is offered centred on the pointer: 50 to its left, 100 wide, 1 high.
    return {QStringLiteral("1"), -50, 0, 100, 1};
}

DragItem textToolItem() {
    return {QStringLiteral("2") + kNewText, -50, -7, 100, 15};
}

DragItem fieldRowItem(qint64 row, qint64 dx, qint64 dy, qint64 w, qint64 h) {
    return {QStringLiteral("3") + QString::number(row), clampNumber(dx), clampNumber(dy),
            std::clamp<qint64>(w, 0, kMaxNumber), std::clamp<qint64>(h, 0, kMaxNumber)};
}

QByteArray encodeDrag(quint64 token, const QList<DragItem>& items) {
    // The header line is the magic word, a space and the token in decimal, then one line per item
    // with five tab-separated fields.
    QByteArray out = kMagic + ' ' + QByteArray::number(token) + '\n';
    for (const DragItem& it : items) {
        // Our payloads never hold Tab or line breaks; anything else would be unreadable.
        QString p = it.payload;
        p.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        out += p.toUtf8() + '\t' + QByteArray::number(it.dx) + '\t' + QByteArray::number(it.dy) +
               '\t' + QByteArray::number(it.w) + '\t' + QByteArray::number(it.h) + '\n';
    }
    return out;
}

std::optional<DecodedDrag> decodeDrag(const QByteArray& bytes) {
    const qsizetype eol = bytes.indexOf('\n');
    if (eol < 0) return std::nullopt;
    const QByteArray head = bytes.left(eol);
    if (!head.startsWith(kMagic + ' ')) return std::nullopt;
    const QByteArray tokenText = head.mid(kMagic.size() + 1);
    // The token must be 1 to 20 digits. toULongLong also rejects digit strings above the quint64
    // maximum.
    if (tokenText.isEmpty() || tokenText.size() > 20) return std::nullopt;
    for (char c : tokenText)
        if (c < '0' || c > '9') return std::nullopt;
    bool ok = false;
    DecodedDrag d;
    d.token = tokenText.toULongLong(&ok);
    if (!ok) return std::nullopt;

    for (const QByteArray& line : bytes.mid(eol + 1).split('\n')) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> parts = line.split('\t');
        // A line with other than five fields, a number out of range, a negative size or an empty
        // payload is dropped on its own; the other lines still decode, and a drag with no items
        // left is still valid.
        if (parts.size() != 5) continue;
        const auto dx = itemNumber(parts[1]), dy = itemNumber(parts[2]);
        const auto w = itemNumber(parts[3]), h = itemNumber(parts[4]);
        if (!dx || !dy || !w || !h || *w < 0 || *h < 0) continue;
        const QString payload = QString::fromUtf8(parts[0]);
        if (payload.isEmpty()) continue;
        d.items.append({payload, *dx, *dy, *w, *h});
    }
    return d;
}

QList<DropItem> dropItemsAt(const QList<DragItem>& items, qint64 px, qint64 py) {
    QList<DropItem> out;
    out.reserve(items.size());
    for (const DragItem& it : items)
        out.append({it.payload, clampNumber(px + it.dx), clampNumber(py + it.dy), it.w});
    return out;
}

qint64 dropItems(Layout& l, OneList<qint64>& sel, const ZelvobaseRef& db,
                 const QList<DropItem>& items, qint64 sx, qint64 sy, qint64 px, qint64 py) {
    qint64 refused = 0;
    for (const DropItem& item : items) {
        if (item.payload.isEmpty()) continue;
        const QChar command = item.payload.front();
        const QStringView arg = QStringView(item.payload).sliced(1);
        // The same sx and sy are added to every item, so the items keep their places relative to
        // each other.
        const qint64 x = clampNumber(item.left + sx);
        const qint64 top = clampNumber(item.top + sy);

        // A move needs an existing object. placeTop gets the object's own height, so an object
        // dropped below the last band ends flush with that band's bottom.
        if (command == u'0') {
            const auto index = digitsArgument(arg);
            if (!index || !l.lo.inRange(*index) || !l.lo[*index]) continue;
            LayoutObject& o = *l.lo[*index];
            const auto at = placeTop(l, top, dynamic_cast<FieldObject*>(&o) != nullptr, o.h);
            if (!at) {
                ++refused;
                continue;
            }
            o.x = x;
            o.y = at->y;
            o.area = at->area;
            continue;
        }
        if (command == u'3') {
            // A field dropped on an object joins it when that is a field object.
            const qint64 under = hitTest(l, clampNumber(px + sx), clampNumber(py + sy));
            if (under > 0) {
                const auto row = digitsArgument(arg);
                if (row && db && *row + 1 <= db->fieldName.count())
                    if (auto f = asFieldObject(l.lo[under])) {
                        f->addField(*row + 1);
                        selectOnly(sel, under);
                    }
                continue;
            }
        }
        // The object is made with an empty band place and the item's width as the rule width. Its
        // area and y come from placeTop, using the new object's height.
        LayoutObjectRef made = makeObject(command, arg, db, x, {}, item.width);
        if (!made) continue;
        const auto at = placeTop(l, top, command == u'3', made->h);
        if (!at) {
            ++refused;
            continue;
        }
        made->area = at->area;
        made->y = at->y;
        l.lo.append(made);
        // Each new object is selected alone, so after several items only the last one made stays
        // selected.
        selectOnly(sel, l.lo.count());
    }
    return refused;
}

namespace {

// A band's height; 0 for a number that names no band.
qint64 bandHeight(const Layout& l, qint64 area) {
    if (area == AreaHead) return l.headheight;
    if (area == AreaDetail) return l.detailheight;
    if (area == AreaFoot) return l.footheight;
    return 0;
}

} // namespace

std::optional<qint64> placingBand(const Layout& l, const OneList<qint64>& sel, bool fieldObject) {
    const auto height = [&](qint64 area) { return bandHeight(l, area); };
    // A field object needs a detail band with height. Anything else goes into the first selected
    // object's band when that band has height, or else into detail, head, foot: the first of these
    // with height.
    if (fieldObject) return height(2) > 0 ? std::optional<qint64>(2) : std::nullopt;
    if (!sel.isEmpty() && l.lo.inRange(sel[1]) && l.lo[sel[1]] && height(l.lo[sel[1]]->area) > 0)
        return l.lo[sel[1]]->area;
    for (qint64 area : {2, 1, 3})
        if (height(area) > 0) return area;
    return std::nullopt;
}

std::optional<std::pair<qint64, qint64>> freeSpot(const Layout& l, qint64 area, qint64 w,
                                                  qint64 h) {
    const qint64 d = bandHeight(l, area);
    if (d <= 0) return std::nullopt;
    // The box's left stays where the whole box lies on the page.
    const qint64 rightmost = std::max<qint64>(0, l.width - w);
    // Boxes take their far edges too, and keep one point apart.
    const auto overlaps = [&](const LayoutObject& o, qint64 x, qint64 y) {
        return o.area == area && o.x <= x + w + 1 && x <= o.x + o.w + 1 && o.y <= y + h + 1 &&
               y <= o.y + o.h + 1;
    };
    const auto leftmostFree = [&](qint64 y) {
        // The scan starts at x 1. Each overlapping object pushes x to two past its right edge, and
        // the passes repeat until one moves nothing or x has passed rightmost.
        qint64 x = 1;
        for (bool moved = true; moved && x <= rightmost;) {
            moved = false;
            for (const LayoutObjectRef& o : l.lo)
                if (o && overlaps(*o, x, y)) {
                    x = o->x + o->w + 2;
                    moved = true;
                }
        }
        return x;
    };
    // The rows tried: the band's top, and just below each of its objects
    // where the box fits into the band.
    const qint64 first = std::min<qint64>(1, d - 1);
    std::vector<qint64> rows{first};
    for (const LayoutObjectRef& o : l.lo)
        if (o && o->area == area && o->y + o->h + 2 > first && o->y + o->h + 2 + h <= d)
            rows.push_back(o->y + o->h + 2);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (qint64 y : rows)
        if (const qint64 x = leftmostFree(y); x <= rightmost && x >= 1) return std::pair{x, y};
    // Full: over the others on the top row, each new one a step right of
    // the one before so that none hides another whole.
    constexpr qint64 step = 10;
    qint64 x = std::min<qint64>(1, rightmost);
    const auto taken = [&](qint64 at) {
        for (const LayoutObjectRef& o : l.lo)
            if (o && o->area == area && o->x == at && o->y == first) return true;
        return false;
    };
    // x steps right by 10, stopping at rightmost, until no object in this band starts at that x on
    // the top row.
    while (taken(x) && x < rightmost)
        x = std::min(x + step, rightmost);
    return std::pair{x, first};
}

bool placeNew(Layout& l, OneList<qint64>& sel, const ZelvobaseRef& db, const QString& payload) {
    if (payload.isEmpty()) return false;
    const QChar command = payload.front();
    // The object is made at x 0 in the detail band with a rule width of 100. Its band and place
    // are chosen after that, and a missing object, band or spot gives false with the layout
    // unchanged.
    LayoutObjectRef made = makeObject(command, QStringView(payload).sliced(1), db, 0, {2, 0}, 100);
    if (!made) return false;
    const auto area = placingBand(l, sel, command == u'3');
    if (!area) return false;
    const auto spot = freeSpot(l, *area, made->w, made->h);
    if (!spot) return false;
    made->area = *area;
    made->x = spot->first;
    made->y = spot->second;
    l.lo.append(made);
    selectOnly(sel, l.lo.count());
    return true;
}

bool repairAfterDrop(Layout& l, OneList<qint64>& sel) {
    QList<const LayoutObject*> selectedObjects;
    // The selected objects are remembered by pointer before l.update(), so the selection follows
    // them to whatever indexes they have afterwards. Objects no longer in the list leave the
    // selection, and the result tells whether the selection changed.
    for (qint64 i : sel)
        selectedObjects.append(l.lo.inRange(i) ? l.lo[i].get() : nullptr);
    l.update();

    QHash<const LayoutObject*, qint64> indexOf;
    if (!selectedObjects.isEmpty())
        for (qint64 i = 1; i <= l.lo.count(); ++i)
            indexOf.insert(l.lo[i].get(), i);
    OneList<qint64> kept;
    for (const LayoutObject* o : selectedObjects)
        if (const auto it = indexOf.constFind(o); o && it != indexOf.constEnd()) kept.append(*it);
    const bool changed = !(kept == sel);
    sel = std::move(kept);
    return changed;
}

PanelState panelFor(const Layout& l, const OneList<qint64>& sel, const OneList<QString>& fonts) {
    PanelState p;
    const qint64 n = sel.count();
    if (n == 0) return p;
    if (n > 1) {
        p.boxEnabled = p.textEnabled = true;
        // With several objects selected, every field shows kSeveral. writeBack leaves a field that
        // still shows kSeveral alone.
        p.x = p.y = p.w = p.h = p.text = p.size = kSeveral;
        return p;
    }
    if (!l.lo.inRange(sel[1]) || !l.lo[sel[1]]) return p;
    const LayoutObject& o = *l.lo[sel[1]];
    p.boxEnabled = true;
    p.x = QString::number(o.x);
    p.y = QString::number(o.y);
    p.w = QString::number(o.w);
    p.h = QString::number(o.h);
    if (auto t = dynamic_cast<const TextObject*>(&o)) {
        p.textEnabled = true;
        // A field object's text is only the separator between its values:
        // the box shows what the object shows instead, its fields' names.
        if (auto f = dynamic_cast<const FieldObject*>(t)) {
            p.text = f->displayText(0);
            p.textFixed = true;
        } else {
            p.text = t->text;
        }
        p.size = QString::number(t->size);
        // The font list is searched from its end, ignoring case; fontRow counts from 0. A font
        // that is not in the list is reported through unlistedFont.
        for (qint64 r = fonts.count(); r >= 1; --r)
            if (fonts[r].compare(t->font, Qt::CaseInsensitive) == 0) {
                p.fontRow = r - 1;
                break;
            }
        if (p.fontRow < 0) p.unlistedFont = t->font;
    }
    return p;
}

QStringList writeBack(Layout& l, const OneList<qint64>& sel, const PanelState& panel,
                      const OneList<QString>& fonts, const QLocale& locale) {
    QStringList refused;
    // A number is read once and goes into every selected object; one the panel
    // shows as it was typed changes nothing and is not checked again.
    const PanelState shown = panelFor(l, sel, fonts);
    // A value still shown as kSeveral, or unchanged, gives no value and so changes nothing. Text
    // that does not read adds the field's name to the result. For example, x changed from "10" to
    // "12" moves every selected object to x 12.
    const auto number = [&](const QString& text, const QString& was, const char* field) {
        std::optional<qint64> v;
        if (text == kSeveral || text == was) return v;
        v = panelNumber(text, kPageNumbers, locale);
        if (!v) refused << QString::fromLatin1(field);
        return v;
    };
    const auto x = number(panel.x, shown.x, "x");
    const auto y = number(panel.y, shown.y, "y");
    const auto w = number(panel.w, shown.w, "w");
    const auto h = number(panel.h, shown.h, "h");
    const auto size = number(panel.size, shown.size, "Size");
    const QString text = layoutSafeText(panel.text);
    // fontRow counts from 0 and fonts from 1, hence + 1. A row the list does not hold leaves fonts
    // unchanged.
    const bool fontGiven = fonts.inRange(panel.fontRow + 1);

    for (qint64 i : sel) {
        if (!l.lo.inRange(i) || !l.lo[i]) continue;
        LayoutObject& o = *l.lo[i];
        if (x) o.x = *x;
        if (y) o.y = *y;
        if (w) o.w = *w;
        if (h) o.h = *h;
        if (auto t = dynamic_cast<TextObject*>(&o)) {
            // Field objects never get the panel's text, and kSeveral leaves every text unchanged.
            if (panel.text != kSeveral && !dynamic_cast<FieldObject*>(t)) t->text = text;
            if (fontGiven) t->font = layoutSafeText(fonts[panel.fontRow + 1]);
            if (size) t->size = *size;
        }
    }
    return refused;
}

QString unlistedFontCaption(const QString& stored, const QString& drawn) {
    // An empty stored font shows the drawn font with "(no font set)". A stored font that matches
    // the drawn one, ignoring case, shows alone. Otherwise the drawn font is shown followed by the
    // stored one in brackets.
    if (stored.isEmpty()) return drawn + QStringLiteral(" (no font set)");
    if (stored.compare(drawn, Qt::CaseInsensitive) == 0) return stored;
    return drawn + QStringLiteral(" (for ") + stored + u')';
}

} // namespace designedit
