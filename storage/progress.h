#pragma once
// Progress of the long reads and writes. The readers and writers tell how far
// they have come once per block of bytes, never per value, so the report costs
// nothing measurable; the window side shows it, the batch command line passes none.

#include <QtGlobal>

#include <functional>

namespace storage {

// Called with `done` of `total` (bytes read, or records written). Returning
// false stops the work, which then has no effect: nothing is added to a
// database, and a file being written is not replaced.
using ProgressFn = std::function<bool(qint64 done, qint64 total)>;

// About how many bytes are read or written between two reports.
qsizetype blockBytes();

} // namespace storage

namespace storage::detail {
// For the tests: small blocks give many reports from little data. 0 restores
// the usual size.
void setBlockBytes(qsizetype bytes);
} // namespace storage::detail
