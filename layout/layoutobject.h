#pragma once
// The objects placed on a layout's bands: plain rectangles and rules, fixed
// texts, and field boxes that show the values of one record.

#include "model/onelist.h"
#include "model/zelvobase.h"

#include <QString>
#include <memory>

namespace platform {
class Graphics;
}

// Draw modes.
enum : qint64 {
    DrawNormal = 0,
    DrawHighlighted = 1, // a highlighted record: white on blue
    DrawSelected = 2,    // selected in the designer: a blue frame over the object
    DrawPrinting = 3,    // drawn as DrawNormal
};

// The bands of a layout, as LayoutObject::area names them.
enum : qint64 {
    AreaHead = 1,   // once at the top of a screen or page
    AreaDetail = 2, // once per record
    AreaFoot = 3,   // once at the bottom
};

// The common draw operation of text and field objects.
class LayoutObjectInterface {
public:
    virtual ~LayoutObjectInterface() = default;
    virtual void draw(platform::Graphics& g, qint64 ox, qint64 oy, qint64 drawMode) = 0;
};

// The base class, and itself the plain rectangle; one pixel high it is a rule.
class LayoutObject {
public:
    qint64 x = 0; // from the page's left edge
    qint64 y = 0; // from the top of the object's band
    qint64 w = 0;
    qint64 h = 0;
    qint64 area = 0; // AreaHead, AreaDetail or AreaFoot

    LayoutObject() = default;
    virtual ~LayoutObject() = default;
    // Copies are made only through clone, into an object of the wanted class.
    LayoutObject(const LayoutObject&) = delete;
    LayoutObject& operator=(const LayoutObject&) = delete;

    virtual void draw(platform::Graphics& g, qint64 ox, qint64 oy, qint64 drawMode);
    virtual void initcolor(platform::Graphics& g, qint64 drawMode);
    virtual void clearArea(platform::Graphics& g, qint64 drawMode, qint64 ox, qint64 oy);
    virtual void frame(platform::Graphics& g, qint64 ox, qint64 oy);
    virtual void clone(const LayoutObject& source);
    // Both far edges count as inside: x <= px <= x + w, y <= py <= y + h.
    virtual bool contains(qint64 px, qint64 py) const;
};

// A fixed text in a font and size, drawn on one line from the box's top left.
class TextObject : public LayoutObject, public LayoutObjectInterface {
public:
    qint64 size = 0; // font size in pixels on screen, points on paper
    QString font;
    QString text; // of a field object: the separator between its values

    void draw(platform::Graphics& g, qint64 ox, qint64 oy, qint64 drawMode) override;
    using LayoutObject::clone;
    virtual void clone(const TextObject& source);
};

// The values of one or more fields of a record, joined by the separator `text`
// and wrapped inside the box. Fields are named by their positions.
class FieldObject : public TextObject {
public:
    ZelvobaseRef base;
    OneList<qint64> fieldnr;

    void addField(qint64 n);
    void init(const ZelvobaseRef& database, qint64 n, qint64 x, qint64 y, qint64 width);
    // Drops the last field number while more than one remains.
    void removeField();

    using TextObject::draw; // the common draw shows only the separator
    // Draws the values of the record at position `row` of the shown set, or the
    // field names when row is 0, wrapped to the box and shown only inside it;
    // nothing outside the box is painted.
    virtual void draw(platform::Graphics& g, qint64 ox, qint64 oy, qint64 row, qint64 drawMode);
    // The text draw shows: values (or names) joined by the separator. A field
    // number or row that names nothing contributes an empty value.
    QString displayText(qint64 row) const;
    // Its first `limit` characters (one fewer rather than half a surrogate
    // pair); *cut tells whether the text goes on.
    QString displayStart(qint64 row, qsizetype limit, bool* cut) const;
    // As much of displayText as the box can show when drawn into g with the
    // object's font set: every line the box shows is the whole text's line.
    QString boxText(platform::Graphics& g, qint64 row) const;

    using TextObject::clone;
    virtual void clone(const FieldObject& source);
};

using LayoutObjectRef = std::shared_ptr<LayoutObject>;

// The class tests, most derived first: a field object is also a text object.
inline std::shared_ptr<FieldObject> asFieldObject(const LayoutObjectRef& o) {
    return std::dynamic_pointer_cast<FieldObject>(o);
}
inline std::shared_ptr<TextObject> asTextObject(const LayoutObjectRef& o) {
    return std::dynamic_pointer_cast<TextObject>(o);
}

// A new object of the same class as the source, filled by that class's clone.
LayoutObjectRef cloneLayoutObject(const LayoutObject& source);

// The font family new text and field objects get: the desktop's general font.
QString newObjectFont();
