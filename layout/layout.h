#pragma once
// A named page design of three bands (head, one detail band per record, foot)
// holding the layout objects that show a database's records.

#include "layout/layoutobject.h"
#include "model/onelist.h"
#include "model/zelvobase.h"

#include <QString>

class Layout {
public:
    QString name;
    OneList<LayoutObjectRef> lo; // drawing order: later objects over earlier ones
    ZelvobaseRef base;
    qint64 detailheight = 0;
    qint64 headheight = 0;
    qint64 footheight = 0;
    qint64 width = 0;
    qint64 overlapW = 0; // label printing: how far a row may run past the right page edge
    qint64 overlapH = 0; // label printing: how far a label may run past the bottom edge

    Layout() = default;
    virtual ~Layout() = default;
    // Copies are made only through clone, which copies every object.
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // Rebuilds the layout as a list of columns, one per field; widths(i) is the
    // wanted width of column i (a missing one repeats the previous, below 1 is 100).
    virtual void initStandard(const ZelvobaseRef& database, const OneList<qint64>& widths);
    // Repairs the layout after the database's fields changed: negative positions
    // become 0 and field objects naming a field beyond the last are removed.
    virtual void update();
    // Removes object i; later objects move up one place.
    virtual void delete_(qint64 i);
    // Makes this layout a deep copy of the source; the database is shared.
    virtual void clone(const Layout& source);
    // Name "Untitled", head 0, detail 50, foot 0, width 550; objects and overlaps stay.
    virtual void initEmpty(const ZelvobaseRef& database);

    // The text form: a header record, then one record per object.
    virtual QString LayoutToString() const;
    // Reads the text form: sets the name and sizes, appends the objects it recognises.
    virtual void StringToLayout(const QString& text);
};

// Tab, NUL, CR and the record-section marker (character 1) would break the text
// form and the document file; layout names, font names and texts get a blank
// in their place where they enter a layout and where they are written.
QString layoutSafeText(const QString& text);

// A number of the text form: the leading numeric part (0 when there is none),
// truncated toward zero and clamped to the range layouts use.
qint64 layoutNumber(QStringView value);
