// Byte access, output buffers and the loop shared by the jconvert sources.
#pragma once

#include "jconvert/blocks.h"
#include "jconvert/jconvert.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

namespace jconvert_internal {

// The rules read the byte just past the end as 0. It is computed here and
// never loaded, so a view into the middle of a buffer reads only its own bytes.
inline std::uint8_t ByteAt(std::string_view text, std::size_t pos) {
    return pos < text.size() ? static_cast<std::uint8_t>(text[pos]) : 0;
}

inline bool InRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) {
    return b >= low && b <= high;
}

// A three-byte UTF-8 sequence's marks (1110xxxx 10xxxxxx 10xxxxxx), its lead in the low byte.
inline constexpr std::uint32_t Utf8ThreeByteMarks = 0x8080E0;

// Writes one conversion's output into a buffer sized for its worst case.
// The bulk paths store whole blocks through Room() and then keep only the
// bytes they mean.
class ByteWriter {
  public:
    // Room() may reach this far past the worst case, for a block store.
    static constexpr std::size_t Slack = 16;

    ByteWriter(char* data, std::size_t worstCase) : data_(data), worstCase_(worstCase) {}

    // Where the next k bytes go.
    char* Room([[maybe_unused]] std::size_t k) {
        assert(k <= worstCase_ + Slack - len_);
        return data_ + len_;
    }
    // Bytes that the output may still grow by.
    std::size_t Left() const { return worstCase_ - len_; }
    // Keeps k of the bytes just written through Room().
    void Advance(std::size_t k) {
        assert(len_ + k <= worstCase_);
        len_ += k;
    }
    // Bytes written so far.
    std::size_t Length() const { return len_; }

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

  private:
    char* data_;
    std::size_t worstCase_;
    std::size_t len_ = 0;
};

// An output of at most worstCase bytes, which fill(ByteWriter&) writes. The
// string is sized once and never filled first; it keeps exactly the bytes
// written, so a generous bound costs address space rather than memory. A
// bound beyond what a string can hold (only on 32-bit targets) makes the
// string throw length_error instead of wrapping to a short buffer.
template <typename Fill> std::string WriteOutput(std::uint64_t worstCase, Fill fill) {
    const std::size_t bound = worstCase > SIZE_MAX - ByteWriter::Slack
                                  ? SIZE_MAX - ByteWriter::Slack
                                  : static_cast<std::size_t>(worstCase);
    std::string out;
    out.resize_and_overwrite(bound + ByteWriter::Slack, [&](char* data, std::size_t) {
        ByteWriter writer(data, bound);
        fill(writer);
        return writer.Length();
    });
    return out;
}

// The loop of every conversion: a step takes one unit of text (a byte, a
// pair, a katakana, an escape sequence) and moves pos past it. With Fast
// set, the loop first hands whole blocks to bulk(src, len, dst, written),
// which returns how many bytes it took and sets how many it wrote, at most
// Growth for each byte it looked at, plus a block of stores beyond; a step
// is taken only where the bulk path stops. Without Fast this is the plain
// byte-by-byte reference that the fast form must match.
//
// Where the bulk path takes nothing, the steps go on for a block's length
// before it is tried again, so that text where it would stop every few
// bytes, such as runs of katakana, costs little more than the steps alone.
template <bool Fast, std::size_t Growth, typename Bulk, typename Step>
void RunSteps(std::string_view text, ByteWriter& out, Bulk bulk, Step step) {
    std::size_t pos = 0;
    std::size_t resume = 0;
    while (pos < text.size()) {
        if constexpr (Fast) {
            if (pos >= resume) {
                const std::size_t len = std::min(text.size() - pos, RunLimit);
                // What it writes is part of the output, so it fits in what is left.
                char* dst = out.Room(std::min(Growth * len, out.Left()) + BlockSize);
                std::size_t written = 0;
                const std::size_t taken = bulk(text.data() + pos, len, dst, written);
                out.Advance(written);
                pos += taken;
                if (taken > 0) continue;
                resume = pos + BlockSize;
            }
        }
        step(out, pos);
    }
}

} // namespace jconvert_internal
