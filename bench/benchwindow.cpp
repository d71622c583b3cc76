#include "benchwindow.h"

#include "docwindow/w_base.h"
#include "tools/sampledata.h"

namespace bench {

WindowCache::WindowCache(std::function<void(w_Base&)> prepare)
    : prepare_(std::move(prepare)), windows_(new std::map<qint64, w_Base*>) {}

w_Base& WindowCache::operator()(qint64 records) {
    w_Base*& w = (*windows_)[records];
    if (!w) {
        w = new w_Base;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->base = sampledata::makeDatabase(records);
        prepare_(*w);
    }
    return *w;
}

} // namespace bench
