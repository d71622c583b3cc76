#include "model/record.h"

#include "model/zelvobase.h"

void Record::removefield(qint64 i) {
    if (content.inRange(i)) content.removeAt(i);
}

void Record::init(const Zelvobase& database) {
    content.raw().resize(content.raw().size() + size_t(database.fieldName.count()));
    selected = false;
}

void Record::clone(const Record& other) {
    content = other.content;
    selected = other.selected;
}

const QString& Record::none() {
    static const QString empty;
    return empty;
}
