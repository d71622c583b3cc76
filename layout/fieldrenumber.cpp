#include "layout/fieldrenumber.h"

#include "layout/layout.h"

// Move (a_ to b_) shifts the numbers between the two ends one place toward a_. For example,
// moved(2, 5) sends 2 to 5, sends 3, 4 and 5 to 2, 3 and 4, and leaves 1 and 6 alone. deleted(3)
// sends 3 to 0 and 4 to 3.
qint64 FieldChange::map(qint64 n) const {
    switch (kind_) {
    case Insert:
        return n >= a_ ? n + 1 : n;
    case Delete:
        if (n == a_) return 0;
        return n > a_ ? n - 1 : n;
    case Move:
        if (n == a_) return b_;
        if (a_ < b_ && n > a_ && n <= b_) return n - 1;
        if (a_ > b_ && n >= b_ && n < a_) return n + 1;
        return n;
    }
    return n;
}

void renumberFieldObjects(Layout& layout, const FieldChange& change) {
    // The index is not advanced after a removal, since the next object slides into place i; the
    // count is read again on every pass.
    qsizetype i = 1;
    while (i <= layout.lo.count()) {
        if (auto f = asFieldObject(layout.lo[i])) {
            OneList<qint64> kept;
            kept.reserve(f->fieldnr.count());
            // Numbers that name no field (below 1) are not ours to move.
            for (qint64 n : f->fieldnr) {
                const qint64 m = n >= 1 ? change.map(n) : n;
                if (m != 0 || n < 1) kept.append(m);
            }
            // This also removes an object that had no numbers to begin with.
            if (kept.isEmpty()) {
                layout.lo.removeAt(i);
                continue;
            }
            f->fieldnr = std::move(kept);
        }
        ++i;
    }
}
