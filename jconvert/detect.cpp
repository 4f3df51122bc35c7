// Encoding detection: one forward scan where the first deciding byte wins.
#include "jconvert/blocks.h"
#include "jconvert/bytes.h"
#include "jconvert/jconvert.h"
#include "jconvert/reference.h"

#include <algorithm>

using jconvert_internal::ByteAt;
using jconvert_internal::InRange;
using jconvert_internal::QuietPrefix;

namespace {

// The scan leaves the result as it is for a unit that decides nothing.
constexpr int Undecided = -1;

bool IsBinaryByte(std::uint8_t b) {
    return b <= 0x07 || b == 0xFF;
}

// After a lead 0xA1-0xDF and a byte 0xE0-0xEF the bytes are taken singly,
// from that second byte on, until one decides or a byte below 0x40 ends the
// run. Returns the result and sets pos to where the main scan goes on: past
// the byte that ended the run, which is never read as a lead byte.
int ScanRun(std::string_view s, std::size_t& pos) {
    int result = CodeEucOrSjis;
    std::size_t q = pos + 1;
    while (q < s.size() && ByteAt(s, q) >= 0x40 && result == CodeEucOrSjis) {
        const std::uint8_t b = ByteAt(s, q);
        if (InRange(b, 0x81, 0x8D) || InRange(b, 0x8F, 0x9C)) {
            result = CodeSjis;
        } else if (b == 0xFD || b == 0xFE) {
            result = CodeEuc;
        }
        ++q;
    }
    pos = q + 1;
    return result;
}

int ScanAfter8E(std::uint8_t d) {
    if (InRange(d, 0x40, 0x7E) || InRange(d, 0x80, 0xA0) || InRange(d, 0xE0, 0xFC)) return CodeSjis;
    if (InRange(d, 0xA1, 0xDF)) return CodeEucOrSjis;
    return Undecided;
}

int ScanAfterE0toEF(std::uint8_t d) {
    if (InRange(d, 0x40, 0x7E) || InRange(d, 0x80, 0xA0)) return CodeSjis;
    if (d == 0xFD || d == 0xFE) return CodeEuc;
    if (InRange(d, 0xA1, 0xFC)) return CodeEucOrSjis;
    return Undecided;
}

int ScanAfterA1toDF(std::uint8_t d) {
    if (InRange(d, 0xF0, 0xFE)) return CodeEuc;
    if (InRange(d, 0xA1, 0xDF)) return CodeEucOrSjis;
    if (d <= 0x9F) return CodeSjis;
    return Undecided;
}

// With Fast set, runs of bytes that decide nothing are passed over a block
// at a time; without it, this is the byte-by-byte reference.
template <bool Fast> int Detect(std::string_view s) {
    const std::size_t n = s.size();

    // The prescan never looks at the last byte.
    const std::size_t prescanEnd = std::min<std::size_t>(DetectScanLimit, n > 0 ? n - 1 : 0);
    for (std::size_t p = 0; p < prescanEnd; ++p) {
        if (IsBinaryByte(ByteAt(s, p))) return CodeBinary;
    }

    int result = CodeAscii;
    std::size_t p = 0;
    // A unit starts only before the last byte, so the byte after the lead is
    // always inside the text; only the third byte of an escape may be virtual.
    while ((result == CodeAscii || result == CodeEucOrSjis) && p + 1 < n) {
        const std::uint8_t c = ByteAt(s, p);
        if constexpr (Fast) {
            if (c >= 0x08 && c < 0x80 && c != 0x1B) {
                if (const std::size_t quiet = QuietPrefix(s.data() + p, n - p)) {
                    p += quiet;
                    continue;
                }
            }
        }
        const std::uint8_t d = ByteAt(s, p + 1);
        int decided = Undecided;
        std::size_t advance = 2;

        if (c == 0x1B) {
            if (d == 0x24) {
                const std::uint8_t e = ByteAt(s, p + 2);
                if (e == 0x42) decided = CodeJisNew;
                if (e == 0x40) decided = CodeJisOld;
                advance = 3;
            }
        } else if (IsBinaryByte(c)) {
            decided = CodeBinary;
            advance = 1;
        } else if (c < 0x80 || c == 0x80 || c == 0xA0) {
            advance = 1;
        } else if (c == 0x8E) {
            decided = ScanAfter8E(d);
        } else if (c <= 0x9F) {
            decided = CodeSjis;
            advance = 1;
        } else if (c <= 0xDF) {
            if (InRange(d, 0xE0, 0xEF)) {
                result = ScanRun(s, p);
                continue;
            }
            decided = ScanAfterA1toDF(d);
        } else if (c <= 0xEF) {
            decided = ScanAfterE0toEF(d);
        } else {
            decided = CodeEuc;
            advance = 1;
        }

        if (decided != Undecided) result = decided;
        p += advance;
    }
    return result;
}

} // namespace

int DetectCode(std::string_view text) {
    return Detect<true>(text);
}

int jconvert_reference::DetectCode(std::string_view text) {
    return Detect<false>(text);
}
