#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

class Zelvobase;

// One record: one text value per field, in field order, and a highlight flag.
// Values are numbered from 1. They live in one buffer per record (the end of
// each value, then the characters of all of them), so a record costs one
// allocation whatever its number of fields, and an empty value four bytes.
// Changing a value rebuilds only this record's buffer.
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
    QStringView value(qint64 i) const {
        if (i < 1 || i > qint64(n_)) return QStringView(u"", 0);
        const quint32* ends = this->ends();
        const quint32 from = i == 1 ? 0 : ends[i - 2];
        return QStringView(text() + from, qsizetype(ends[i - 1] - from));
    }
    QString valueString(qint64 i) const { return value(i).toString(); }
    QStringList values() const;
    // Same values (the highlight is not compared).
    bool sameValues(const Record& other) const;

    // i >= 1; a record with fewer values gets "" up to value i.
    void setValue(qint64 i, QStringView v);
    // Inserts before value i; i is clamped to 1..count()+1.
    void insertValue(qint64 i, QStringView v);
    void appendValue(QStringView v) { insertValue(count() + 1, v); }
    // The same for a text (also a literal).
    void setValue(qint64 i, const QString& v) { setValue(i, QStringView(v)); }
    void insertValue(qint64 i, const QString& v) { insertValue(i, QStringView(v)); }
    void appendValue(const QString& v) { appendValue(QStringView(v)); }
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

    // A hint for scans over many records: the values will be read soon.
    void prefetch() const { __builtin_prefetch(buf_); }

private:
    // buf_: n_ end offsets (quint32), then the characters of all values.
    void* buf_ = nullptr;
    quint32 n_ = 0;
    bool selected = false;
    bool pooled_ = false; // buf_ lies in a bulk block, not on the heap
    // Bytes free at the buffer's end, which a value removed or shortened in
    // place left there (counted up to 65535): putting such a value back, as
    // undoing does, fits in place again instead of taking a new buffer.
    quint16 spare_ = 0;

    const quint32* ends() const { return static_cast<const quint32*>(buf_); }
    quint32* ends() { return static_cast<quint32*>(buf_); }
    const char16_t* text() const { return reinterpret_cast<const char16_t*>(ends() + n_); }
    char16_t* text() { return reinterpret_cast<char16_t*>(ends() + n_); }
    quint32 totalChars() const { return n_ ? ends()[n_ - 1] : 0; }
    void addSpare(size_t bytes);
    // Whether v lies in this record's own characters (a rebuild must copy it first).
    bool holds(QStringView v) const;

    // Replaces the buffer by one for n values holding chars characters.
    void adopt(qint64 n, qint64 chars, bool bulk = false);
    static void release(void* buf, bool pooled);
    void fillFromLine(QStringView line, QStringView separator, qint64 minCount, bool bulk);
    void fillFromCuts(QStringView line, const qsizetype* cuts, qsizetype cutCount,
                      qsizetype sepSize, qint64 minCount, bool bulk);
    // Rebuilds from count pieces given by piece(k) for k = 1..count.
    template <class Piece> void rebuild(qint64 count, Piece&& piece);
};

// Records are shared by reference: the database, views and dialogs may hold one.
using RecordRef = std::shared_ptr<Record>;

// A new empty record. Records made one after another lie together in large
// blocks, which opening a document of many records needs far fewer page
// faults and allocations for; a block is given back when its last record goes.
RecordRef newRecord();
