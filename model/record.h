#pragma once

#include "model/onelist.h"

#include <QString>
#include <memory>

class Zelvobase;

// One record: one text value per field, in field order, and a highlight flag.
class Record {
public:
    OneList<QString> content;

    Record() = default;
    explicit Record(OneList<QString>&& values) : content(std::move(values)) {}

    void removefield(qint64 i);
    void changefield(qint64, qint64) {}
    void init(const Zelvobase& database);
    void clone(const Record& other);
    void doselect() { selected = true; }
    void dodeselect() { selected = false; }
    bool sel() const { return selected; }

    // Value i, or "" where the record has none (never throws or reads past the end).
    const QString& value(qint64 i) const { return content.inRange(i) ? content[i] : none(); }

private:
    bool selected = false;
    static const QString& none();
};

// Records are shared by reference: the database, views and dialogs may hold one.
using RecordRef = std::shared_ptr<Record>;
