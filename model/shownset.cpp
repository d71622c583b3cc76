/*
 * Keeps the shown set (db.sel, record numbers at positions from 1), the records' highlights, the
 * current row set through CrSet and the chosen record in step. The chosen record is held as a
 * RecordRef, so settleCurrent can find it again after the list changes, trying the current row
 * first as a hint. Functions that drop, hide or reorder shown entries reset or recompute the
 * current position. highlightedRuns scans the rows in pieces at once and joins their runs of
 * highlighted rows; soleHighlighted and settleCurrent build on it.
 */
#include "model/shownset.h"

#include "model/parallel.h"
#include "model/recordscan.h"

#include <algorithm>
#include <atomic>

namespace shownset {

// Keeps the entries whose record number lies outside first..last, in order. The current position
// moves back one for each dropped entry before it and becomes 0 when its own entry is dropped:
// with sel [5, 9, 7], current 3 and first..last 8..9, entry 2 goes and current becomes 2.
void dropLastRecords(Zelvobase& db, qint64 first, qint64 last) {
    const qint64 current = db.CrGet();
    qint64 newCurrent = current;
    OneList<qint64> kept;
    kept.reserve(db.sel.count());
    for (qint64 p = 1; p <= db.sel.count(); ++p) {
        if (db.sel[p] < first || db.sel[p] > last) {
            kept.append(db.sel[p]);
        } else if (p == current) {
            newCurrent = 0;
        } else if (p < current && newCurrent > 0) {
            --newCurrent;
        }
    }
    db.sel = std::move(kept);
    db.CrSet(newCurrent);
}

// Clears the highlight of each record the shown set lists; records not shown keep theirs.
void deselectAll(Zelvobase& db) {
    for (qint64 i = 1; i <= db.sel.count(); ++i) {
        const qint64 nr = db.sel[i];
        if (db.record.inRange(nr) && db.record[nr]) db.record[nr]->dodeselect();
    }
}

// The shown set becomes the highlighted records in storage order; the current position is not
// touched here.
void selectionOnly(Zelvobase& db) {
    db.sel.clear();
    for (qint64 i = 1; i <= db.record.count(); ++i)
        if (db.record[i] && db.record[i]->sel()) db.sel.append(i);
}

// The first position listing the record, found by a linear scan; 0 when none does.
qint64 positionOf(const Zelvobase& db, qint64 recordNumber) {
    if (recordNumber < 1) return 0;
    for (qint64 i = 1; i <= db.sel.count(); ++i)
        if (db.sel[i] == recordNumber) return i;
    return 0;
}

qint64 currentPosition(const Zelvobase& db) {
    const qint64 current = db.CrGet();
    return current >= 1 && current <= db.sel.count() ? current : 0;
}

namespace {

// The position of r in the shown set, looked for where the current row says
// first; 0 when it is not shown.
qint64 shownPositionOf(const Zelvobase& db, const Record* r) {
    if (!r) return 0;
    const auto at = [&](qint64 p) {
        const qint64 nr = db.sel[p];
        return db.record.inRange(nr) && db.record[nr].get() == r;
    };
    // The current row is tried first, so the usual case costs one lookup instead of a scan.
    if (const qint64 hint = db.CrGet(); db.sel.inRange(hint) && at(hint)) return hint;
    for (qint64 p = 1; p <= db.sel.count(); ++p)
        if (at(p)) return p;
    return 0;
}

} // namespace

// Keeps the chosen record current when it is highlighted and shown. Failing that, a single
// highlighted shown row becomes chosen and current; with none, or more than one, the current row
// is 0.
void settleCurrent(Zelvobase& db, bool noHighlights) {
    if (noHighlights) {
        db.CrSet(0);
        return;
    }
    const Record* chosen = db.chosenRecord().get();
    if (chosen && chosen->sel()) {
        if (const qint64 p = shownPositionOf(db, chosen)) {
            db.CrSet(p);
            return;
        }
    }
    const qint64 sole = soleHighlighted(db);
    if (sole > 0) {
        db.setChosenRecord(db.record[db.sel[sole]]);
        db.CrSet(sole);
    } else {
        db.CrSet(0);
    }
}

// Chooses the record at position p, or none when p is out of range, then settleCurrent decides the
// current row from that choice.
void chooseCurrent(Zelvobase& db, qint64 p) {
    const qint64 nr = db.sel.inRange(p) ? db.sel[p] : 0;
    db.setChosenRecord(db.record.inRange(nr) ? db.record[nr] : RecordRef());
    // The hint for the lookup: the chosen record is mostly where it was clicked.
    db.CrSet(db.sel.inRange(p) ? p : 0);
    settleCurrent(db);
}

// Asks for at most one run: -1 when there are more runs or the one run spans more than one row, 0
// when no row is highlighted, else the position. Runs count from 0, so run (4, 4) gives 5.
qint64 soleHighlighted(const Zelvobase& db) {
    const auto runs = highlightedRuns(db, db.sel.count(), 1);
    if (!runs) return -1;
    if (runs->empty()) return 0;
    const auto [first, last] = runs->front();
    return first == last ? first + 1 : -1;
}

namespace {

Record* shownRecord(Zelvobase& db, qint64 recordNumber) {
    return db.record.inRange(recordNumber) ? db.record[recordNumber].get() : nullptr;
}

const Record* shownRecord(const Zelvobase& db, qint64 recordNumber) {
    return db.record.inRange(recordNumber) ? db.record[recordNumber].get() : nullptr;
}

} // namespace

// Drops the chosen record unless the current row shows that very object.
void keepChoiceOnlyIfCurrent(Zelvobase& db) {
    const Record* chosen = db.chosenRecord().get();
    const qint64 p = currentPosition(db);
    if (chosen && (p == 0 || shownRecord(db, db.sel[p]) != chosen)) db.setChosenRecord({});
}

// The first of the leading rows positions whose record is highlighted, or 0.
qint64 firstHighlighted(const Zelvobase& db, qint64 rows) {
    rows = std::clamp<qint64>(rows, 0, db.sel.count());
    for (qint64 p = 1; p <= rows; ++p)
        if (const Record* r = shownRecord(db, db.sel[p]); r && r->sel()) return p;
    return 0;
}

// Position i shows record i; element 0 of the raw storage is not a position and is left as it is.
void showAll(Zelvobase& db) {
    const qint64 n = db.record.count();
    auto& raw = db.sel.raw();
    raw.resize(size_t(n) + 1);
    for (qint64 i = 1; i <= n; ++i)
        raw[size_t(i)] = i;
    db.CrSet(0);
}

// True when the shown set is a permutation of 1..n: same count, every entry in range, none twice.
bool showsEveryRecordOnce(const Zelvobase& db) {
    const qint64 n = db.record.count();
    if (db.sel.count() != n) return false;
    std::vector<bool> seen(size_t(n) + 1, false);
    for (qint64 s : db.sel) {
        if (s < 1 || s > n || seen[size_t(s)]) return false;
        seen[size_t(s)] = true;
    }
    return true;
}

bool showsStorageOrder(const Zelvobase& db) {
    const qint64 n = db.record.count();
    if (db.sel.count() != n) return false;
    for (qint64 i = 1; i <= n; ++i)
        if (db.sel[i] != i) return false;
    return true;
}

// Returns to storage order only when the shown set is a reordering of every record. After showAll,
// position equals record number, so passing the record number to CrSet keeps the current row on
// its record. False means nothing changed.
bool keepDocumentOrder(Zelvobase& db) {
    if (db.sel.count() != db.record.count() || showsStorageOrder(db) || !showsEveryRecordOnce(db))
        return false;
    const qint64 current = currentPosition(db);
    const qint64 currentRecord = current > 0 ? db.sel[current] : 0;
    showAll(db);
    db.CrSet(currentRecord);
    return true;
}

// Compacts in place: kept entries slide down to `kept`, keeping their order, and the tail is cut.
void hideSelection(Zelvobase& db) {
    auto& raw = db.sel.raw();
    size_t kept = 1;
    for (size_t i = 1; i < raw.size(); ++i) {
        const qint64 s = raw[i];
        // The highlight is read as it stands when the entry is reached, so a
        // record listed twice is hidden once and kept once, as one-at-a-time
        // removal would do.
        if (Record* r = shownRecord(db, s); r && r->sel()) {
            r->dodeselect();
            continue;
        }
        raw[kept++] = s;
    }
    raw.resize(kept);
    db.CrSet(0);
}

// A record listed twice is flipped twice and so keeps its highlight.
void invertSelection(Zelvobase& db) {
    for (qint64 s : db.sel) {
        if (Record* r = shownRecord(db, s)) {
            if (r->sel())
                r->dodeselect();
            else
                r->doselect();
        }
    }
}

// Record numbers, in shown order, of the highlighted shown records.
QList<qint64> highlightedShown(const Zelvobase& db) {
    QList<qint64> out;
    for (qint64 s : db.sel)
        if (const Record* r = shownRecord(db, s); r && r->sel()) out.append(s);
    return out;
}

// The count returned is how far the record count fell, whatever deleteRecords removed.
qint64 deleteHighlightedShown(Zelvobase& db) {
    const QList<qint64> numbers = highlightedShown(db);
    const qint64 before = db.record.count();
    if (!numbers.isEmpty()) db.deleteRecords(numbers);
    db.CrSet(0);
    return before - db.record.count();
}

qint64 duplicateAt(Zelvobase& db, qint64 p) {
    if (!db.sel.inRange(p)) return 0;
    const Record* source = shownRecord(db, db.sel[p]);
    if (!source) return 0;
    return appendHighlighted(db, newRecord(*source));
}

// `added` is taken before r is moved into the database. Shown highlights are cleared after the add
// and then the new record alone is highlighted. The row returned and made current is the last
// shown position.
qint64 appendHighlighted(Zelvobase& db, RecordRef r) {
    Record& added = *r;
    db.setChosenRecord(r);
    db.addRecord(std::move(r));
    deselectAll(db);
    added.doselect();
    const qint64 position = db.sel.count();
    db.CrSet(position);
    return position;
}

// Writes digits backward from the buffer's end and returns a view into buf, valid while buf lives:
// -120 writes 0, 2, 1, then the sign. The smallest qint64 needs 20 characters, within the 24.
QStringView decimal(qint64 n, char16_t (&buf)[24]) {
    char16_t* end = buf + 24;
    char16_t* p = end;
    // Through the unsigned value, so that the smallest number has a positive twin.
    quint64 u = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) *--p = u'-';
    return QStringView(p, end - p);
}

} // namespace shownset

namespace shownset {

// Runs of highlighted rows among the first `rows`, as inclusive (first, last) pairs of 0-based
// positions; nullopt when there are more than `most`.
std::optional<std::vector<std::pair<qint64, qint64>>> highlightedRuns(const Zelvobase& db,
                                                                       qint64 rows, qint64 most) {
    using Runs = std::vector<std::pair<qint64, qint64>>;
    rows = std::clamp<qint64>(rows, 0, db.sel.count());
    const recordscan::Pieces pieces(rows, recordscan::kHighlightsPerPiece);
    std::vector<Runs> parts(size_t(pieces.count()));
    // Joining the pieces' runs makes at most one fewer for each piece after
    // the first: a piece past that many has found too many.
    const qint64 pieceMost = most > std::numeric_limits<qint64>::max() - pieces.count()
                                 ? most
                                 : most + pieces.count();
    std::atomic<bool> tooMany{false};
    parallel::run(pieces.count(), [&](int p) {
        Runs& out = parts[size_t(p)];
        // The 0-based position where the open run began, -1 when no run is open.
        qint64 start = -1;
        const qint64 to = pieces.to(p);
        for (qint64 pos = pieces.from(p); pos <= to; ++pos) {
            // A piece stops once it holds too many runs. Every 4096 positions it checks whether
            // another piece has, so all stop soon after one finds too many.
            if (qint64(out.size()) > pieceMost || ((pos & 4095) == 0 && tooMany.load())) {
                tooMany.store(true);
                return;
            }
            // Prefetches the record 16 rows ahead so its highlight is in cache when reached.
            if (pos + 16 <= to) {
                const qint64 ahead = db.sel[pos + 16];
                if (db.record.inRange(ahead))
                    if (const Record* r = db.record[ahead].get()) __builtin_prefetch(r);
            }
            const Record* r = shownRecord(db, db.sel[pos]);
            const bool on = r && r->sel();
            // Example: rows 1..3 highlighted and row 4 not: start becomes 0 at row 1, and row 4
            // closes the run as (0, 2).
            if (on && start < 0) start = pos - 1;
            if (!on && start >= 0) {
                out.emplace_back(start, pos - 2);
                start = -1;
            }
        }
        // A run still open at the piece's end closes at its last row.
        if (start >= 0) out.emplace_back(start, to - 1);
    });
    if (tooMany.load()) return std::nullopt;
    Runs runs;
    for (const Runs& part : parts) {
        for (const auto& run : part) {
            // A run that a piece's end cut in two is one run.
            if (!runs.empty() && runs.back().second + 1 == run.first)
                runs.back().second = run.second;
            else
                runs.push_back(run);
        }
    }
    // The joined runs meet the exact limit; the pieces' looser one only bounded their work.
    if (qint64(runs.size()) > most) return std::nullopt;
    return runs;
}

} // namespace shownset
