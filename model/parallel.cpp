#include "model/parallel.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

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
    // This thread and the workers take the pieces one after the other, so a
    // worker the system is slow to run leaves its pieces to the others
    // instead of holding everyone up. A worker that starts after the last
    // piece was taken finds nothing to do; it keeps the shared count alive
    // but never touches body.
    struct Shared {
        std::atomic<int> next{0};
        std::atomic<int> finished{0};
        int pieces = 0;
        const std::function<void(int)>* body = nullptr;
        void work() {
            for (int p; (p = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
                (*body)(p);
                if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == pieces) finished.notify_all();
            }
        }
    };
    const auto shared = std::make_shared<Shared>();
    shared->pieces = pieces;
    shared->body = &body;
    QThreadPool& workers = pool();
    if (workers.maxThreadCount() < pieces - 1) workers.setMaxThreadCount(pieces - 1);
    for (int w = 1; w < pieces; ++w) {
        const bool started = workers.tryStart([shared] {
            inPiece = true;
            shared->work();
            inPiece = false;
        });
        if (!started) break;
    }
    shared->work();
    for (int f = shared->finished.load(std::memory_order_acquire); f < pieces;
         f = shared->finished.load(std::memory_order_acquire))
        shared->finished.wait(f, std::memory_order_acquire);
}

} // namespace parallel
