#pragma once
// Work that is mostly quick but may take long (converting, importing, saving,
// exporting, opening a large file). Nothing is shown while it has run less
// than half a second by the Ui's clock, so short work never flashes a window
// and tests decide when the report appears; from then on the Ui's progress
// report shows how far it has come and lets the person stop it.

#include "platform/core/ui.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {

class LongWork {
public:
    static constexpr qint64 kShowAfterMs = 500;

    // title: the report's window title; label: the text above its bar.
    LongWork(const QString& title, const QString& label);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The work has come to `done` of `total`. False once the person asked to
    // stop; the work then ends and leaves nothing behind.
    bool step(qint64 done, qint64 total);
    bool canceled() const { return canceled_; }
    // step() in the form the storage core's readers and writers take.
    std::function<bool(qint64, qint64)> callback() {
        return [this](qint64 done, qint64 total) { return step(done, total); };
    }

private:
    QString title_;
    QString label_;
    qint64 start_;
    std::unique_ptr<Progress> report_;
    bool canceled_ = false;
};

} // namespace platform
