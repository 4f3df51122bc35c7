// Byte access and output buffers shared by the jconvert sources.
#pragma once

#include "jconvert.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace jconvert_internal {

// The rules read the byte just past the end as 0. It is computed here and
// never loaded, so a view into the middle of a buffer reads only its own bytes.
inline std::uint8_t ByteAt(std::string_view text, std::size_t pos) {
    return pos < text.size() ? static_cast<std::uint8_t>(text[pos]) : 0;
}

inline bool InRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) {
    return b >= low && b <= high;
}

// Output of one conversion, with room reserved once for the converter's
// worst case: appending never reallocates, and only the bytes written are
// touched, so a generous bound costs address space rather than memory.
class ByteWriter {
  public:
    // A bound beyond what a string can hold (only on 32-bit targets) makes
    // reserve throw length_error instead of wrapping to a short buffer.
    explicit ByteWriter(std::uint64_t worstCase)
        : worstCase_(worstCase > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(worstCase)) {
        out_.reserve(worstCase_);
    }

    void Put(std::uint8_t b) {
        assert(out_.size() < worstCase_);
        out_.push_back(static_cast<char>(b));
    }
    void Put(BytePair pair) {
        Put(pair[0]);
        Put(pair[1]);
    }
    void Put(std::string_view bytes) {
        assert(bytes.size() <= worstCase_ - out_.size());
        out_.append(bytes);
    }

    std::string Finish() { return std::move(out_); }

  private:
    std::size_t worstCase_;
    std::string out_;
};

} // namespace jconvert_internal
