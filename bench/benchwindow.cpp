#include "benchwindow.h"

#include "ui/docwindow/w_base.h"
#include "model/zelvobase.h"
#include "tools/sampledata.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <chrono>

namespace bench {

void showAll(Zelvobase& db) {
    db.sel.clear();
    db.sel.reserve(db.record.count());
    for (qint64 i = 1; i <= db.record.count(); ++i)
        db.sel.append(i);
}

void highlightEvery(Zelvobase& db, qint64 n) {
    for (qint64 i = 1; i <= db.record.count(); ++i) {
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
    const auto end = std::chrono::steady_clock::now();
    QCoreApplication::sendEvent(target, &up);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

WindowCache::WindowCache(std::function<void(w_Base&)> prepare)
    : prepare_(std::move(prepare)), windows_(new std::map<qint64, w_Base*>) {}

w_Base& WindowCache::operator()(qint64 records) {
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
