#include "commands/recordcommands.h"

#include "model/shownset.h"

#include <algorithm>

namespace recordcommands {

namespace {

QString deleteText(qsizetype n) {
    return n == 1 ? QStringLiteral("Delete 1 record") : QStringLiteral("Delete %1 records").arg(n);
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
    currentRow_ = db.CrGet();
    // The places in the shown set are read anew each time: the views may have
    // changed it since the step was last undone.
    db.deleteRecords(numbers_, runsOnce() ? nullptr : &gone_);
    db.CrSet(0);
    doc_.notify(Document::Records | Document::ShownSet);
}

void DeleteRecords::undo() {
    Zelvobase& db = doc_.db();
    const qint64 kept = db.record.count();
    const qint64 total = kept + qint64(gone_.size());
    // Records back in their places, in one pass from the end; oldNumber maps
    // the kept records' numbers to those they had before.
    std::vector<qint64> oldNumber(size_t(kept) + 1, 0);
    auto& raw = db.record.raw();
    raw.resize(size_t(total) + 1);
    qint64 from = kept;
    qsizetype g = qsizetype(gone_.size()) - 1;
    for (qint64 to = total; to >= 1; --to) {
        if (g >= 0 && gone_[size_t(g)].number == to) {
            raw[size_t(to)] = gone_[size_t(g--)].record;
        } else {
            oldNumber[size_t(from)] = to;
            if (from != to) raw[size_t(to)] = std::move(raw[size_t(from)]);
            --from;
        }
    }

    // The shown set: its records renumbered, the deleted ones back at their places.
    std::vector<const Zelvobase::Removed*> shown;
    for (const Zelvobase::Removed& x : gone_)
        if (x.position > 0) shown.push_back(&x);
    const auto byPosition = [](const auto* a, const auto* b) { return a->position < b->position; };
    if (!std::is_sorted(shown.begin(), shown.end(), byPosition))
        std::sort(shown.begin(), shown.end(), byPosition);
    OneList<qint64> sel;
    sel.reserve(db.sel.count() + qsizetype(shown.size()));
    size_t next = 0;
    for (qint64 s : db.sel) {
        while (next < shown.size() && shown[next]->position <= sel.count() + 1)
            sel.append(shown[next++]->number);
        sel.append(s >= 1 && s <= kept ? oldNumber[size_t(s)] : s);
    }
    while (next < shown.size())
        sel.append(shown[next++]->number);
    db.sel = std::move(sel);
    db.CrSet(currentRow_ <= db.sel.count() ? currentRow_ : 0);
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

SetValue::SetValue(Document& doc, qint64 field, const QString& text, bool append)
    : doc_(doc), field_(field), text_(text), append_(append) {
    setText(QStringLiteral("Set value"));
    const Zelvobase& db = doc_.db();
    // Appending nothing writes nothing.
    if (append_ && text_.isEmpty()) return;
    written_.reserve(size_t(db.sel.count()));
    for (qint64 s : db.sel)
        if (db.record.inRange(s) && db.record[s]) written_.push_back({s, 0, 0});
    // The old values are read while the first run writes, so that each record
    // is visited once; until then a sample tells their size.
    const qint64 n = qint64(written_.size());
    const qint64 samples = std::min<qint64>(n, 256);
    qint64 chars = 0;
    for (qint64 i = 0; i < samples; ++i)
        chars += db.record[written_[size_t(i * n / samples)].number]->value(field_).size();
    estimate_ = samples ? 2 * chars * n / samples : 0;
}

qint64 SetValue::memory() const {
    return qint64(written_.size()) * qint64(sizeof(Written)) +
           (captured_ ? 2 * old_.size() : estimate_) + 2 * text_.size();
}

void SetValue::redo() {
    Zelvobase& db = doc_.db();
    const bool capture = !captured_ && !runsOnce();
    QString joined;
    for (Written& w : written_) {
        Record& r = *db.record[w.number];
        if (capture) {
            old_ += r.value(field_);
            w.end = quint32(old_.size());
            w.count = quint32(r.count());
        }
        if (append_) {
            joined.truncate(0);
            joined += r.value(field_);
            joined.append(text_);
            r.setValue(field_, QStringView(joined));
        } else {
            // setValue pads a record that is short of values.
            r.setValue(field_, text_);
        }
    }
    captured_ = true;
    doc_.notify(Document::Records);
}

void SetValue::undo() {
    Zelvobase& db = doc_.db();
    // Backwards, so that a record shown twice ends with the value it had before both.
    for (size_t i = written_.size(); i-- > 0;) {
        const Written& w = written_[i];
        const quint32 from = i == 0 ? 0 : written_[i - 1].end;
        Record& r = *db.record[w.number];
        if (qint64(w.count) < field_)
            r.resize(w.count);
        else
            r.setValue(field_, QStringView(old_).sliced(from, w.end - from));
    }
    doc_.notify(Document::Records);
}

bool setValue(Document& doc, qint64 field, const QString& text, bool append) {
    if (!doc.db().fieldName.inRange(field)) return false;
    return doc.push(std::make_unique<SetValue>(doc, field, text, append));
}

} // namespace recordcommands
