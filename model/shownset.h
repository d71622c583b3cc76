#pragma once
// Operations on the shown set and the highlight that need no window: the
// window's commands call them, then mark the document changed and refresh.
// Each is one pass over the shown set.

#include "model/zelvobase.h"

#include <QList>
#include <QString>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace shownset {

// The last records, numbers first..last, have gone: their entries leave the
// shown set, and the current row stays on its record (none when it was one of
// them).
void dropLastRecords(Zelvobase& db, qint64 first, qint64 last);

// Clears the highlight of every shown record; hidden records keep theirs.
void deselectAll(Zelvobase& db);

// The shown set becomes the highlighted records, in storage order.
void selectionOnly(Zelvobase& db);

// The position of a record number in the shown set, 0 when it is not shown.
qint64 positionOf(const Zelvobase& db, qint64 recordNumber);

// The current row as a position of the shown set; 0 when there is none or
// it lies past the shown records.
qint64 currentPosition(const Zelvobase& db);

// The current record is one of the highlighted shown records, or none:
// - the chosen record (Zelvobase::chosenRecord) while it is shown and
//   highlighted;
// - else the only highlighted shown record, which becomes the chosen one;
// - else none.
// settleCurrent makes the current row its position. Every change of the
// shown set or the highlight, and every step that adds, removes or reorders
// records, ends with it (Document::notify);
// noHighlights: the caller knows that no shown record is highlighted.
void settleCurrent(Zelvobase& db, bool noHighlights = false);
// The user chose the record at position p (a click, an edit, a record a
// command made); 0 or a position outside the shown set chooses none. Then
// settles: a record chosen but not highlighted is not current.
void chooseCurrent(Zelvobase& db, qint64 p);
// The chosen record stays chosen only while it is current. A step that
// highlights but must leave the current record as it is (Ctrl+A) calls this
// first, so that a record chosen earlier and no longer current comes back
// neither by that step nor by a later one.
void keepChoiceOnlyIfCurrent(Zelvobase& db);
// The position of the only highlighted shown record; 0 when none is, -1 when
// several are.
qint64 soleHighlighted(const Zelvobase& db);
// The position of the first highlighted record among the first `rows`
// positions of the shown set; 0 when none is. Stops at the first.
qint64 firstHighlighted(const Zelvobase& db, qint64 rows);

// The index of the last entry of a one-based list of named items (layouts)
// whose name is `name` in any letter case; 0 when there is none.
template <class Items> qint64 lastNamed(const Items& items, const QString& name) {
    for (qint64 i = items.count(); i >= 1; --i)
        if (items[i] && items[i]->name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

// Every record, in storage order. Highlights stay; the current row is left
// for settleCurrent to find again.
void showAll(Zelvobase& db);

// Whether the shown set lists every record exactly once, in any order.
bool showsEveryRecordOnce(const Zelvobase& db);
// Whether the shown set lists every record in storage order.
bool showsStorageOrder(const Zelvobase& db);

// A shown set that lists every record once is the order Save writes. A step
// that did not find it so and leaves it so in another order than storage
// order (a view changed since the step was undone) would have reordered the
// document: such a step calls this, and it becomes storage order, the current
// row staying on its record. Returns whether it changed.
bool keepDocumentOrder(Zelvobase& db);

// Highlighted shown records leave the shown set and lose their highlight, in
// one stable pass; the others keep their order. The current row is left for
// settleCurrent.
void hideSelection(Zelvobase& db);

// Toggles the highlight of every shown record; the current row is left for
// settleCurrent.
void invertSelection(Zelvobase& db);

// The numbers of the highlighted records of the shown set, in display order.
QList<qint64> highlightedShown(const Zelvobase& db);

// The runs of highlighted records among the first `rows` positions of the
// shown set, as (first, last) list rows counted from 0, in order; nothing
// when there are more than `most`. One pass, in pieces on several threads.
std::optional<std::vector<std::pair<qint64, qint64>>>
highlightedRuns(const Zelvobase& db, qint64 rows, qint64 most = std::numeric_limits<qint64>::max());

// Deletes the highlighted records of the shown set in one pass; the current
// row is left for settleCurrent. Returns how many records went.
qint64 deleteHighlightedShown(Zelvobase& db);

// Appends a copy of the record at shown position p (values and highlight) to
// the records and the shown set as appendHighlighted does. Returns the copy's
// position, or 0 (nothing changed) when p is no position of the shown set.
qint64 duplicateAt(Zelvobase& db, qint64 p);

// Appends the record to the records and the shown set; the shown records lose
// their highlight, it alone is highlighted and current. Returns its position.
qint64 appendHighlighted(Zelvobase& db, RecordRef r);

// The plain decimal text of n (a leading minus, no grouping), written into the
// end of buf; a view of it.
QStringView decimal(qint64 n, char16_t (&buf)[24]);

} // namespace shownset
