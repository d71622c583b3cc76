#pragma once

#include "model/valueview.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

class Zelvobase;
class RecordRef;

// One record: one text value per field, in field order, and a highlight flag.
// Values are numbered from 1. They live in one buffer per record (the end of
// each value, then the characters of all of them), so a record costs one
// allocation whatever its number of fields. The characters take one byte each
// when all of them are below 256, else two (UTF-16); the ends take one, two or
// four bytes each, as the record's length needs. Changing a value rebuilds only
// this record's buffer.
class Record {
public:
    Record() = default;
    // Values 1..n are the list's items in order.
    explicit Record(const QStringList& values);
    Record(const Record& other);
    Record& operator=(const Record& other);
    Record(Record&& other) noexcept;
    Record& operator=(Record&& other) noexcept;
    ~Record();

    // The number of values; they are 1..count().
    qint64 count() const { return n_; }

    // A view of value i, "" when the record has none; valid until this record
    // is changed or destroyed. Take valueString() to keep it.
    ValueView value(qint64 i) const {
        if (i < 1 || i > qint64(n_)) return ValueView();
        const quint32 from = i == 1 ? 0 : endAt(i - 2);
        const quint32 len = endAt(i - 1) - from;
        const char* t = static_cast<const char*>(buf_) + textOffset();
        if (wide_) return QStringView(reinterpret_cast<const char16_t*>(t) + from, len);
        return QLatin1StringView(t + from, len);
    }
    QString valueString(qint64 i) const { return value(i).toString(); }
    // Values 1..k side by side, in one view: a scan over all of them reads
    // one run of characters. Value i ends at valueEnd(i) within it.
    ValueView leadingValues(qint64 k) const {
        k = std::clamp<qint64>(k, 0, qint64(n_));
        const quint32 len = k ? endAt(k - 1) : 0;
        const char* t = static_cast<const char*>(buf_) + textOffset();
        if (wide_) return QStringView(reinterpret_cast<const char16_t*>(t), len);
        return QLatin1StringView(t, len);
    }
    quint32 valueEnd(qint64 i) const { return endAt(i - 1); }
    QStringList values() const;
    // Same values (the highlight is not compared).
    bool sameValues(const Record& other) const;
    // The characters take one byte each.
    bool isLatin1() const { return !wide_; }

    // i >= 1; a record with fewer values gets "" up to value i.
    void setValue(qint64 i, ValueView v);
    // Inserts before value i; i is clamped to 1..count()+1.
    void insertValue(qint64 i, ValueView v);
    void appendValue(ValueView v) { insertValue(count() + 1, v); }
    // The same for a text (also a literal).
    void setValue(qint64 i, QStringView v) { setValue(i, ValueView(v)); }
    void setValue(qint64 i, const QString& v) { setValue(i, ValueView(v)); }
    void insertValue(qint64 i, QStringView v) { insertValue(i, ValueView(v)); }
    void insertValue(qint64 i, const QString& v) { insertValue(i, ValueView(v)); }
    void appendValue(QStringView v) { appendValue(ValueView(v)); }
    void appendValue(const QString& v) { appendValue(ValueView(v)); }
    void removefield(qint64 i);
    void swapValues(qint64 a, qint64 b);
    // Value `from` moves to position `to`; the values between move one place
    // toward `from`. Done in place, without a new buffer. Positions beyond the
    // last value act as a chain of neighbour swaps would: they are skipped.
    void moveValue(qint64 from, qint64 to);
    // Cuts or pads with "" to n values.
    void resize(qint64 n);
    void setValues(const QStringList& values);
    // The values of `line` cut at `separator` (one value when the separator is
    // empty), padded with "" up to minCount values.
    void setFromLine(QStringView line, QStringView separator, qint64 minCount);

    void changefield(qint64, qint64) {}
    void init(const Zelvobase& database);
    void clone(const Record& other);
    void doselect() { selected = true; }
    void dodeselect() { selected = false; }
    bool sel() const { return selected; }

    // The same as setFromLine for a record made in bulk (opening, converting):
    // the buffer comes from large shared blocks instead of the heap.
    void setFromLineInBulk(QStringView line, QStringView separator, qint64 minCount);
    // The same for a line whose one-character separators are already known to
    // lie at cuts[0..cutCount), in ascending order.
    void setFromCutsInBulk(QStringView line, const qsizetype* cuts, qsizetype cutCount,
                           qint64 minCount);
    void setFromCutsInBulk(QLatin1StringView line, const qsizetype* cuts, qsizetype cutCount,
                           qint64 minCount);

    // A hint for scans over many records: the values will be read soon (the
    // first two lines of them, where a record of ten short values ends).
    void prefetch() const {
        __builtin_prefetch(buf_);
        __builtin_prefetch(static_cast<const char*>(buf_) + 64);
    }

private:
    friend class RecordRef;
    friend class RecordMover;

    // buf_: n_ ends (endBytes_ each), padding to the character size, then the
    // characters of all values (one byte each, or UTF-16 when wide_).
    void* buf_ = nullptr;
    quint32 n_ = 0;
    // The RecordRefs that hold this record; it is not a value, so neither
    // copies nor moves take it along.
    std::atomic<quint32> refs_{0};
    bool selected = false;
    bool pooled_ = false; // buf_ lies in a bulk block, not on the heap
    bool wide_ = false;
    quint8 endBytes_ = 1;
    // Bytes free at the buffer's end, which a value removed or shortened in
    // place left there (counted up to 65535): putting such a value back, as
    // undoing does, fits in place again instead of taking a new buffer.
    quint16 spare_ = 0;

    quint32 endAt(qint64 k) const {
        const uchar* b = static_cast<const uchar*>(buf_);
        switch (endBytes_) {
        case 1:
            return b[k];
        case 2:
            return reinterpret_cast<const quint16*>(b)[k];
        default:
            return reinterpret_cast<const quint32*>(b)[k];
        }
    }
    void setEnd(qint64 k, quint32 v);
    size_t charBytes() const { return wide_ ? 2 : 1; }
    size_t textOffset() const {
        const size_t ends = size_t(n_) * endBytes_;
        return wide_ ? (ends + 1) & ~size_t(1) : ends;
    }
    char* text() { return static_cast<char*>(buf_) + textOffset(); }
    const char* text() const { return static_cast<const char*>(buf_) + textOffset(); }
    quint32 totalChars() const { return n_ ? endAt(n_ - 1) : 0; }
    size_t bufferBytes() const { return textOffset() + size_t(totalChars()) * charBytes(); }
    // Whether v lies in this record's own buffer (a rebuild must copy it first).
    bool holds(ValueView v) const;
    // The buffer's size: what the values take and the room after them.
    size_t capacity() const { return buf_ ? bufferBytes() + spare_ : 0; }
    void keepRoom(size_t capacity);
    // Whether the ends, as wide as they are, can count up to total characters.
    bool endsReach(quint64 total) const {
        return endBytes_ == 4 || total < (quint64(1) << (8 * endBytes_));
    }

    // Replaces the buffer by one for n values holding chars characters, one
    // byte each unless wide.
    void adopt(qint64 n, qint64 chars, bool wide, bool bulk = false);
    static void release(void* buf, bool pooled);
    void fillFromLine(QStringView line, QStringView separator, qint64 minCount, bool bulk);
    template <class Char>
    void fillFromCuts(const Char* line, qsizetype lineSize, const qsizetype* cuts,
                      qsizetype cutCount, qsizetype sepSize, qint64 minCount, bool bulk);
    // Rebuilds from count pieces given by piece(k) for k = 1..count.
    template <class Piece> void rebuild(qint64 count, Piece&& piece);
};

// A record shared by reference: the database, views and dialogs may hold one.
// It lives as long as a RecordRef holds it. Smaller than a std::shared_ptr and
// its control block, which a million records feel: one pointer, and the count
// inside the record.
class RecordRef {
public:
    RecordRef() = default;
    RecordRef(std::nullptr_t) {}
    RecordRef(const RecordRef& other) noexcept : p_(other.p_) { retain(); }
    RecordRef(RecordRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    RecordRef& operator=(const RecordRef& other) noexcept {
        RecordRef copy(other);
        std::swap(p_, copy.p_);
        return *this;
    }
    RecordRef& operator=(RecordRef&& other) noexcept {
        RecordRef taken(std::move(other));
        std::swap(p_, taken.p_);
        return *this;
    }
    ~RecordRef() { drop(); }

    Record* get() const { return p_; }
    Record& operator*() const { return *p_; }
    Record* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RecordRef().swap(*this); }
    void swap(RecordRef& other) noexcept { std::swap(p_, other.p_); }
    friend bool operator==(const RecordRef& a, const RecordRef& b) { return a.p_ == b.p_; }

private:
    friend RecordRef newRecord();
    friend class RecordMover;
    explicit RecordRef(Record* adopted) : p_(adopted) { retain(); }
    void retain() {
        if (p_) p_->refs_.fetch_add(1, std::memory_order_relaxed);
    }
    void drop();

    Record* p_ = nullptr;
};

// A new empty record. Records made one after another lie together in large
// blocks, which opening a document of many records needs far fewer page
// faults and allocations for; a block is given back when its last record goes.
RecordRef newRecord();
// A new record holding the values, or a copy of other's values and highlight.
RecordRef newRecord(const QStringList& values);
RecordRef newRecord(const Record& other);

// Record j of records[1..n] (element 0 is unused) moves to position to[j - 1];
// `to` lists each of 1..n once. The records' values are laid out anew in
// their new order, and each position keeps its record object, which takes
// the values and highlight of the record moving there: a pass in the new
// order then reads memory as it reads a document just opened, and moving
// back gives every position its object back. A record that a RecordRef other
// than the list's holds moves as it is, object and all (the object of the
// position it takes goes to one such a record left). The old memory is given
// back as the new is taken. A record must not be in the list twice.
void moveRecords(std::vector<RecordRef>& records, const std::vector<quint32>& to);
