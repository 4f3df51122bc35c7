// Byte access and output buffers shared by the jconvert sources.
#pragma once

#include "jconvert.h"

#include <cassert>
#include <cstdint>
#include <cstring>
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

// Output of one conversion: allocated once for the converter's worst case,
// written through an index, trimmed at the end.
class ByteWriter {
  public:
    // A bound beyond what a string can hold (only on 32-bit targets) makes the
    // resize throw length_error instead of wrapping to a short buffer.
    explicit ByteWriter(std::uint64_t worstCase)
        : out_(worstCase > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(worstCase), '\0') {}

    void Put(std::uint8_t b) {
        assert(len_ < out_.size());
        out_[len_++] = static_cast<char>(b);
    }
    void Put(BytePair pair) {
        Put(pair[0]);
        Put(pair[1]);
    }
    void Put(std::string_view bytes) {
        assert(bytes.size() <= out_.size() - len_);
        if (bytes.empty()) return;
        std::memcpy(out_.data() + len_, bytes.data(), bytes.size());
        len_ += bytes.size();
    }

    std::string Finish() {
        out_.resize(len_);
        return std::move(out_);
    }

  private:
    std::string out_;
    std::size_t len_ = 0;
};

} // namespace jconvert_internal
