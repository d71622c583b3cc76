#include "designer/designedit.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace designedit {

namespace {

const QString kNewText = QStringLiteral("New text");
const QByteArray kMagic = QByteArrayLiteral("zdlo");

// Arguments are plain decimal digits; 18 of them always fit in qint64.
std::optional<qint64> digitsArgument(QStringView s) {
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

// The band of a layout Y and the Y within it.
struct BandPlace {
    qint64 area;
    qint64 y;
};
BandPlace bandOf(const Layout& l, qint64 y) {
    const qint64 h = l.headheight;
    const qint64 d = l.detailheight;
    if (y > h + d) return {3, y - h - d};
    if (y > h) return {2, y - h};
    return {1, y};
}

} // namespace

qint64 clampNumber(qint64 v) {
    return std::clamp(v, -kMaxNumber, kMaxNumber);
}

std::optional<qint64> panelNumber(const QString& text, NumberRange range, const QLocale& locale) {
    const QString t = text.trimmed();
    bool ok = false;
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
    if (o.area == 2) return l.headheight;
    if (o.area == 3) return l.headheight + l.detailheight;
    return 0;
}

qint64 hitTest(const Layout& l, qint64 x, qint64 y) {
    for (qint64 i = l.lo.count(); i >= 1; --i) {
        const LayoutObject* o = l.lo[i].get();
        if (o && o->contains(x, y - bandTop(l, *o))) return i;
    }
    return 0;
}

bool isSelected(const OneList<qint64>& sel, qint64 index) {
    return std::find(sel.begin(), sel.end(), index) != sel.end();
}

void clickPress(OneList<qint64>& sel, bool shift) {
    if (!shift) sel.clear();
}

void clickRelease(OneList<qint64>& sel, qint64 index) {
    if (index > 0 && !isSelected(sel, index)) sel.append(index);
}

void dragPress(OneList<qint64>& sel, qint64 index) {
    if (isSelected(sel, index)) return;
    sel.clear();
    sel.append(index);
}

void deleteSelected(Layout& l, OneList<qint64>& sel) {
    std::vector<qint64> order(sel.begin(), sel.end());
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (l.lo.inRange(*it)) l.delete_(*it);
    sel.clear();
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
        it.dx = clampNumber(o.x - sx - px);
        it.dy = clampNumber(bandTop(l, o) + o.y - sy - py);
        it.w = o.w == 0 ? 1 : clampNumber(std::max<qint64>(o.w, 0));
        it.h = o.h == 0 ? 1 : clampNumber(std::max<qint64>(o.h, 0));
        items.append(it);
    }
    return items;
}

DragItem ruleToolItem() {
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

void dropItems(Layout& l, OneList<qint64>& sel, const ZelvobaseRef& db,
               const QList<DropItem>& items, qint64 sx, qint64 sy, qint64 px, qint64 py) {
    for (const DropItem& item : items) {
        if (item.payload.isEmpty()) continue;
        const QChar command = item.payload.front();
        const QStringView arg = QStringView(item.payload).sliced(1);

        const qint64 x = clampNumber(item.left + sx);
        BandPlace band = bandOf(l, clampNumber(item.top + sy));
        band.y = clampNumber(band.y);
        const qint64 d = l.detailheight;

        if (command == u'0') {
            const auto index = digitsArgument(arg);
            if (!index || !l.lo.inRange(*index) || !l.lo[*index]) continue;
            LayoutObject& o = *l.lo[*index];
            if (dynamic_cast<FieldObject*>(&o) && band.area != 2) {
                band.y = band.area == 1 ? 1 : d;
                band.area = 2;
            }
            o.x = x;
            o.y = band.y;
            o.area = band.area;
        } else if (command == u'1') {
            if (!arg.isEmpty()) continue;
            auto rule = std::make_shared<LayoutObject>();
            rule->x = x;
            rule->y = band.y;
            rule->w = std::clamp<qint64>(item.width, 0, kMaxNumber);
            rule->h = 1;
            rule->area = band.area;
            l.lo.append(rule);
            sel.clear();
            sel.append(l.lo.count());
        } else if (command == u'2') {
            if (!arg.isEmpty() && arg != kNewText) continue;
            auto text = std::make_shared<TextObject>();
            text->x = x;
            text->y = band.y;
            text->w = 80;
            text->h = 20;
            text->font = newObjectFont();
            text->size = 12;
            text->area = band.area;
            text->text = kNewText;
            l.lo.append(text);
            sel.clear();
            sel.append(l.lo.count());
        } else if (command == u'3') {
            const auto row = digitsArgument(arg);
            if (!row || !db || *row + 1 > db->fieldName.count()) continue;
            const qint64 n = *row + 1;
            const qint64 under = hitTest(l, clampNumber(px + sx), clampNumber(py + sy));
            if (under > 0) {
                if (auto f = asFieldObject(l.lo[under])) f->addField(n);
                continue;
            }
            if (band.area == 1) band.y = 1;
            if (band.area == 3) band.y = d;
            auto f = std::make_shared<FieldObject>();
            f->init(db, n, x, band.y, 100);
            l.lo.append(f);
            sel.clear();
            sel.append(l.lo.count());
        }
    }
}

bool repairAfterDrop(Layout& l, OneList<qint64>& sel) {
    QList<const LayoutObject*> selectedObjects;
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
        p.text = t->text;
        p.size = QString::number(t->size);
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
    const bool fontGiven = fonts.inRange(panel.fontRow + 1);

    for (qint64 i : sel) {
        if (!l.lo.inRange(i) || !l.lo[i]) continue;
        LayoutObject& o = *l.lo[i];
        if (x) o.x = *x;
        if (y) o.y = *y;
        if (w) o.w = *w;
        if (h) o.h = *h;
        if (auto t = dynamic_cast<TextObject*>(&o)) {
            if (panel.text != kSeveral) t->text = text;
            if (fontGiven) t->font = layoutSafeText(fonts[panel.fontRow + 1]);
            if (size) t->size = *size;
        }
    }
    return refused;
}

QString unlistedFontCaption(const QString& stored, const QString& drawn) {
    if (stored.isEmpty()) return drawn + QStringLiteral(" (no font set)");
    if (stored.compare(drawn, Qt::CaseInsensitive) == 0) return stored;
    return drawn + QStringLiteral(" (for ") + stored + u')';
}

} // namespace designedit
