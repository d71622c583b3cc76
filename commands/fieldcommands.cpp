/*
 * Undoable commands that add, delete and move fields, rename a field or the database, and change a
 * field's type code or popup flag. Each command edits the Zelvobase lists held by the Document and
 * then notifies it of what changed. Commands that shift field numbers also run a LayoutRepair,
 * which renumbers the layouts' field objects and keeps what undo must restore. The public
 * functions return false for requests that would change nothing or name no field; otherwise they
 * return what Document::push returns. memory() gives each command's estimated size in bytes.
 */
#include "commands/fieldcommands.h"

#include "commands/commandinput.h"
#include "commands/packedvalues.h"
#include "layout/fieldrenumber.h"
#include "layout/layout.h"

#include <algorithm>

namespace fieldcommands {

void LayoutRepair::run(OneList<LayoutRef>& layouts, const FieldChange& change) {
    // Taken anew at every run: the window rebuilds the Standard layout
    // between steps, so what the last run saw is what undo must put back.
    touched_.clear();
    for (const LayoutRef& l : layouts) {
        if (!l) continue;
        // A Touched keeps a copy of the layout's object list from before the change; each Object
        // keeps one object's position and field numbers.
        Touched t{l, l->lo, {}};
        std::vector<Object> before;
        before.reserve(size_t(l->lo.count()));
        for (const LayoutObjectRef& o : l->lo) {
            if (!o) continue;
            const auto f = asFieldObject(o);
            // A non-field object keeps an empty list of field numbers.
            before.push_back({o, o->x, o->y, f ? f->fieldnr : OneList<qint64>()});
        }
        renumberFieldObjects(*l, change);
        l->update();
        for (Object& b : before) {
            const auto f = asFieldObject(b.object);
            // Only objects whose position or field numbers differ after renumbering and update are
            // kept for undo.
            if (b.object->x != b.x || b.object->y != b.y || (f && !(f->fieldnr == b.fieldnr)))
                t.altered.push_back(std::move(b));
        }
        // A layout is kept when any object was altered, or when the list itself changed, such as
        // by objects added or removed.
        if (!t.altered.empty() || !(l->lo == t.objects)) touched_.push_back(std::move(t));
    }
}

void LayoutRepair::undo() {
    for (Touched& t : touched_) {
        // The list is restored first. The kept objects are then reached through their stored
        // references and given back their old positions and field numbers.
        t.layout->lo = t.objects;
        for (const Object& b : t.altered) {
            b.object->x = b.x;
            b.object->y = b.y;
            if (const auto f = asFieldObject(b.object)) f->fieldnr = b.fieldnr;
        }
    }
}

qint64 LayoutRepair::memory() const {
    qint64 sum = 0;
    for (const Touched& t : touched_) {
        // Estimates 16 bytes per list entry and 8 per field number; a layout of 10 objects with
        // none altered counts sizeof(Touched) + 160.
        sum += qint64(sizeof(Touched)) + 16 * t.objects.count();
        for (const Object& b : t.altered)
            sum += qint64(sizeof(Object)) + 8 * b.fieldnr.count();
    }
    return sum;
}

namespace {

// A field's name, type code and popup flag. The type and flag lists may be
// shorter than the names in a damaged document; what they lack stays lacking.
struct Definition {
    QString name;
    qint64 type = 0;
    bool popup = false;
    bool hasType = false;
    bool hasPopup = false;

    // hasType and hasPopup record whether each shorter list reached k. remove and insert then
    // touch only the lists that held the entry, so removing and reinserting at the same k gives
    // back the same lists.
    static Definition of(const Zelvobase& db, qint64 k) {
        Definition d;
        d.name = db.fieldName[k];
        d.hasType = db.fieldType.inRange(k);
        d.hasPopup = db.fieldPop.inRange(k);
        if (d.hasType) d.type = db.fieldType[k];
        if (d.hasPopup) d.popup = db.fieldPop.raw()[size_t(k)];
        return d;
    }
    void remove(Zelvobase& db, qint64 k) const {
        db.fieldName.removeAt(k);
        if (hasType) db.fieldType.removeAt(k);
        if (hasPopup) db.fieldPop.removeAt(k);
    }
    void insert(Zelvobase& db, qint64 k) const {
        db.fieldName.insert(k, name);
        if (hasType) db.fieldType.insert(k, type);
        if (hasPopup) db.fieldPop.insert(k, popup);
    }
};

// The changes each structural command reports; the property setters report only Fields.
constexpr Document::Changes kFieldsAndValues =
    Document::Fields | Document::Records | Document::Layouts;

class AddField : public UndoCommand {
public:
    AddField(Document& doc, qint64 position) : doc_(doc) {
        const qint64 n = doc_.db().fieldName.count();
        // A position outside 1..n appends: with 4 fields, position 0 or 9 becomes position 5,
        // named "Field 5".
        append_ = position < 1 || position > n;
        position_ = append_ ? n + 1 : position;
        name_ = QStringLiteral("Field ") + QString::number(n + 1);
        setText(QStringLiteral("Add Field"));
    }
    void redo() override {
        doc_.db().addfield(append_ ? 0 : position_, name_, typeCodeOf(FieldType::Text), false);
        // Appended, it moves no field: the layouts stay as they are.
        if (!append_) repair_.run(doc_.layouts(), FieldChange::inserted(position_));
        doc_.notify(kFieldsAndValues);
    }
    void undo() override {
        Zelvobase& db = doc_.db();
        if (append_) {
            // addfield appended to each list, whatever its length.
            db.fieldName.truncate(db.fieldName.count() - 1);
            db.fieldType.truncate(db.fieldType.count() - 1);
            db.fieldPop.truncate(db.fieldPop.count() - 1);
        } else {
            Definition::of(db, position_).remove(db, position_);
        }
        // addfield gave a record short of values its empty value at its end.
        for (const RecordRef& r : db.record)
            if (r) r->removefield(append_ ? r->count() : std::min(position_, r->count()));
        if (!append_) repair_.undo();
        doc_.notify(kFieldsAndValues);
    }
    qint64 memory() const override { return qint64(sizeof(*this)) + repair_.memory(); }

private:
    Document& doc_;
    qint64 position_;
    bool append_;
    QString name_;
    LayoutRepair repair_;
};

// Keeps the field's values as one packed column.
class DeleteField : public UndoCommand {
public:
    DeleteField(Document& doc, qint64 field) : doc_(doc), field_(field) {
        setText(QStringLiteral("Delete Field"));
        // The values are read while the first run removes them; until then a
        // sample tells their size.
        const Zelvobase& db = doc_.db();
        // estimateChars counts its index from 0, so index i stands for record 1 + i.
        estimatedChars_ = PackedValues::estimateChars(db.record.count(), [&](qint64 i) {
            const RecordRef& r = db.record[1 + i];
            return r ? r->value(field_).size() : 0;
        });
    }
    void redo() override {
        Zelvobase& db = doc_.db();
        // Values are captured only on the first redo, and only when runsOnce() is false; later
        // redos just remove them again.
        const bool capture = !captured_ && !runsOnce();
        // The definition is read anew before each removal, so undo reinserts exactly what this run
        // removed.
        definition_ = Definition::of(db, field_);
        definition_.remove(db, field_);
        if (capture) values_.reserve(size_t(db.record.count()), size_t(estimatedChars_));
        for (qint64 i = 1; i <= db.record.count(); ++i) {
            Record* r = db.record[i].get();
            if (!r) continue;
            if (capture) {
                // A record with fewer values than field_ is listed by number in lacking_ and gets
                // no entry in values_. values_ thus holds one value per other record, in record
                // order.
                if (r->count() < field_)
                    lacking_.push_back(i);
                else
                    values_.append(r->value(field_));
            }
            r->removefield(field_);
        }
        captured_ = true;
        // Layouts are repaired after the records, each run taking afresh what undo must restore.
        repair_.run(doc_.layouts(), FieldChange::deleted(field_));
        doc_.notify(kFieldsAndValues);
    }
    void undo() override {
        Zelvobase& db = doc_.db();
        definition_.insert(db, field_);
        size_t next = 0, lacking = 0;
        const qint64 count = db.record.count();
        for (qint64 i = 1; i <= count; ++i) {
            // The values are read first thing: asked for ahead, they are there.
            if (i + 8 <= count)
                if (const Record* ahead = db.record[i + 8].get()) ahead->prefetch();
            Record* r = db.record[i].get();
            if (!r) continue;
            // lacking_ was filled in record order, so one cursor walks it in step with the
            // records. With lacking_ = {3}, records 1 and 2 take values 0 and 1, record 3 is
            // skipped, and record 4 takes value 2.
            if (lacking < lacking_.size() && lacking_[lacking] == i)
                ++lacking;
            else
                r->insertValue(field_, values_.at(next++));
        }
        repair_.undo();
        doc_.notify(kFieldsAndValues);
    }
    qint64 memory() const override {
        // Before capture, 2 bytes per estimated character plus 4 per record stand in for the
        // column.
        const qint64 column = captured_ ? values_.memory() + 8 * qint64(lacking_.size())
                                        : 2 * estimatedChars_ + 4 * doc_.db().record.count();
        return qint64(sizeof(*this)) + column + 2 * definition_.name.size() + repair_.memory();
    }

private:
    Document& doc_;
    qint64 field_;
    Definition definition_;
    PackedValues values_;
    std::vector<qint64> lacking_; // records that had no value for the field
    bool captured_ = false;
    qint64 estimatedChars_ = 0; // of the values, before the first run reads them
    LayoutRepair repair_;
};

class MoveField : public UndoCommand {
public:
    MoveField(Document& doc, qint64 from, qint64 to) : doc_(doc), from_(from), to_(to) {
        setText(QStringLiteral("Move Field"));
    }
    void redo() override {
        doc_.db().movefield(from_, to_);
        repair_.run(doc_.layouts(), FieldChange::moved(from_, to_));
        doc_.notify(kFieldsAndValues);
    }
    void undo() override {
        // Moving back is the exact inverse, also for records short of values.
        doc_.db().movefield(to_, from_);
        repair_.undo();
        doc_.notify(kFieldsAndValues);
    }
    qint64 memory() const override { return qint64(sizeof(*this)) + repair_.memory(); }

private:
    Document& doc_;
    qint64 from_, to_;
    LayoutRepair repair_;
};

// Ids rise by one from the first; QUndoStack merges only adjacent commands with equal ids.
enum MergeId { RenameFieldId = 0x4601, FieldTypeId, FieldPopupId, RenameDatabaseId };

// One of a field's name, type code or popup flag; consecutive changes of the
// same field's same property merge into one step.
template <class T> class SetFieldProperty : public UndoCommand {
public:
    SetFieldProperty(Document& doc, OneList<T> Zelvobase::*list, qint64 field, T value,
                     const QString& text, MergeId id)
        : doc_(doc), list_(list), field_(field), old_((doc.db().*list)[field]),
          new_(std::move(value)), id_(id) {
        setText(text);
    }
    void redo() override { set(new_); }
    void undo() override { set(old_); }
    int id() const override { return id_; }
    bool mergeWith(const QUndoCommand* other) override {
        // Each id is used with one T only, so a command with the same id has the same type.
        const auto* o = static_cast<const SetFieldProperty*>(other);
        // A change to another field stays a separate step.
        if (o->field_ != field_) return false;
        new_ = o->new_;
        // When the merged value returns to the original, the command becomes obsolete and
        // QUndoStack drops it.
        setObsolete(new_ == old_);
        return true;
    }
    qint64 memory() const override { return qint64(sizeof(*this)) + extra(old_) + extra(new_); }

private:
    void set(const T& value) {
        (doc_.db().*list_)[field_] = value;
        doc_.notify(Document::Fields);
    }
    // A QString counts 2 bytes per UTF-16 unit; values of any other T count nothing beyond the
    // object itself.
    static qint64 extra(const QString& s) { return 2 * s.size(); }
    template <class U> static qint64 extra(const U&) { return 0; }

    Document& doc_;
    OneList<T> Zelvobase::*list_;
    qint64 field_;
    T old_, new_;
    MergeId id_;
};

class RenameDatabase : public UndoCommand {
public:
    RenameDatabase(Document& doc, const QString& name)
        : doc_(doc), old_(doc.db().dbname), new_(name) {
        setText(QStringLiteral("Rename Database"));
    }
    void redo() override { doc_.setDatabaseName(new_); }
    void undo() override { doc_.setDatabaseName(old_); }
    int id() const override { return RenameDatabaseId; }
    bool mergeWith(const QUndoCommand* other) override {
        // Every later rename merges, so consecutive renames undo as one step.
        new_ = static_cast<const RenameDatabase*>(other)->new_;
        setObsolete(new_ == old_);
        return true;
    }
    qint64 memory() const override {
        return qint64(sizeof(*this)) + 2 * (old_.size() + new_.size());
    }

private:
    Document& doc_;
    QString old_, new_;
};

} // namespace

bool addField(Document& doc, qint64 position) {
    // The position is not checked: AddField appends for any position outside the existing fields.
    return doc.push(std::make_unique<AddField>(doc, position));
}

bool deleteField(Document& doc, qint64 field) {
    if (!doc.db().fieldName.inRange(field)) return false;
    return doc.push(std::make_unique<DeleteField>(doc, field));
}

bool moveField(Document& doc, qint64 from, qint64 to) {
    const Zelvobase& db = doc.db();
    // A move onto its own position would change nothing, so it is refused.
    if (from == to || !db.fieldName.inRange(from) || !db.fieldName.inRange(to)) return false;
    return doc.push(std::make_unique<MoveField>(doc, from, to));
}

bool renameField(Document& doc, qint64 field, const QString& name) {
    const Zelvobase& db = doc.db();
    // The cleaned name is what is compared and stored, so a name that cleans to the current one
    // adds no step.
    const QString clean = commandinput::fieldNameText(name);
    if (!db.fieldName.inRange(field) || db.fieldName[field] == clean) return false;
    return doc.push(std::make_unique<SetFieldProperty<QString>>(
        doc, &Zelvobase::fieldName, field, clean, QStringLiteral("Rename Field"), RenameFieldId));
}

bool renameDatabase(Document& doc, const QString& name) {
    const QString clean = commandinput::fieldNameText(name);
    if (doc.db().dbname == clean) return false;
    return doc.push(std::make_unique<RenameDatabase>(doc, clean));
}

bool setFieldType(Document& doc, qint64 field, qint64 type) {
    const Zelvobase& db = doc.db();
    if (!db.fieldType.inRange(field) || db.fieldType[field] == type) return false;
    return doc.push(std::make_unique<SetFieldProperty<qint64>>(
        doc, &Zelvobase::fieldType, field, type, QStringLiteral("Change Field Type"), FieldTypeId));
}

bool setFieldPopup(Document& doc, qint64 field, bool popup) {
    const Zelvobase& db = doc.db();
    if (!db.fieldPop.inRange(field) || db.fieldPop.raw()[size_t(field)] == popup) return false;
    return doc.push(std::make_unique<SetFieldProperty<bool>>(
        doc, &Zelvobase::fieldPop, field, popup, QStringLiteral("Display as Popup"), FieldPopupId));
}

} // namespace fieldcommands
