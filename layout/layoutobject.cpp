#include "layout/layoutobject.h"

#include "model/globals.h"
#include "platform/core/ui.h"
#include "platform/gui/graphics.h"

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
    const Zelvobase* db = base.get();
    const Record* rec = nullptr;
    if (db && row != 0 && db->sel.inRange(row)) {
        const qint64 recno = db->sel[row];
        if (db->record.inRange(recno)) rec = db->record[recno].get();
    }
    const qint64 fields = db ? db->fieldName.count() : 0;

    QString out;
    for (qsizetype i = 1; i <= fieldnr.count(); ++i) {
        if (i > 1) out += text;
        const qint64 f = fieldnr[i];
        if (f < 1 || f > fields) continue;
        if (row == 0)
            out += db->fieldName[f];
        else if (rec)
            out += rec->value(f);
    }
    return out;
}

void FieldObject::draw(platform::Graphics& g, qint64 ox, qint64 oy, qint64 row, qint64 drawMode,
                       qint64 bandHeight) {
    beginText(*this, g, drawMode, ox, oy);
    const double left = double(ox) + double(x);
    const double top = double(oy) + double(y);
    const double width = double(w);
    const QString shown = displayText(row);
    g.drawStringWrapped(shown, left, top + g.textHeight(), width);

    const double textH = g.stringHeight(shown, width);
    if (textH > double(h)) {
        const double strip = double(bandHeight) - double(y) - double(h);
        g.setForeColor(drawMode == DrawHighlighted ? Globals::blue : Globals::white);
        if (strip > 0) g.fillRect(left, top + double(h), width, strip);
        g.setForeColor(Globals::white);
        g.fillRect(left, double(oy) + double(bandHeight), width, textH);
    }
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
