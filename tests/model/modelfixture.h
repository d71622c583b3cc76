#pragma once

#include "model/zelvobase.h"
#include "tests/support/fakeui.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace modeltest {

// Pins a locale for one test and restores the previous default afterwards.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

inline ZelvobaseRef makeDb(std::initializer_list<std::pair<const char*, qint64>> fields) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    for (const auto& f : fields) db->addfield(0, QString::fromUtf8(f.first), f.second, false);
    return db;
}

// Adds a record with the given values, joined by Tab.
inline void add(Zelvobase& db, const QStringList& values) {
    db.makeRecord(values.join(QLatin1Char('\t')), QStringLiteral("\t"));
}

inline std::vector<qint64> shown(const Zelvobase& db) { return {db.sel.begin(), db.sel.end()}; }

// Value f of the records in shown order.
inline QStringList shownValues(const Zelvobase& db, qint64 f) {
    QStringList out;
    for (qint64 s : db.sel)
        out << db.record[s]->valueString(f);
    return out;
}

// Shows a random subset of the records in random order: each record with the
// chance (keep - 1) / keep. Returns the new shown set.
template <class Rng>
std::vector<qint64> showRandomSubset(Zelvobase& db, Rng& rnd, unsigned keep) {
    std::vector<qint64> s;
    for (qint64 i = 1; i <= db.record.count(); ++i)
        if (rnd() % keep) s.push_back(i);
    std::shuffle(s.begin(), s.end(), rnd);
    db.sel.clear();
    for (qint64 x : s) db.sel.append(x);
    return s;
}

// The shown set sorted by zd_sort, and the same shown set sorted by the
// pairwise bubblesort; the shown set ends as bubblesort left it.
inline std::pair<OneList<qint64>, OneList<qint64>> fastAndPairwise(Zelvobase& db) {
    const OneList<qint64> before = db.sel;
    db.zd_sort();
    const OneList<qint64> fast = db.sel;
    db.sel = before;
    db.bubblesort();
    return {fast, db.sel};
}

class ModelTest : public ::testing::Test {
protected:
    testsupport::FakeUi ui;
};

} // namespace modeltest
