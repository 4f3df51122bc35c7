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

// Output of one conversion, sized once for the converter's worst case and
// left uninitialised: besides the string's terminator, only the bytes
// written are ever touched, so a generous bound costs address space rather
// than memory. The bulk paths store whole
// blocks through Room() and then keep only the bytes they mean.
class ByteWriter {
  public:
    // Room() may reach this far past the worst case, for a block store.
    static constexpr std::size_t Slack = 16;

    // A bound beyond what a string can hold (only on 32-bit targets) makes
    // the string throw length_error instead of wrapping to a short buffer.
    explicit ByteWriter(std::uint64_t worstCase)
        : worstCase_(worstCase > SIZE_MAX - Slack ? SIZE_MAX - Slack
                                                  : static_cast<std::size_t>(worstCase)) {
        out_.resize_and_overwrite(worstCase_ + Slack, [](char*, std::size_t size) { return size; });
    }

    // Where the next k bytes go.
    char* Room([[maybe_unused]] std::size_t k) {
        assert(k <= out_.size() - len_);
        return out_.data() + len_;
    }
    // Bytes written so far.
    std::size_t Size() const { return len_; }
    // Bytes that the output may still grow by.
    std::size_t Left() const { return worstCase_ - len_; }
    // Keeps k of the bytes just written through Room().
    void Advance(std::size_t k) {
        assert(len_ + k <= worstCase_);
        len_ += k;
    }

    void Put(std::uint8_t b) {
        *Room(1) = static_cast<char>(b);
        Advance(1);
    }
    void Put(BytePair pair) {
        Put(pair[0]);
        Put(pair[1]);
    }
    void Put(std::string_view bytes) {
        bytes.copy(Room(bytes.size()), bytes.size());
        Advance(bytes.size());
    }

    std::string Finish() {
        out_.resize(len_);
        return std::move(out_);
    }

  private:
    std::size_t worstCase_;
    std::size_t len_ = 0;
    std::string out_;
};

} // namespace jconvert_internal
