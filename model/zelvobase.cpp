/*
 * Edits the database of one document: fields, records and the shown set sel change together, so
 * each field edit touches fieldName, fieldType, fieldPop and every record's values in step, and
 * each record removal renumbers sel. Record and field numbers count from 1. Deletes run inside a
 * ZelvobaseOperation, so reportOnce shows a repeated message once, and checkShownSet then reports
 * a sel entry past the last record. The text form joins values with fieldDelim and ends each
 * record with recDelim, which stringToDatabase splits again.
 */
#include "model/zelvobase.h"

#include "model/parallel.h"
#include "model/recordscan.h"

#include "model/globals.h"
#include "model/zelvobase_p.h"
#include "platform/core/ui.h"

#include <algorithm>
#include <vector>

// Outside any operation every call shows its message; within one, a text already shown since the
// outermost operation began is skipped.
void Zelvobase::reportOnce(const QString& text) {
    if (operationDepth_ > 0) {
        if (reported_.contains(text)) return;
        reported_.append(text);
    }
    platform::ui().msgBox(text);
}

void Zelvobase::init() {
    dbname = QStringLiteral("Untitled.zd");
    cr = 0;
    chosen_ = nullptr;
    fieldDelim = QString(QChar(9));
    recDelim = QString(QChar(0));
    sortAscending = true;
}

void Zelvobase::addfield(qint64 position, const QString& name, qint64 typeCode, bool popup) {
    const qint64 n = fieldName.count();
    // A position outside 1..n appends the field at the end, and each record gets an empty value
    // for it.
    if (position < 1 || position > n) {
        fieldName.append(name);
        fieldType.append(typeCode);
        fieldPop.append(popup);
        for (const RecordRef& r : record)
            if (r) r->appendValue(QStringView());
        return;
    }
    fieldName.insert(position, name);
    fieldType.insert(position, typeCode);
    fieldPop.insert(position, popup);
    for (const RecordRef& r : record) {
        if (!r) continue;
        // A record that lost values elsewhere still gets its empty value.
        r->insertValue(std::min<qint64>(position, r->count() + 1), QStringView());
    }
}

void Zelvobase::deletefield(qint64 i) {
    // Only fieldName's range is checked; fieldType and fieldPop lose entry i only where they hold
    // it.
    if (!fieldName.inRange(i)) return;
    fieldName.removeAt(i);
    if (fieldType.inRange(i)) fieldType.removeAt(i);
    if (fieldPop.inRange(i)) fieldPop.removeAt(i);
    for (const RecordRef& r : record)
        if (r) r->removefield(i);
}

void Zelvobase::swapfields(qint64 a, qint64 b) {
    if (a == b || !fieldName.inRange(a) || !fieldName.inRange(b)) return;
    fieldName.swapItems(a, b);
    if (fieldType.inRange(a) && fieldType.inRange(b)) fieldType.swapItems(a, b);
    if (fieldPop.inRange(a) && fieldPop.inRange(b)) fieldPop.swapItems(a, b);
    for (const RecordRef& r : record)
        if (r) r->swapValues(a, b);
}

void Zelvobase::movefield(qint64 from, qint64 to) {
    if (from == to || !fieldName.inRange(from) || !fieldName.inRange(to)) return;
    const qint64 step = from < to ? 1 : -1;
    // Neighbour swaps walk the field toward `to`: from 2 to 4 swaps 2 and 3, then 3 and 4, so the
    // field ends at 4 and the old 3 and 4 move down to 2 and 3; the records move their values in
    // one moveValue call.
    for (qint64 i = from; i != to; i += step) {
        fieldName.swapItems(i, i + step);
        if (fieldType.inRange(i) && fieldType.inRange(i + step)) fieldType.swapItems(i, i + step);
        if (fieldPop.inRange(i) && fieldPop.inRange(i + step)) fieldPop.swapItems(i, i + step);
    }
    for (const RecordRef& r : record)
        if (r) r->moveValue(from, to);
}

void Zelvobase::addRecord(RecordRef r) {
    if (!r) return;
    record.append(std::move(r));
    // The new record is shown at the end of the shown set, under its new number.
    sel.append(record.count());
}

void Zelvobase::makeRecord(const QString& line, const QString& separator) {
    makeRecord(QStringView(line), QStringView(separator));
}

namespace {

// Appends a record made from a line, first adding the fields it needs: as
// addfield would append them one by one, but each record is rebuilt once for
// all of them.
void addMadeRecord(Zelvobase& db, RecordRef r) {
    const qint64 had = db.fieldName.count();
    const qint64 n = r->count();
    // Missing fields are named "field k" from had + 1 on and typed Text; every record already
    // there grows by the same count, so all records keep one length.
    if (n > had) {
        for (qint64 k = had + 1; k <= n; ++k) {
            db.fieldName.append(QStringLiteral("field ") + QString::number(k));
            db.fieldType.append(typeCodeOf(FieldType::Text));
            db.fieldPop.append(false);
        }
        for (const RecordRef& old : db.record)
            if (old) old->resize(old->count() + (n - had));
    }
    db.addRecord(std::move(r));
}

} // namespace

void Zelvobase::makeRecord(QStringView line, QStringView separator) {
    // Opening a document makes every record here: the values go straight from
    // the line into the record's one buffer.
    RecordRef r = newRecord();
    r->setFromLineInBulk(line, separator, fieldName.count());
    addMadeRecord(*this, std::move(r));
}

void Zelvobase::makeRecord(QStringView line, const qsizetype* cuts, qsizetype cutCount) {
    RecordRef r = newRecord();
    r->setFromCutsInBulk(line, cuts, cutCount, fieldName.count());
    addMadeRecord(*this, std::move(r));
}

void Zelvobase::deleteRecord(qint64 n) {
    ZelvobaseOperation op(*this);
    // A number past the last record only reports; one below 1 changes nothing but still runs the
    // check.
    if (n > record.count()) {
        reportOnce(QStringLiteral("Error in deleteRecord."));
    } else if (n >= 1) {
        record.removeAt(n);
        OneList<qint64> kept;
        kept.reserve(sel.count());
        // The deleted record leaves the shown set and every higher number moves down one: deleting
        // 3 turns sel {5, 3, 1} into {4, 1}.
        for (qint64 s : sel) {
            if (s == n) continue;
            kept.append(s > n ? s - 1 : s);
        }
        sel = std::move(kept);
        // The current row is capped at the new length of the shown set and becomes 0 once the set
        // is empty.
        if (cr > sel.count()) cr = sel.count();
        else if (sel.isEmpty()) cr = 0;
    }
    checkShownSet();
}

void Zelvobase::deleteRecords(const QList<qint64>& numbers, std::vector<Removed>* removed) {
    ZelvobaseOperation op(*this);
    const qint64 count = record.count();
    // gone is indexed by record number with slot 0 unused; a number given twice marks the same
    // slot, and one below 1 is dropped.
    std::vector<char> gone(size_t(count) + 1, 0);
    bool beyond = false;
    for (qint64 n : numbers) {
        if (n > count) beyond = true;
        else if (n >= 1) gone[size_t(n)] = 1;
    }
    // One message stands for every number beyond the last record.
    if (beyond) reportOnce(QStringLiteral("Error in deleteRecord."));

    // newNumber[old] is the record's number afterwards, 0 when it goes (or
    // -k when it went to removed[k - 1]).
    std::vector<qint64> newNumber(size_t(count) + 1, 0);
    auto& raw = record.raw();
    qint64 next = 0;
    if (removed) {
        removed->clear();
        removed->reserve(size_t(numbers.size()));
    }
    // Kept records move toward the front in order, so next is each one's new number: of 5 records,
    // deleting 2 and 4 gives newNumber 1, 0, 2, 0, 3 (with removed, 1, -1, 2, -2, 3) and leaves 3
    // records.
    for (qint64 old = 1; old <= count; ++old) {
        if (gone[size_t(old)]) {
            if (removed) {
                removed->push_back({old, 0, std::move(raw[size_t(old)])});
                newNumber[size_t(old)] = -qint64(removed->size());
            }
            continue;
        }
        newNumber[size_t(old)] = ++next;
        if (next != old) raw[size_t(next)] = std::move(raw[size_t(old)]);
    }
    record.truncate(next);

    // Only when a record went is the shown set rebuilt.
    if (next != count) {
        OneList<qint64> kept;
        kept.reserve(sel.count());
        for (qint64 p = 1; p <= sel.count(); ++p) {
            const qint64 s = sel[p];
            // Entries that name no record move as single deletes would move them.
            if (s < 1 || s > count) {
                // An entry past the old last record drops by the number of records removed, as
                // each single delete would lower it by one.
                kept.append(s > count ? s - (count - next) : s);
                continue;
            }
            const qint64 n = newNumber[size_t(s)];
            // n is negative only when removed was given, so the dereference below sees a vector; a
            // removed record keeps only its first place in the shown set.
            if (n > 0)
                kept.append(n);
            else if (n < 0 && (*removed)[size_t(-n - 1)].position == 0)
                (*removed)[size_t(-n - 1)].position = p;
        }
        sel = std::move(kept);
        if (cr > sel.count()) cr = sel.count();
        else if (sel.isEmpty()) cr = 0;
    }
    checkShownSet();
}

void Zelvobase::reorderRecords(const std::vector<quint32>& order, bool back) {
    Q_ASSERT(order.size() + 1 == record.raw().size());
    // With back, order already gives each record's new number and is handed on as it is.
    if (back) {
        moveRecords(record.raw(), order);
        return;
    }
    // Where each record goes, from where each comes from.
    std::vector<quint32> to(order.size());
    // The inverse of order, in parallel pieces that write separate entries since order lists each
    // number once: order {3, 1, 2} gives to {2, 3, 1}.
    const recordscan::Pieces pieces(qint64(order.size()));
    parallel::run(pieces.count(), [&](int p) {
        for (qint64 i = pieces.from(p); i <= pieces.to(p); ++i)
            to[order[size_t(i - 1)] - 1] = quint32(i);
    });
    moveRecords(record.raw(), to);
}

void Zelvobase::checkShownSet() {
    // Stops at the first entry past the last record and reports its place k and the number it
    // holds.
    for (qint64 k = 1; k <= sel.count(); ++k) {
        if (sel[k] > record.count()) {
            reportOnce(QStringLiteral("Error in deleteRecord!") + QChar(13) + QString::number(k) +
                       QLatin1Char(' ') + QString::number(sel[k]));
            return;
        }
    }
}

qint64 Zelvobase::zd_selected() const {
    // Each piece counts the records whose sel() is true into its own slot, so pieces need no lock;
    // the slots are added once all have run.
    const recordscan::Pieces pieces(record.count(), recordscan::kHighlightsPerPiece);
    std::vector<qint64> counts(size_t(pieces.count()), 0);
    parallel::run(pieces.count(), [&](int p) {
        qint64 n = 0;
        const qint64 to = pieces.to(p);
        for (qint64 i = pieces.from(p); i <= to; ++i) {
            // The record sixteen places ahead is prefetched only while it is still inside this
            // piece.
            if (i + 16 <= to)
                if (const Record* ahead = record[i + 16].get()) __builtin_prefetch(ahead);
            if (const Record* r = record[i].get(); r && r->sel()) ++n;
        }
        counts[size_t(p)] = n;
    });
    qint64 n = 0;
    for (qint64 c : counts)
        n += c;
    return n;
}

QString Zelvobase::recordToString(qint64 n) const {
    if (!record.inRange(n) || !record[n]) return QString();
    const Record& r = *record[n];
    const qint64 fields = fieldName.count();
    QString out;
    // Values 1..fields follow the field list, not the record's own count; each is followed by
    // fieldDelim, the last by recDelim, giving "a", tab, "b", NUL for two fields under init's
    // delimiters.
    for (qint64 i = 1; i <= fields; ++i) {
        out += r.value(i);
        out += i < fields ? fieldDelim : recDelim;
    }
    return out;
}

QString Zelvobase::databaseToString() const {
    QString out;
    for (qint64 n = 1; n <= record.count(); ++n) out += recordToString(n);
    return out;
}

void Zelvobase::stringToDatabase(const QString& text) {
    // The text form of a database without records is empty.
    if (text.isEmpty()) return;
    // Without a terminator the whole text is one record.
    if (recDelim.isEmpty()) {
        makeRecord(text, fieldDelim);
        return;
    }
    const QList<QStringView> pieces = QStringView(text).split(recDelim, Qt::KeepEmptyParts);
    // Every record ends with the terminator: the piece after the last one is
    // no record.
    const qsizetype count = pieces.size() > 1 && pieces.last().isEmpty() ? pieces.size() - 1
                                                                          : pieces.size();
    for (qsizetype i = 0; i < count; ++i) makeRecord(pieces[i], QStringView(fieldDelim));
}

void Zelvobase::update(qint64 n) {
    if (!record.inRange(n) || !record[n]) return;
    Record& r = *record[n];
    // Only Date values are rewritten, through Globals::StrToDate; a field of any type other than
    // the four named ones beeps once per update.
    for (qint64 i = 1; i <= fieldType.count(); ++i) {
        switch (typeOf(i)) {
        case FieldType::Text:
        case FieldType::Number:
        case FieldType::Boolean:
            break;
        case FieldType::Date:
            // A record with fewer values than fields is left alone past its end.
            if (i <= r.count()) r.setValue(i, Globals::StrToDate(r.valueString(i)));
            break;
        default:
            platform::ui().beep();
            break;
        }
    }
}

// Any number from 0 to the record count is kept; anything else resets the current row to 0.
void Zelvobase::CrSet(qint64 n) { cr = (n >= 0 && n <= record.count()) ? n : 0; }

void Zelvobase::exchangeRecord(qint64 number, RecordRef& other) {
    if (!record.inRange(number) || !other) return;
    RecordRef& in = record[number];
    // The incoming record takes the outgoing one's highlight, and the choice follows the place;
    // after the swap, other holds the record that was there.
    if (in) {
        if (in->sel())
            other->doselect();
        else
            other->dodeselect();
        if (chosen_.get() == in.get()) chosen_ = other;
    }
    std::swap(in, other);
}
