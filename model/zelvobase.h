#pragma once

#include "model/fieldtype.h"
#include "model/onelist.h"
#include "model/record.h"
#include "model/recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

// The in-memory database of one open document.
class Zelvobase {
public:
    OneList<RecordRef> record;   // all records in storage order
    OneList<QString> fieldName;
    OneList<qint64> fieldType;   // the type codes, as the file stores them (FieldType)
    QString dbname;
    QString fieldDelim;
    QString recDelim;
    OneList<RecordNo> sel;       // the shown set, in display order: sel[ShownPos]
    OneList<bool> fieldPop;
    OneList<qint64> sortorder;   // three field numbers, 0 = no key
    bool sortAscending = false;

    void init();
    void addfield(qint64 position, const QString& name, qint64 typeCode, bool popup);
    void deletefield(qint64 i);
    void addRecord(RecordRef r);
    void makeRecord(const QString& line, const QString& separator);
    // The same for a line that is part of a larger text, without copying it.
    void makeRecord(QStringView line, QStringView separator);
    // The same for a line whose one-character separators are already known to
    // lie at cuts[0..cutCount), in ascending order.
    void makeRecord(QStringView line, const qsizetype* cuts, qsizetype cutCount);
    void deleteRecord(qint64 n);
    void zd_sort();
    // The order zd_sort gives, as the positions (from 0) of the shown set's
    // entries in it; the shown set and the current row stay as they are.
    std::vector<quint32> sortedPositions();
    void qsort(qint64 low, qint64 high);
    void zd_searchRecord(const Record& templ, qint64 mode);
    void bubblesort();
    qint64 zd_selected() const;
    QString recordToString(qint64 n) const;
    QString databaseToString() const;
    void stringToDatabase(const QString& text);
    void update(qint64 n);
    // The current row: the position in the shown set of the current record
    // (0 = none), which shownset::settleCurrent keeps up to date. Only the
    // hand-over to the record entry window puts a record number here, which
    // the window reads once as it opens.
    void CrSet(qint64 n);
    qint64 CrGet() const { return cr; }
    // The record the user last chose (clicked, edited, or a command made
    // current); it is the current record while it is shown and highlighted
    // (shownset::settleCurrent). Held, not pointed at, so that a sort of
    // every record moves it whole and it stays this record.
    const RecordRef& chosenRecord() const { return chosen_; }
    void setChosenRecord(RecordRef r) { chosen_ = std::move(r); }
    // Record `number` and `other` change places (an edit puts a copy in a
    // record's place); the highlight and the choice stay with the place.
    void exchangeRecord(qint64 number, RecordRef& other);
    // The type of field f; Text for a number that names no field.
    FieldType typeOf(qint64 f) const {
        return fieldType.inRange(f) ? fieldTypeOf(fieldType[f]) : FieldType::Text;
    }
    void swapfields(qint64 a, qint64 b);
    // Field `from` moves to position `to` with its values in one pass over the
    // records; the same as swapping neighbours from `from` to `to`.
    void movefield(qint64 from, qint64 to);
    void zd_filter(const QString& text);
    // zd_filter's work, looking only at the records of `within` when given
    // (the caller knows that no other record holds the text). Returns the
    // records found, which are the shown set now.
    RecordSet filterRecords(const QString& text, const RecordSet* within = nullptr);
    // The shown set becomes the records of `found`, which a filter of this
    // database found; every highlight is cleared, the current row set as
    // zd_filter sets it.
    void showRecords(const RecordSet& found);
    void zd_search(qint64 field1, const QString& operator1, const QString& value1,
                   const QString& joiner, qint64 field2, const QString& operator2,
                   const QString& value2);

    // A record taken out by deleteRecords: its number and its place in the
    // shown set before (0 when it was not shown).
    struct Removed {
        qint64 number;
        qint64 position;
        RecordRef record;
    };
    // Removes many records in one pass; the result equals calling deleteRecord
    // for each of them from the highest number down. removed, when given,
    // receives the records taken out, in ascending number.
    void deleteRecords(const QList<qint64>& numbers, std::vector<Removed>* removed = nullptr);

    // The records take the order `order` gives, which lists every record
    // number once: record i becomes the one that was record order[i - 1].
    // With back the reverse: record order[i - 1] becomes the one that is
    // record i now. Numbers held elsewhere (the shown set, the current row)
    // are left as they are. The records' memory is laid out anew in their
    // new order (moveRecords).
    void reorderRecords(const std::vector<quint32>& order, bool back = false);

private:
    friend class ZelvobaseOperation;

    qint64 cr = 0;
    RecordRef chosen_;
    // Messages that a loop over records or comparisons would repeat are shown
    // once per operation; an operation may call others (qsort calls itself).
    int operationDepth_ = 0;
    QStringList reported_;
    void reportOnce(const QString& text);
    // Clears the highlight of the records from..to (record numbers).
    void clearHighlights(qint64 from, qint64 to);
    // Reports an entry of the shown set that names no record.
    void checkShownSet();

    qint64 zd_compare(qint64 a, qint64 b);
    bool zd_compare2(qint64 typeCode, const QString& value, const QString& operand,
                     const QString& op);

public:
    // The field names in order, for a list or popup of the fields.
    QStringList fieldNames() const { return QStringList(fieldName.begin(), fieldName.end()); }
};

using ZelvobaseRef = std::shared_ptr<Zelvobase>;
