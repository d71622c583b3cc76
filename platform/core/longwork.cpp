/*
 * step reports how far work has come: before kShowAfterMs of Ui ticks it only answers true, then
 * creates the progress report once, updates its range and value, and answers false from the first
 * cancel on.
 */
#include "platform/core/longwork.h"

namespace platform {

LongWork::LongWork(const QString& title, const QString& label)
    : title_(title), label_(label), start_(ui().ticks()) {}

LongWork::~LongWork() = default;

bool LongWork::step(qint64 done, qint64 total) {
    if (canceled_) return false;
    if (!report_) {
        if (ui().ticks() - start_ < kShowAfterMs) return true;
        report_ = ui().progress(title_, QStringLiteral("Cancel"));
        report_->showAtOnce();
        report_->setLabel(label_);
    }
    report_->setRange(0, total);
    report_->setValue(done);
    canceled_ = report_->wasCanceled();
    return !canceled_;
}

} // namespace platform
