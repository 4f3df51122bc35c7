/*
 * Makes room past len_ for at least k more bytes.
 */
#include "bytes.h"

namespace jconvert_internal {

void ByteWriter::Grow(std::size_t k) {
    const std::size_t reserved = out_.capacity();
    std::size_t size = len_ + (k > Slice ? k : Slice);
    // A full slice would force a reallocation although k still fits.
    if (size > reserved && len_ + k <= reserved) size = reserved;
    out_.resize(size);
}

} // namespace jconvert_internal
