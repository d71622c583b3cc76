#include "layout/layoutobject.h"

#include "model/globals.h"
#include "model/valuestart.h"
#include "platform/core/ui.h"
#include "platform/gui/graphics.h"
#include "platform/gui/linestart.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Drawing works in doubles: boxes read from files may hold any integer, and
// origin plus position must not overflow.

namespace {

// Sets the colour a draw mode asks for; any other mode keeps the ink.
void setModeColour(platform::Graphics& g, qint64 drawMode, quint32 highlighted, quint32 normal) {
    if (drawMode == DrawHighlighted)
        g.setForeColor(highlighted);
    else if (drawMode == DrawNormal || drawMode == DrawSelected || drawMode == DrawPrinting)
        g.setForeColor(normal);
}

// The start of every text draw: the box cleared and the object's font set.
void beginText(TextObject& o, platform::Graphics& g, qint64 drawMode, qint64 ox, qint64 oy) {
    o.clearArea(g, drawMode, ox, oy);
    g.setTextFont(o.font);
    g.setTextSize(double(o.size));
}

} // namespace

void LayoutObject::initcolor(platform::Graphics& g, qint64 drawMode) {
    setModeColour(g, drawMode, Globals::white, Globals::black);
}

void LayoutObject::clearArea(platform::Graphics& g, qint64 drawMode, qint64 ox, qint64 oy) {
    setModeColour(g, drawMode, Globals::blue, Globals::white);
    g.fillRect(double(ox) + double(x), double(oy) + double(y), double(w), double(h));
    initcolor(g, drawMode);
}

void LayoutObject::frame(platform::Graphics& g, qint64 ox, qint64 oy) {
    g.setForeColor(Globals::blue);
    g.drawRect(double(ox) + double(x), double(oy) + double(y), double(w) - 1, double(h) - 1);
}

void LayoutObject::draw(platform::Graphics& g, qint64 ox, qint64 oy, qint64 drawMode) {
    initcolor(g, drawMode);
    g.drawRect(double(ox) + double(x), double(oy) + double(y), double(w), double(h));
    if (drawMode == DrawSelected) frame(g, ox, oy);
}

void LayoutObject::clone(const LayoutObject& source) {
    area = source.area;
    x = source.x;
    y = source.y;
    w = source.w;
    h = source.h;
}

bool LayoutObject::contains(qint64 px, qint64 py) const {
    // Compared as differences so that extreme stored values cannot overflow.
    if (px < x || py < y) return false;
    if (w < 0 || h < 0) return false;
    return quint64(px) - quint64(x) <= quint64(w) && quint64(py) - quint64(y) <= quint64(h);
}

void TextObject::draw(platform::Graphics& g, qint64 ox, qint64 oy, qint64 drawMode) {
    beginText(*this, g, drawMode, ox, oy);
    const double left = double(ox) + double(x);
    const double top = double(oy) + double(y);
    g.drawString(text, left, top + g.textHeight());
    if (drawMode == DrawSelected) frame(g, ox, oy);
}

void TextObject::clone(const TextObject& source) {
    LayoutObject::clone(source);
    font = source.font;
    size = source.size;
    text = source.text;
}

void FieldObject::addField(qint64 n) {
    fieldnr.append(n);
}

void FieldObject::init(const ZelvobaseRef& database, qint64 n, qint64 x_, qint64 y_, qint64 width) {
    base = database;
    fieldnr.append(n);
    area = AreaDetail;
    x = x_;
    y = y_;
    w = width;
    h = 20;
    font = newObjectFont();
    size = 12;
    text = QStringLiteral(", ");
}

void FieldObject::removeField() {
    if (fieldnr.count() > 1) fieldnr.truncate(fieldnr.count() - 1);
}

QString FieldObject::displayText(qint64 row) const {
    return displayStart(row, std::numeric_limits<qsizetype>::max(), nullptr);
}

QString FieldObject::displayStart(qint64 row, qsizetype limit, bool* cut) const {
    const Zelvobase* db = base.get();
    const Record* rec = nullptr;
    if (db && row != 0 && db->sel.inRange(row)) {
        const qint64 recno = db->sel[row];
        if (db->record.inRange(recno)) rec = db->record[recno].get();
    }
    const qint64 fields = db ? db->fieldName.count() : 0;

    QString out;
    bool more = false;
    for (qsizetype i = 1; i <= fieldnr.count() && !more; ++i) {
        if (i > 1) more = zvalues::appendStart(out, text, limit - out.size());
        const qint64 f = fieldnr[i];
        if (more || f < 1 || f > fields) continue;
        if (row == 0)
            more = zvalues::appendStart(out, db->fieldName[f], limit - out.size());
        else if (rec)
            more = zvalues::appendValueStart(out, *rec, f, limit - out.size());
    }
    if (cut) *cut = more;
    return out;
}

QString FieldObject::boxText(platform::Graphics& g, qint64 row) const {
    const double lineH = std::max(1.0, g.textHeight());
    const double boxLines = h > 0 ? std::ceil(double(h) / lineH) : 0;
    // The box's lines, one below them whose glyphs may reach up into the box,
    // and one more, the last, which a cut may break differently.
    const double needed = (boxLines + 2) * lineH;
    // A first guess of characters from the box, a character rarely being
    // narrower than a quarter of a line's height; grown until it is enough.
    const double lineWidth = w > 0 ? std::min(double(w), 1.0e6) : 1.0e6;
    qsizetype limit = qsizetype(std::min(1.0e9, (boxLines + 2) * (lineWidth * 4 / lineH + 4)));
    for (;;) {
        bool cut = false;
        QString shown = displayStart(row, limit, &cut);
        if (!cut) return shown;
        if (g.stringHeight(shown, double(w)) >= needed) {
            // Right-to-left text up to its next strong character (see there).
            if (!platform::holdsRightToLeft(shown)) return shown;
            const QString whole = displayText(row);
            return whole.first(platform::pastNextStrong(whole, shown.size()));
        }
        limit *= 4;
    }
}

void FieldObject::draw(platform::Graphics& g, qint64 ox, qint64 oy, qint64 row, qint64 drawMode) {
    beginText(*this, g, drawMode, ox, oy);
    const double left = double(ox) + double(x);
    const double top = double(oy) + double(y);
    const double width = double(w);
    const QString shown = boxText(g, row);
    // What runs past the box is not painted at all: objects placed beside or
    // below it show whatever order they were drawn in.
    g.clipRect(left, top, width, double(h));
    g.drawStringWrapped(shown, left, top + g.textHeight(), width);
    g.unclip();
    if (drawMode == DrawSelected) frame(g, ox, oy);
}

void FieldObject::clone(const FieldObject& source) {
    TextObject::clone(source);
    base = source.base;
    fieldnr = source.fieldnr;
}

LayoutObjectRef cloneLayoutObject(const LayoutObject& source) {
    if (auto f = dynamic_cast<const FieldObject*>(&source)) {
        auto copy = std::make_shared<FieldObject>();
        copy->clone(*f);
        return copy;
    }
    if (auto t = dynamic_cast<const TextObject*>(&source)) {
        auto copy = std::make_shared<TextObject>();
        copy->clone(*t);
        return copy;
    }
    auto copy = std::make_shared<LayoutObject>();
    copy->clone(source);
    return copy;
}

QString newObjectFont() {
    return platform::ui().generalFontFamily();
}
