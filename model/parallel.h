#pragma once
// Work over many records split into pieces that run on the machine's cores at
// once. Every user of it gives the same result whatever the number of pieces:
// each piece reads its own range and writes only its own output, and the
// outputs are joined in order. How many threads take part can be fixed (tests
// run with 1, 2 and 8).

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

namespace parallel {

// The threads a piece of work may use: what setThreads fixed, else the cores.
int threads();
// n >= 1 fixes the number of threads; 0 goes back to the machine's cores.
void setThreads(int n);

// The pieces for `count` items when a piece should hold at least `minimum`
// of them: 1 to threads().
int piecesFor(qint64 count, qint64 minimum);
// For tests: every caller's minimum becomes n (small data in many pieces);
// 0 goes back to what the callers ask.
void setPieceMinimum(qint64 n);
// The minimum a caller asks for, or the one fixed for tests.
qint64 pieceMinimum(qint64 wanted);

// The first item of piece p of `count` items split into `pieces`; piece p
// holds the items from first(p) to first(p + 1) - 1.
inline qint64 first(qint64 count, int pieces, int p) {
    return count / pieces * p + std::min<qint64>(p, count % pieces);
}

// Runs body(p) for p = 0 .. pieces - 1 and returns when all have ended. This
// thread and worker threads take the pieces as they come free, so any piece
// may run on any of them; every piece of a run started from inside a piece
// on a worker runs there.
void run(int pieces, const std::function<void(int)>& body);

namespace detail {

// The position i in a such that the first k items of the merge of a and b
// (an item of a before an equal one of b) are a[0, i) and b[0, k - i).
template <class T, class Less>
size_t corank(size_t k, const T* a, size_t na, const T* b, size_t nb, const Less& less) {
    size_t lo = k > nb ? k - nb : 0, hi = std::min(k, na);
    for (;;) {
        const size_t i = lo + (hi - lo) / 2, j = k - i;
        if (i > 0 && j < nb && less(b[j], a[i - 1]))
            hi = i - 1; // a[i - 1] comes after b[j]: fewer of a
        else if (j > 0 && i < na && !less(b[j - 1], a[i]))
            lo = i + 1; // a[i] comes before b[j - 1]: more of a
        else
            return i;
    }
}

} // namespace detail

// Sorts items in pieces on several threads: each piece sorted, then the
// sorted runs merged pairwise, every merge split over the threads. Items that
// compare equal may end in any order: with a total order (a position breaking
// ties) the result is the one order there is.
template <class T, class Less>
void sort(std::vector<T>& items, const Less& less, qint64 minimum = 16384) {
    const size_t n = items.size();
    const int pieces = piecesFor(qint64(n), minimum);
    if (pieces <= 1) {
        std::sort(items.begin(), items.end(), less);
        return;
    }
    std::vector<size_t> bounds;
    for (int p = 0; p <= pieces; ++p)
        bounds.push_back(size_t(first(qint64(n), pieces, p)));
    run(pieces, [&](int p) {
        std::sort(items.begin() + qsizetype(bounds[size_t(p)]),
                  items.begin() + qsizetype(bounds[size_t(p) + 1]), less);
    });
    std::vector<T> spare(n);
    T* from = items.data();
    T* to = spare.data();
    while (bounds.size() > 2) {
        const size_t runs = bounds.size() - 1;
        std::vector<size_t> next;
        // Each merge of two runs (or a run left over, copied) is split into
        // parts of about equal output.
        struct Part {
            size_t a, b, c; // the runs [a, b) and [b, c)
            size_t k0, k1;  // the output of this part: [a + k0, a + k1)
        };
        std::vector<Part> parts;
        const size_t perMerge = std::max<size_t>(1, size_t(pieces) / std::max<size_t>(1, runs / 2));
        for (size_t r = 0; r < runs; r += 2) {
            const size_t a = bounds[r], b = bounds[r + 1], c = r + 2 < bounds.size() ? bounds[r + 2] : b;
            next.push_back(a);
            for (size_t t = 0; t < perMerge; ++t)
                parts.push_back({a, b, c, (c - a) * t / perMerge, (c - a) * (t + 1) / perMerge});
        }
        next.push_back(n);
        run(int(parts.size()), [&](int q) {
            const Part& part = parts[size_t(q)];
            const T* x = from + part.a;
            const T* y = from + part.b;
            const size_t nx = part.b - part.a, ny = part.c - part.b;
            const size_t i0 = detail::corank(part.k0, x, nx, y, ny, less);
            const size_t i1 = detail::corank(part.k1, x, nx, y, ny, less);
            std::merge(x + i0, x + i1, y + (part.k0 - i0), y + (part.k1 - i1), to + part.a + part.k0,
                       less);
        });
        bounds = std::move(next);
        std::swap(from, to);
    }
    if (from != items.data()) items.swap(spare);
}

} // namespace parallel
