/*
 * Builds and drives the databases and document windows that the benchmarks measure. Helpers set a
 * Zelvobase's selection list and highlighting, time a key press sent straight to a widget, build a
 * database column by column from callbacks, and open a window on one. WindowCache keeps one window
 * per record count: it is built from a sample database on the first request, finished by the
 * prepare callback, and reused by every later request for that size.
 */
#include "benchwindow.h"

#include "ui/docwindow/w_base.h"
#include "model/zelvobase.h"
#include "tools/sampledata.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTabWidget>

#include <chrono>

namespace bench {

void showAll(Zelvobase& db) {
    db.sel.clear();
    db.sel.reserve(db.record.count());
    // Records are numbered from 1 to count, so sel becomes 1, 2, …, count; with no records it
    // stays empty.
    for (qint64 i = 1; i <= db.record.count(); ++i)
        db.sel.append(i);
}

void highlightEvery(Zelvobase& db, qint64 n) {
    for (qint64 i = 1; i <= db.record.count(); ++i) {
        // The n > 0 test keeps i % n from dividing by zero; with n = 3 and 7 records, records 3
        // and 6 are highlighted and the rest are cleared.
        if (n > 0 && i % n == 0)
            db.record[i]->doselect();
        else
            db.record[i]->dodeselect();
    }
}

double pressKey(QObject* target, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    const auto start = std::chrono::steady_clock::now();
    QCoreApplication::sendEvent(target, &down);
    // sendEvent delivers synchronously, so the span covers the whole handling of the press; the
    // release is sent after the end mark and is not timed.
    const auto end = std::chrono::steady_clock::now();
    QCoreApplication::sendEvent(target, &up);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::shared_ptr<Zelvobase> wideDatabase(qint64 fields, qint64 records,
                                        const std::function<WideField(qint64 f)>& field,
                                        const std::function<QString(qint64 r, qint64 f)>& value) {
    auto db = std::make_shared<Zelvobase>();
    db->init();
    for (qint64 f = 1; f <= fields; ++f) {
        const WideField made = field(f);
        // Position 0 appends, so fields take positions 1 to `fields` in the order field(f) is
        // called.
        db->addfield(0, made.name, typeCodeOf(made.type), made.popup);
    }
    for (qint64 r = 1; r <= records; ++r) {
        QStringList values;
        values.reserve(fields);
        for (qint64 f = 1; f <= fields; ++f)
            values << value(r, f);
        // Each record's values are joined with a tab, and the same tab is passed as the separator
        // makeRecord splits on.
        db->makeRecord(values.join(u'\t'), QStringLiteral("\t"));
    }
    return db;
}

w_Base* documentWindow(std::shared_ptr<Zelvobase> db, bool shown) {
    auto* w = new w_Base;
    // Closing the window does not delete it; the caller owns it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->document().setBase(std::move(db));
    w->resize(600, 440);
    if (shown) w->show();
    w->TabPanel1()->setCurrentIndex(0);
    w->initPage();
    return w;
}

WindowCache::WindowCache(std::function<void(w_Base&)> prepare)
    : prepare_(std::move(prepare)), windows_(new std::map<qint64, w_Base*>) {}

w_Base& WindowCache::operator()(qint64 records) {
    // operator[] inserts a null pointer for a size not seen before; the reference lets the test
    // below build the window once and store it in the map.
    w_Base*& w = (*windows_)[records];
    if (!w) {
        w = new w_Base;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->document().setBase(sampledata::makeDatabase(records));
        prepare_(*w);
    }
    return *w;
}

} // namespace bench
