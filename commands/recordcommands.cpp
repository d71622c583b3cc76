#include "commands/recordcommands.h"

#include "model/shownset.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace recordcommands {

namespace {

QString deleteText(qsizetype n) {
    return n == 1 ? QStringLiteral("Delete 1 record") : QStringLiteral("Delete %1 records").arg(n);
}

// A fingerprint of a shown set: whether the views changed it since a step left it.
quint64 fingerprint(const OneList<qint64>& sel) {
    quint64 h = 14695981039346656037ULL;
    for (qint64 s : sel)
        h = (h ^ quint64(s)) * 1099511628211ULL;
    return h;
}

bool ascending(const OneList<qint64>& sel) {
    qint64 last = std::numeric_limits<qint64>::min();
    for (qint64 s : sel) {
        if (s <= last) return false;
        last = s;
    }
    return true;
}

} // namespace

DeleteRecords::DeleteRecords(Document& doc, QList<qint64> numbers)
    : doc_(doc), numbers_(std::move(numbers)) {
    setText(deleteText(numbers_.size()));
    memory_ = qint64(numbers_.size()) * qint64(sizeof(Zelvobase::Removed)) +
              Document::recordsMemory(doc_.db(), numbers_);
}

void DeleteRecords::redo() {
    Zelvobase& db = doc_.db();
    // The places in the shown set are read anew each time: the views may have
    // changed it since the step was last undone.
    const qint64 shownBefore = db.sel.count();
    db.deleteRecords(numbers_, runsOnce() ? nullptr : &gone_);
    // A view changed since the undo may leave every record shown, in its own
    // order; one that listed every record once lost just the deleted ones.
    if (shownBefore - db.sel.count() != numbers_.size()) shownset::keepDocumentOrder(db);
    if (!runsOnce()) {
        leftCount_ = db.sel.count();
        leftShown_ = fingerprint(db.sel);
    }
    doc_.notify(Document::Records | Document::ShownSet);
}

void DeleteRecords::undo() {
    Zelvobase& db = doc_.db();
    // The deleted records that were shown go back into the shown set: at
    // their places from before where it is as the deletion left it; by
    // number where it lists records in storage order (a filter, Find or Show
    // all since); otherwise (another sorted view since) at their places from
    // before as far as it reaches. Only then could it come to list every
    // record in another order than theirs.
    const bool asLeft = db.sel.count() == leftCount_ && fingerprint(db.sel) == leftShown_;
    const bool byNumber = !asLeft && ascending(db.sel);
    const bool keepOrder = !asLeft && !byNumber && !shownset::showsEveryRecordOnce(db);
    const qint64 kept = db.record.count();
    const qint64 total = kept + qint64(gone_.size());
    // Records back in their places, in one pass from the end; oldNumber maps
    // the kept records' numbers to those they had before (each of 1..kept is
    // written). The slot a record goes to is empty by then: swapping puts it
    // there without touching the record's count, which would fetch every
    // deleted record from memory twice.
    const auto oldNumber = std::make_unique_for_overwrite<qint64[]>(size_t(kept) + 1);
    auto& raw = db.record.raw();
    raw.resize(size_t(total) + 1);
    qint64 from = kept;
    qsizetype g = qsizetype(gone_.size()) - 1;
    for (qint64 to = total; to >= 1; --to) {
        if (g >= 0 && gone_[size_t(g)].number == to) {
            raw[size_t(to)].swap(gone_[size_t(g--)].record);
        } else {
            oldNumber[size_t(from)] = to;
            if (from != to) raw[size_t(to)].swap(raw[size_t(from)]);
            --from;
        }
    }

    // The shown set: its records renumbered, the deleted ones back in it
    // (gone_ is in ascending number).
    std::vector<const Zelvobase::Removed*> shown;
    for (const Zelvobase::Removed& x : gone_)
        if (x.position > 0) shown.push_back(&x);
    const auto byPosition = [](const auto* a, const auto* b) { return a->position < b->position; };
    if (!byNumber && !std::is_sorted(shown.begin(), shown.end(), byPosition))
        std::sort(shown.begin(), shown.end(), byPosition);
    OneList<qint64> sel;
    sel.reserve(db.sel.count() + qsizetype(shown.size()));
    size_t next = 0;
    for (qint64 s : db.sel) {
        if (s >= 1 && s <= kept) s = oldNumber[size_t(s)];
        while (next < shown.size() &&
               (byNumber ? shown[next]->number < s : shown[next]->position <= sel.count() + 1))
            sel.append(shown[next++]->number);
        sel.append(s);
    }
    while (next < shown.size())
        sel.append(shown[next++]->number);
    db.sel = std::move(sel);
    if (keepOrder) shownset::keepDocumentOrder(db);
    gone_.clear();
    doc_.notify(Document::Records | Document::ShownSet);
}

qint64 deleteHighlighted(Document& doc) {
    QList<qint64> numbers = shownset::highlightedShown(doc.db());
    if (numbers.isEmpty()) return 0;
    // Usually in storage order already: the shown set mostly is.
    if (!std::is_sorted(numbers.begin(), numbers.end())) std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    const qint64 before = doc.db().record.count();
    if (!doc.push(std::make_unique<DeleteRecords>(doc, std::move(numbers)))) return 0;
    return before - doc.db().record.count();
}

WriteField::WriteField(Document& doc, qint64 field) : field_(field), doc_(doc) {
    const Zelvobase& db = doc_.db();
    written_.reserve(size_t(db.sel.count()));
    for (qint64 s : db.sel)
        if (db.record.inRange(s) && db.record[s]) written_.push_back({s, 0});
    // The old values are read while the first run writes, so that each record
    // is visited once; until then a sample tells their size.
    estimatedChars_ = PackedValues::estimateChars(qint64(written_.size()), [&](qint64 i) {
        return db.record[written_[size_t(i)].number]->value(field_).size();
    });
}

qint64 WriteField::memory() const {
    return qint64(written_.size()) * qint64(sizeof(Written)) +
           (captured_ ? old_.memory() : 2 * estimatedChars_ + 4 * qint64(written_.size()));
}

void WriteField::redo() {
    Zelvobase& db = doc_.db();
    const bool capture = !captured_ && !runsOnce();
    if (capture) old_.reserve(written_.size(), size_t(estimatedChars_));
    for (size_t i = 0; i < written_.size(); ++i) {
        Written& w = written_[i];
        Record& r = *db.record[w.number];
        if (capture) {
            old_.append(r.value(field_));
            w.count = r.count();
        }
        write(r, qsizetype(i));
    }
    captured_ = true;
    doc_.notify(Document::Records);
}

void WriteField::undo() {
    Zelvobase& db = doc_.db();
    // Backwards, so that a record shown twice ends with the value it had before both.
    for (size_t i = written_.size(); i-- > 0;) {
        const Written& w = written_[i];
        Record& r = *db.record[w.number];
        if (w.count < field_)
            r.resize(w.count);
        else
            r.setValue(field_, old_.at(i));
    }
    doc_.notify(Document::Records);
}

SetValue::SetValue(Document& doc, qint64 field, const QString& text, bool append)
    : WriteField(doc, field), text_(text), append_(append) {
    setText(QStringLiteral("Set value"));
}

void SetValue::write(Record& r, qsizetype) {
    if (append_) {
        joined_.truncate(0);
        joined_ += r.value(field_);
        joined_ += text_;
        r.setValue(field_, QStringView(joined_));
    } else {
        // setValue pads a record that is short of values.
        r.setValue(field_, text_);
    }
}

namespace {
// A write that changes no value is no step; the document still counts as changed.
bool markedOnly(Document& doc) {
    doc.setModifiedApart(true);
    return true;
}
} // namespace

bool setValue(Document& doc, qint64 field, const QString& text, bool append) {
    if (!doc.db().fieldName.inRange(field)) return false;
    if (doc.db().sel.isEmpty() || (append && text.isEmpty())) return markedOnly(doc);
    return doc.push(std::make_unique<SetValue>(doc, field, text, append));
}

SerialNumbers::SerialNumbers(Document& doc, qint64 field, qint64 first)
    : WriteField(doc, field), first_(first) {
    setText(QStringLiteral("Serialnumber"));
}

void SerialNumbers::write(Record& r, qsizetype i) {
    char16_t digits[24];
    // The caller checked that every number up to the last exists.
    r.setValue(field_, shownset::decimal(first_ + i, digits));
}

bool serialNumbers(Document& doc, qint64 field, qint64 first) {
    if (!doc.db().fieldName.inRange(field)) return false;
    if (doc.db().sel.isEmpty()) return markedOnly(doc);
    return doc.push(std::make_unique<SerialNumbers>(doc, field, first));
}

namespace {

class DuplicateRecord : public UndoCommand {
public:
    DuplicateRecord(Document& doc, qint64 position) : doc_(doc), position_(position) {
        setText(QStringLiteral("Duplicate record"));
        const Zelvobase& db = doc_.db();
        memory_ = Document::recordMemory(*db.record[db.sel[position_]]);
    }
    void redo() override {
        Zelvobase& db = doc_.db();
        // The highlight is the views' and may have changed since the last run.
        lit_ = shownset::highlightedShown(db);
        chosenBefore_ = db.chosenRecord();
        if (!copy_) {
            shownset::duplicateAt(db, position_);
            copy_ = db.record[db.record.count()];
        } else {
            shownset::appendHighlighted(db, copy_);
        }
        doc_.notify(Document::Records | Document::ShownSet);
    }
    void undo() override {
        Zelvobase& db = doc_.db();
        // The newest record: later steps that added records are undone already.
        const qint64 n = db.record.count();
        const qint64 shownBefore = db.sel.count();
        db.record.truncate(n - 1);
        shownset::dropLastRecords(db, n, n);
        // A view that listed every record once lost just the copy.
        if (shownBefore - db.sel.count() != 1) shownset::keepDocumentOrder(db);
        for (qint64 lit : lit_)
            if (db.record.inRange(lit) && db.record[lit]) db.record[lit]->doselect();
        // The copy was made current by the step, not chosen by the user: the
        // record chosen before is again, unless the user has chosen since.
        if (db.chosenRecord() == copy_) db.setChosenRecord(chosenBefore_);
        doc_.notify(Document::Records | Document::ShownSet);
    }
    qint64 memory() const override { return memory_ + 8 * qint64(lit_.size()); }

private:
    Document& doc_;
    qint64 position_;
    RecordRef copy_;
    QList<qint64> lit_;      // the shown records highlighted before
    RecordRef chosenBefore_; // the record chosen before
    qint64 memory_ = 0;
};

// The entries of `sel` to which rank(s) gives a rank (1..ranks; 0 for none)
// take the order of their ranks among themselves, entries of one rank in the
// order they had, in the places such entries have; the others stay where
// they are.
template <class Rank> void orderInPlaces(OneList<qint64>& sel, quint32 ranks, const Rank& rank) {
    std::vector<quint32> start(size_t(ranks) + 2, 0);
    for (qint64 s : sel)
        if (const quint32 r = rank(s)) ++start[r + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<qint64> placed(start.back());
    for (qint64 s : sel)
        if (const quint32 r = rank(s)) placed[start[r]++] = s;
    size_t next = 0;
    for (qint64& s : sel)
        if (rank(s)) s = placed[next++];
}

// A sort of some of the records orders the shown set alone. A sort of every
// record puts the records themselves in the new order, so that every command
// after it that lists records in storage order (Show all, find, the filter,
// Show selection) keeps it, and Save writes it.
class SortRecords : public UndoCommand {
public:
    SortRecords(Document& doc, const std::array<qint64, 3>& keys, bool ascending)
        : doc_(doc), ascending_(ascending) {
        setText(QStringLiteral("Sort"));
        for (qint64 k : keys)
            keys_.append(k);
        const Zelvobase& db = doc_.db();
        oldKeys_ = db.sortorder;
        oldAscending_ = db.sortAscending;
        everyRecord_ = shownset::showsEveryRecordOnce(db);
        storageOrderBefore_ = everyRecord_ && shownset::showsStorageOrder(db);
    }
    void redo() override {
        Zelvobase& db = doc_.db();
        db.sortorder = keys_;
        db.sortAscending = ascending_;
        if (everyRecord_)
            sortRecords(db);
        else
            sortShownSet(db);
        doc_.notify(Document::Records | Document::ShownSet);
    }
    void undo() override {
        Zelvobase& db = doc_.db();
        db.sortorder = oldKeys_;
        db.sortAscending = oldAscending_;
        if (everyRecord_)
            putRecordsBack(db);
        else
            showOrder(db, false);
        doc_.notify(Document::Records | Document::ShownSet);
    }
    qint64 memory() const override {
        // The orders are taken by the first run; until then the shown set tells their size.
        const qint64 n = doc_.db().record.count();
        if (everyRecord_) return qint64(sizeof(*this)) + (storageOrderBefore_ ? 4 : 12) * n;
        return qint64(sizeof(*this)) + 12 * (sorted_ ? order_.count() : doc_.db().sel.count());
    }

private:
    void sortShownSet(Zelvobase& db) {
        if (sorted_) {
            showOrder(db, true);
            return;
        }
        sorted_ = true;
        if (runsOnce()) {
            db.zd_sort();
            return;
        }
        order_ = db.sel;
        sortedFrom_ = db.sortedPositions();
        // A sort that leaves the order as it was is no step.
        bool moves = false;
        for (size_t i = 0; i < sortedFrom_.size() && !moves; ++i)
            moves = sortedFrom_[i] != i;
        if (!moves) setObsolete(true);
        showOrder(db, true);
    }

    // The shown set before a sort of some records (false) or after it
    // (true). As the last run left it, it takes that order whole; so it does
    // where every record is shown now, which is the order Save writes and
    // which a sort of some records leaves alone. Otherwise (a find or filter
    // since) the records shown now that it holds take its order among
    // themselves, in the places they have, and the others stay.
    void showOrder(Zelvobase& db, bool sorted) {
        const qint64 count = order_.count();
        const auto before = [&](qint64 i) { return order_[i]; };
        const auto after = [&](qint64 i) { return order_[qint64(sortedFrom_[size_t(i - 1)]) + 1]; };
        const auto wanted = [&](qint64 i) { return sorted ? after(i) : before(i); };
        OneList<qint64>& sel = db.sel;
        bool asLeft = sel.count() == count;
        for (qint64 i = 1; i <= count && asLeft; ++i)
            asLeft = sel[i] == (sorted ? before(i) : after(i));
        if (asLeft || shownset::showsEveryRecordOnce(db)) {
            sel.raw().resize(size_t(count) + 1);
            for (qint64 i = 1; i <= count; ++i)
                sel[i] = wanted(i);
            return;
        }
        const qint64 n = db.record.count();
        std::vector<quint32> rank(size_t(n) + 1, 0);
        for (qint64 i = count; i >= 1; --i)
            if (const qint64 s = wanted(i); s >= 1 && s <= n) rank[size_t(s)] = quint32(i);
        orderInPlaces(sel, quint32(count),
                      [&](qint64 s) { return s >= 1 && s <= n ? rank[size_t(s)] : quint32(0); });
    }

    void sortRecords(Zelvobase& db) {
        const qint64 n = db.record.count();
        if (sorted_) {
            const bool wholeSet = shownset::showsEveryRecordOnce(db);
            if (!wholeSet) {
                // The shown records (a find or filter since the undo) keep
                // their places and take the sorted order among themselves,
                // which is storage order now.
                std::vector<quint32> newNumber(size_t(n) + 1, 0);
                for (qint64 i = 1; i <= n; ++i)
                    newNumber[moved_[size_t(i - 1)]] = quint32(i);
                for (qint64& s : db.sel)
                    if (s >= 1 && s <= n) s = newNumber[size_t(s)];
                orderInPlaces(db.sel, quint32(n),
                              [n](qint64 s) { return s >= 1 && s <= n ? quint32(s) : quint32(0); });
            }
            db.reorderRecords(moved_);
            if (wholeSet) shownset::showAll(db);
            return;
        }
        sorted_ = true;
        const bool keep = !runsOnce();
        if (keep && !storageOrderBefore_) order_ = db.sel;
        db.zd_sort();
        // A sort that leaves the order as it was is no step.
        if (storageOrderBefore_ && shownset::showsStorageOrder(db)) {
            if (keep) setObsolete(true);
            return;
        }
        std::vector<quint32> moved(static_cast<size_t>(n));
        for (qint64 i = 1; i <= n; ++i)
            moved[size_t(i - 1)] = quint32(db.sel[i]);
        db.reorderRecords(moved);
        shownset::showAll(db);
        if (keep) moved_ = std::move(moved);
    }

    void putRecordsBack(Zelvobase& db) {
        const qint64 n = db.record.count();
        db.reorderRecords(moved_, true);
        if (shownset::showsEveryRecordOnce(db)) {
            if (storageOrderBefore_)
                shownset::showAll(db);
            else
                db.sel = order_;
            return;
        }
        // The records shown now (a find or filter since the sort) keep their
        // places and take the order they had before it among themselves.
        for (qint64& s : db.sel)
            if (s >= 1 && s <= n) s = moved_[size_t(s - 1)];
        std::vector<quint32> rank;
        if (!storageOrderBefore_) {
            rank.assign(size_t(n) + 1, 0);
            for (qint64 i = 1; i <= n; ++i)
                rank[size_t(order_[i])] = quint32(i);
        }
        orderInPlaces(db.sel, quint32(n), [&](qint64 s) {
            if (s < 1 || s > n) return quint32(0);
            return rank.empty() ? quint32(s) : rank[size_t(s)];
        });
    }

    Document& doc_;
    OneList<qint64> keys_, oldKeys_;
    bool ascending_, oldAscending_;
    // Decided when the step is made: the sort covers every record, shown in
    // storage order or in another.
    bool everyRecord_ = false;
    bool storageOrderBefore_ = false;
    // The order the shown set had before the sort; for a sort of every
    // record kept only when that was not storage order.
    OneList<qint64> order_;
    // For a sort of some records: the positions in order_ (from 0) of the
    // sorted shown set's entries.
    std::vector<quint32> sortedFrom_;
    // For a sort of every record: the record numbers before it in the new order.
    std::vector<quint32> moved_;
    bool sorted_ = false;
};

} // namespace

ShownPos duplicateRecord(Document& doc, ShownPos p) {
    const Zelvobase& db = doc.db();
    if (!db.sel.inRange(p) || !db.record.inRange(db.sel[p]) || !db.record[db.sel[p]]) return 0;
    if (!doc.push(std::make_unique<DuplicateRecord>(doc, p))) return 0;
    return doc.db().sel.count();
}

bool sort(Document& doc, const std::array<qint64, 3>& keys, bool ascending) {
    return doc.push(std::make_unique<SortRecords>(doc, keys, ascending));
}

} // namespace recordcommands
