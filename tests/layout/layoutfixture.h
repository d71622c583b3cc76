#pragma once
// Small databases built member by member, so layout tests depend only on the
// database's data and not on its operations.

#include "layout/layout.h"
#include "model/zelvobase.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <numeric>

namespace layouttest {

// A database with the given field names and records (one list of values per
// record), every record shown in storage order.
inline ZelvobaseRef makeBase(const QStringList& names, const QList<QStringList>& rows = {}) {
    auto db = std::make_shared<Zelvobase>();
    db->fieldDelim = QStringLiteral("\t");
    db->recDelim = QString(QChar(0));
    for (const QString& n : names) {
        db->fieldName.append(n);
        db->fieldType.append(0);
        db->fieldPop.append(false);
    }
    for (const QStringList& values : rows) {
        auto r = newRecord();
        for (const QString& v : values)
            r->appendValue(v);
        db->record.append(r);
        db->sel.append(db->record.count());
    }
    return db;
}

inline OneList<qint64> ints(std::initializer_list<qint64> values) {
    OneList<qint64> out;
    for (qint64 v : values)
        out.append(v);
    return out;
}

inline QList<qint64> toList(const OneList<qint64>& l) {
    return QList<qint64>(l.begin(), l.end());
}

// Every order of the numbers 0 to n - 1.
inline QList<QList<int>> everyOrder(int n) {
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    QList<QList<int>> out;
    do
        out.append(order);
    while (std::next_permutation(order.begin(), order.end()));
    return out;
}

// A label 250 wide and 80 high: field 3 in a box of 100 x 20 at (1, 26), the
// text "Dear customer" at (50, 53) and a rule across at (0, 72), no two
// overlapping; placed in `order` (0 the field, 1 the text, 2 the rule).
inline std::shared_ptr<Layout> fieldTextAndRule(const ZelvobaseRef& db, const QList<int>& order) {
    auto l = std::make_shared<Layout>();
    l->initEmpty(db);
    l->width = 250;
    l->detailheight = 80;
    auto field = std::make_shared<FieldObject>();
    field->init(db, 3, 1, 26, 100);
    field->font = QStringLiteral("DejaVu Sans");
    auto text = std::make_shared<TextObject>();
    text->area = AreaDetail, text->x = 50, text->y = 53, text->w = 80, text->h = 18;
    text->font = QStringLiteral("DejaVu Sans"), text->size = 12;
    text->text = QStringLiteral("Dear customer");
    auto rule = std::make_shared<LayoutObject>();
    rule->area = AreaDetail, rule->x = 0, rule->y = 72, rule->w = 250, rule->h = 1;
    const LayoutObjectRef objects[] = {field, text, rule};
    for (int i : order)
        l->lo.append(objects[i]);
    return l;
}

} // namespace layouttest
