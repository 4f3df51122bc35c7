#include "jconvert/guess.h"

#include "jconvert/blocks.h"
#include "jconvert/bytes.h"
#include "jconvert/reference.h"

using jconvert_internal::ByteAt;
using jconvert_internal::InRange;
using jconvert_internal::SevenBitPrefix;
using jconvert_internal::Utf8ThreeByteMarks;

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// The bytes of a sequence after its lead: the length it announces and the
// range its second byte must lie in, which rules out overlong forms,
// surrogates and code points past U+10FFFF.
struct Lead {
    std::size_t length;
    std::uint8_t low, high;
};

Lead LeadOf(std::uint8_t b) {
    if (InRange(b, 0xC2, 0xDF)) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (InRange(b, 0xE1, 0xEF)) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (InRange(b, 0xF1, 0xF3)) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Where the next byte of 0x80 or more stands, from pos on: the scans below
// pass over 7-bit text a block at a time.
std::size_t NextHighByte(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size() && ByteAt(bytes, pos) < 0x80) {
        const std::size_t run = SevenBitPrefix(bytes.data() + pos, bytes.size() - pos);
        pos += run > 0 ? run : 1;
    }
    return pos;
}

// Where a run of well-formed three-byte sequences from pos ends (kana and
// kanji come in such runs): one test for all three bytes of each. Overlong
// forms and surrogates end the run, for the byte-by-byte steps to judge.
std::size_t ThreeByteRunEnd(std::string_view bytes, std::size_t pos) {
    for (; bytes.size() - pos >= 3; pos += 3) {
        const std::uint8_t b0 = ByteAt(bytes, pos), b1 = ByteAt(bytes, pos + 1),
                           b2 = ByteAt(bytes, pos + 2);
        const std::uint32_t marks = (b0 & 0xF0u) | (b1 & 0xC0u) << 8 | (b2 & 0xC0u) << 16;
        const std::uint32_t top = (b0 & 0x0Fu) << 6 | (b1 & 0x3Fu); // the code point >> 6
        if (marks != Utf8ThreeByteMarks || top < 0x20 || (top >= 0x360 && top < 0x380)) break;
    }
    return pos;
}

// With Fast set, runs of 7-bit bytes are passed over a block at a time and
// runs of three-byte sequences a sequence at a time; without it, this is the
// byte-by-byte reference.
template <bool Fast> bool StrictUtf8(std::string_view bytes, bool& multiByte) {
    multiByte = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::uint8_t b = ByteAt(bytes, pos);
        if (b < 0x80) {
            if constexpr (Fast) {
                pos = NextHighByte(bytes, pos);
            } else {
                ++pos;
            }
            continue;
        }
        if constexpr (Fast) {
            const std::size_t runEnd = ThreeByteRunEnd(bytes, pos);
            if (runEnd != pos) {
                multiByte = true;
                pos = runEnd;
                continue;
            }
        }
        const Lead lead = LeadOf(b);
        if (lead.length == 0 || bytes.size() - pos < lead.length) return false;
        if (!InRange(ByteAt(bytes, pos + 1), lead.low, lead.high)) return false;
        for (std::size_t k = 2; k < lead.length; ++k) {
            if (!InRange(ByteAt(bytes, pos + k), 0x80, 0xBF)) return false;
        }
        multiByte = true;
        pos += lead.length;
    }
    return true;
}

// Shift_JIS as code page 932 writes it: 7-bit bytes, half-width katakana
// A1-DF, and pairs of a lead 81-9F or E0-FC with a trail 40-7E or 80-FC.
bool IsWellFormedShiftJis(std::string_view bytes) {
    for (std::size_t pos = NextHighByte(bytes, 0); pos < bytes.size();
         pos = NextHighByte(bytes, pos)) {
        const std::uint8_t b = ByteAt(bytes, pos);
        if (InRange(b, 0xA1, 0xDF)) {
            ++pos;
            continue;
        }
        // Past the end the trail reads as 0, which is no trail.
        const std::uint8_t trail = ByteAt(bytes, pos + 1);
        if (!InRange(b, 0x81, 0x9F) && !InRange(b, 0xE0, 0xFC)) return false;
        if (!InRange(trail, 0x40, 0x7E) && !InRange(trail, 0x80, 0xFC)) return false;
        pos += 2;
    }
    return true;
}

// EUC-JP: 7-bit bytes, pairs of A1-FE, a katakana A1-DF after 8E, and a
// pair of A1-FE after 8F (JIS X 0212).
bool IsWellFormedEucJp(std::string_view bytes) {
    for (std::size_t pos = NextHighByte(bytes, 0); pos < bytes.size();
         pos = NextHighByte(bytes, pos)) {
        const std::uint8_t b = ByteAt(bytes, pos);
        const bool threeBytes = b == 0x8F;
        const std::size_t pair = threeBytes ? pos + 1 : pos;
        if (b == 0x8E) {
            if (!InRange(ByteAt(bytes, pos + 1), 0xA1, 0xDF)) return false;
        } else if (!InRange(ByteAt(bytes, pair), 0xA1, 0xFE) ||
                   !InRange(ByteAt(bytes, pair + 1), 0xA1, 0xFE)) {
            return false;
        }
        pos += threeBytes ? 3 : 2;
    }
    return true;
}

// Valid UTF-8 read as Japanese text: at least one three-byte character
// (kana, kanji, punctuation, full- and half-width forms are all three bytes),
// and two-byte ones only from Latin-1, Greek and Cyrillic, the scripts that
// JIS X 0208 holds besides Japanese.
bool ReadsAsJapanese(std::string_view utf8) {
    bool threeBytes = false;
    for (std::size_t pos = NextHighByte(utf8, 0); pos < utf8.size();
         pos = NextHighByte(utf8, pos)) {
        const std::uint8_t b = ByteAt(utf8, pos);
        if (b >= 0xE0) {
            threeBytes = threeBytes || b < 0xF0;
            pos += b < 0xF0 ? 3 : 4;
            continue;
        }
        const unsigned codePoint = (b & 0x1Fu) << 6 | (ByteAt(utf8, pos + 1) & 0x3Fu);
        const bool greekOrCyrillic = codePoint >= 0x370 && codePoint <= 0x4FF;
        if (codePoint > 0xFF && !greekOrCyrillic) return false;
        pos += 2;
    }
    return threeBytes;
}

// A legacy text is valid UTF-8 only by chance: then it is short, it is still
// well-formed Shift_JIS or EUC-JP, and read as UTF-8 it gives two-byte
// characters that Japanese text never mixes (EUC-JP "表" is U+027D; Shift_JIS
// "ﾑでは、" gives Cyrillic, Latin Extended-A and a combining mark), now and
// then with a three-byte one among them (Shift_JIS "ょう" holds E5 82 A4,
// U+50A4). Japanese UTF-8 is three-byte characters, and seldom
// well-formed legacy text: continuation bytes below A1 break EUC-JP's pairs,
// and 80 and A0 are no Shift_JIS bytes. So UTF-8 wins when no legacy text has
// these bytes, or when they read as Japanese. Given up: UTF-8 of two-byte
// characters alone that is also well-formed legacy text, most often a single
// character such as "Ū" (C5 AA), whose bytes are EUC-JP "的" and two
// Shift_JIS katakana as well. scripts/guess-corpus.sh measures all this.
bool PassesGuard(std::string_view utf8) {
    if (!IsWellFormedShiftJis(utf8) && !IsWellFormedEucJp(utf8)) return true;
    return ReadsAsJapanese(utf8);
}

} // namespace

bool IsStrictUtf8(std::string_view bytes, bool& multiByte) {
    return StrictUtf8<true>(bytes, multiByte);
}

bool jconvert_reference::IsStrictUtf8(std::string_view bytes, bool& multiByte) {
    return StrictUtf8<false>(bytes, multiByte);
}

EncodingGuess GuessFileEncoding(std::string_view fileBytes) {
    using namespace std::string_view_literals;
    // UTF-32LE's mark begins with UTF-16LE's: the longer one is tested first.
    if (StartsWith(fileBytes, "\xFF\xFE\0\0"sv)) return {FileEncoding::Utf32Le, 4};
    if (StartsWith(fileBytes, "\0\0\xFE\xFF"sv)) return {FileEncoding::Utf32Be, 4};
    if (StartsWith(fileBytes, "\xEF\xBB\xBF"sv)) return {FileEncoding::Utf8, 3};
    if (StartsWith(fileBytes, "\xFF\xFE"sv)) return {FileEncoding::Utf16Le, 2};
    if (StartsWith(fileBytes, "\xFE\xFF"sv)) return {FileEncoding::Utf16Be, 2};
    bool multiByte = false;
    if (IsStrictUtf8(fileBytes, multiByte) && multiByte && PassesGuard(fileBytes)) {
        return {FileEncoding::Utf8, 0};
    }
    return {};
}
