#include "model/parallel.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <latch>
#include <vector>

namespace parallel {

namespace {

std::atomic<int> fixedThreads{0};
std::atomic<qint64> fixedMinimum{0};

// Set on the pool's threads while they run a piece.
thread_local bool inPiece = false;

QThreadPool& pool() {
    // Its own pool: nothing else queues work in front of a piece. Its threads
    // stay, so that a keystroke does not wait for threads to start.
    static QThreadPool* p = [] {
        auto* created = new QThreadPool;
        created->setExpiryTimeout(-1);
        created->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return created;
    }();
    return *p;
}

} // namespace

int threads() {
    const int fixed = fixedThreads.load(std::memory_order_relaxed);
    if (fixed > 0) return fixed;
    // The cores this process may run on, which a CPU affinity may make fewer
    // than the machine has.
    return std::clamp(QThread::idealThreadCount(), 1, 64);
}

void setThreads(int n) {
    fixedThreads.store(std::max(n, 0), std::memory_order_relaxed);
}

void setPieceMinimum(qint64 n) {
    fixedMinimum.store(std::max<qint64>(n, 0), std::memory_order_relaxed);
}

qint64 pieceMinimum(qint64 wanted) {
    const qint64 fixed = fixedMinimum.load(std::memory_order_relaxed);
    return fixed ? fixed : wanted;
}

int piecesFor(qint64 count, qint64 minimum) {
    minimum = pieceMinimum(minimum);
    const qint64 wanted = minimum > 0 ? count / minimum : count;
    return int(std::clamp<qint64>(wanted, 1, threads()));
}

void run(int pieces, const std::function<void(int)>& body) {
    if (pieces <= 1 || inPiece) {
        for (int p = 0; p < std::max(pieces, 1); ++p)
            body(p);
        return;
    }
    QThreadPool& workers = pool();
    if (workers.maxThreadCount() < pieces - 1) workers.setMaxThreadCount(pieces - 1);
    std::latch done(pieces - 1);
    std::vector<int> here;
    for (int p = 1; p < pieces; ++p) {
        const bool started = workers.tryStart([&body, &done, p] {
            inPiece = true;
            body(p);
            inPiece = false;
            done.count_down();
        });
        if (!started) here.push_back(p);
    }
    body(0);
    for (int p : here) {
        body(p);
        done.count_down();
    }
    done.wait();
}

} // namespace parallel
