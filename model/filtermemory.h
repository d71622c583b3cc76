#pragma once
// The live filter's memory of what the user types: the records each text
// found. A value that holds a text holds every start of it too (letters are
// compared one by one, letter case ignored), so a longer text looks only among
// the records its start found, and a shorter one (Backspace) finds its
// records kept. The owner clears the memory whenever values or fields change.

#include "model/recordset.h"
#include "model/zelvobase.h"

#include <QString>

#include <vector>

class FilterMemory {
public:
    // Shows what db.zd_filter(text) shows, using and keeping what earlier
    // texts found in db.
    void filter(Zelvobase& db, const QString& text);
    void clear();
    // What the kept results take, in bytes.
    qint64 memory() const;
    // The texts kept, shortest first.
    QStringList texts() const;

    // At most this many texts are kept.
    static constexpr size_t kMaxKept = 32;

private:
    struct Kept {
        QString text;
        RecordSet found;
    };
    // Texts of which each is a start of the next.
    std::vector<Kept> kept_;
    const Zelvobase* db_ = nullptr;
    qint64 records_ = 0;
    qint64 fields_ = 0;
};
