#pragma once
// The record entry window's model work, free of widgets: where the rows stand
// for a window height and scroll value, the box a Boolean row shows, the value
// list of a popup field and what it proposes while the user types.

#include "model/valueview.h"
#include "model/zelvobase.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace entry {

// Rows stand 25 apart; within a row the text field and the popup stand 10
// below the row's line, the name label, check box and triangle 12 below it.
constexpr qint64 kRowPitch = 25;
constexpr qint64 kFieldOffset = 10;
constexpr qint64 kLabelOffset = 12;

// The vertical placement of n rows in a window of height H at scroll value v.
struct RowPlan {
    qint64 fields = 0;
    qint64 height = 0;
    qint64 fit = 0;         // rows counted as fitting: (H - 50) / 25
    bool scrollBar = false; // some rows do not fit
    qint64 maximum = 0;     // the scroll bar's maximum (0 while hidden)
    qint64 value = 0;       // the scroll value held within 0..maximum

    // Tops of row i's text field (and popup) and of its label (check box, triangle).
    qint64 fieldTop(qint64 row) const { return kRowPitch * (row - value) + kFieldOffset; }
    qint64 labelTop(qint64 row) const { return kRowPitch * (row - value) + kLabelOffset; }
    // Whether row i shows its controls. With every row fitting all are shown;
    // while scrolling a row is shown when 0 < its field's top < H - 55.
    bool inView(qint64 row) const;
    // The rows in view are firstInView() up to, not including, endOfView().
    qint64 firstInView() const;
    qint64 endOfView() const;
    qint64 rowsInView() const { return endOfView() - firstInView(); }
    // The rows a page moves by: as many as a scrolled window shows, at least one.
    qint64 pageRows() const;
    // The scroll value nearest to this plan's at which the row is in view.
    qint64 valueShowing(qint64 row) const;
};

RowPlan planRows(qint64 fields, qint64 height, qint64 scrollValue);

// Scroll rows for a wheel movement in Qt's angle units (positive = away from
// the user = up), rowsPerStep for each step of 120 (the desktop's setting).
// Small deltas from touchpads are gathered in accumulator until they make a
// step; rolling down gives positive rows (value + rows).
int wheelRows(int& accumulator, int angleDeltaY, int rowsPerStep);

// The box a Boolean row shows: ticked or unticked for a value that reads as
// true or false, partly checked for any other text, the empty one included.
Qt::CheckState checkStateOf(QStringView value);

// What a row of a new record holds before the user touches it: a Boolean row
// is unticked and says so, so that Find for false finds what it showed.
QString newRecordValue(FieldType type);

// The values a popup field offers: row 0 is the empty text, rows 1..d the
// distinct non-empty values of the field over all records, letter case
// ignored, each in the spelling met first in storage order, sorted without
// regard to letter case. A row names the record that holds its spelling, so
// the list shares the records' text instead of copying it.
struct PopupValues {
    std::vector<qint64> records; // rows 1..d: records[row - 1] holds the row's text
    qint64 current = 0;          // the row of the current value (0 = the empty row)

    qint64 rowCount() const { return qint64(records.size()) + 1; }
};

// valueOf(r) gives the field's value in record r, for r = 1..recordCount; the
// views must stay valid until the function returns. current is the value to
// select, or none (selecting row 0) for a new record.
PopupValues popupValues(qint64 recordCount, const std::function<ValueView(qint64)>& valueOf,
                        const QString* current);

// Several lists in one pass over the records, which is what reading them
// costs: valuesOf(r, out) puts record r's value for list i at out[i].
std::vector<PopupValues> popupValues(qint64 recordCount, qsizetype lists,
                                     const std::function<void(qint64, ValueView*)>& valuesOf);

// The row that shows value (letter case ignored) in a list built by
// popupValues over the same records: 0 for the empty value.
qint64 popupRow(const PopupValues& list, const std::function<ValueView(qint64)>& valueOf,
                ValueView value);

// What a popup row proposes while the user types: of the field's values that
// begin with the typed text (letter case ignored), the one the popup's list
// shows first, from the record that gives the list its spelling. The records
// found are kept, so typing on looks only among them; a keystroke then stays
// quick over a million records without the list, which takes far longer to build.
class PopupCompletion {
public:
    // The record whose value is proposed for typed, 0 when no value begins
    // with it. Records are read in pieces on several threads.
    qint64 propose(const Zelvobase& db, qint64 field, QStringView typed);
    // Values of the records changed: nothing kept holds.
    void forget();

private:
    qint64 field_ = 0;
    // Folded: what matches_ were found for; empty while none are kept.
    QString key_;
    std::vector<quint32> matches_; // the records whose value begins with key_
};

// Databases of more records than this build their popup lists only when a
// popup opens; smaller ones build them with the window.
qint64 eagerPopupRecords();
// For tests: n records (-1 goes back to the default).
void setEagerPopupRecords(qint64 n);

} // namespace entry
