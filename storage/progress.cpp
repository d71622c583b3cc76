/*
 * Holds the one block size for progress reports: 64 KiB, unless the tests set another; zero or
 * less restores it.
 */
#include "storage/progress.h"

namespace storage {
namespace {

constexpr qsizetype kUsualBlockBytes = qsizetype(1) << 16;
qsizetype blockSize = kUsualBlockBytes;

} // namespace

qsizetype blockBytes() {
    return blockSize;
}

} // namespace storage

namespace storage::detail {

void setBlockBytes(qsizetype bytes) {
    blockSize = bytes > 0 ? bytes : kUsualBlockBytes;
}

} // namespace storage::detail
