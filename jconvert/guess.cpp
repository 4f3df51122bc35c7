#include "jconvert/guess.h"

#include "jconvert/blocks.h"
#include "jconvert/bytes.h"
#include "jconvert/reference.h"
#include "jconvert/tables.h"
#include "jconvert/unicode.h"
#include "jconvert/unicode_steps.h"

#include <optional>

using jconvert_internal::ByteAt;
using jconvert_internal::Cp932DecodeUtf8;
using jconvert_internal::Cp932EncodeBlockOf;
using jconvert_internal::Cp932EncodeBlocks;
using jconvert_internal::InRange;
using jconvert_internal::Jis0212Decode;
using jconvert_internal::SevenBitPrefix;
using jconvert_internal::Utf16Unit;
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

int SjisPointer(std::uint8_t lead, std::uint8_t trail) {
    return (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + trail - (trail < 0x7F ? 0x40 : 0x41);
}

// Shift_JIS that reads as text: 7-bit bytes, half-width katakana A1-DF, and
// pairs of a lead 81-9F or E0-FC with a trail 40-7E or 80-FC that code page
// 932 holds as a character, its user-defined area (F0-F9, private use)
// excepted, which text files do not use.
bool ReadsAsShiftJis(std::string_view bytes) {
    constexpr int UserDefinedFirst = 8836, UserDefinedLast = 10715; // F040-F9FC
    std::size_t afterPair = std::string_view::npos;                 // where the last pair ended
    for (std::size_t pos = NextHighByte(bytes, 0); pos < bytes.size();
         pos = NextHighByte(bytes, pos)) {
        const std::uint8_t b = ByteAt(bytes, pos);
        if (InRange(b, 0xA1, 0xDF)) {
            // A small kana (ｧ-ｯ) or ｰ leans on a kana before it, never on
            // a kanji or another pair.
            if (InRange(b, 0xA7, 0xB0) && pos == afterPair) return false;
            ++pos;
            continue;
        }
        // Past the end the trail reads as 0, which is no trail.
        const std::uint8_t trail = ByteAt(bytes, pos + 1);
        if (!InRange(b, 0x81, 0x9F) && !InRange(b, 0xE0, 0xFC)) return false;
        if (!InRange(trail, 0x40, 0x7E) && !InRange(trail, 0x80, 0xFC)) return false;
        const int pointer = SjisPointer(b, trail);
        if (Cp932DecodeUtf8[pointer] == 0) return false;
        if (pointer >= UserDefinedFirst && pointer <= UserDefinedLast) return false;
        pos += 2;
        afterPair = pos;
    }
    return true;
}

// EUC-JP that reads as text, as the WHATWG decoder reads it: 7-bit bytes,
// pairs of A1-FE that JIS X 0208 holds, a katakana A1-DF after 8E, and after
// 8F a pair that JIS X 0212 holds.
bool ReadsAsEucJp(std::string_view bytes) {
    const auto pointer = [bytes](std::size_t at) {
        const std::uint8_t row = ByteAt(bytes, at), cell = ByteAt(bytes, at + 1);
        return InRange(row, 0xA1, 0xFE) && InRange(cell, 0xA1, 0xFE)
                   ? (row - 0xA1) * 94 + cell - 0xA1
                   : -1;
    };
    for (std::size_t pos = NextHighByte(bytes, 0); pos < bytes.size();
         pos = NextHighByte(bytes, pos)) {
        const std::uint8_t b = ByteAt(bytes, pos);
        if (b == 0x8E) {
            if (!InRange(ByteAt(bytes, pos + 1), 0xA1, 0xDF)) return false;
            pos += 2;
        } else if (b == 0x8F) {
            const int at = pointer(pos + 1);
            if (at < 0 || Jis0212Decode[at] == 0) return false;
            pos += 3;
        } else {
            const int at = pointer(pos);
            if (at < 0 || Cp932DecodeUtf8[at] == 0) return false;
            pos += 2;
        }
    }
    return true;
}

// Valid UTF-8 read as Japanese text: two-byte characters only from Latin-1,
// Greek and Cyrillic, the scripts that JIS X 0208 holds besides Japanese.
// Returns how many three-byte characters (kana, kanji, punctuation, full-
// and half-width forms) it holds, or 0 where it does not read so.
std::size_t JapaneseCharacters(std::string_view utf8) {
    std::size_t threeBytes = 0;
    for (std::size_t pos = NextHighByte(utf8, 0); pos < utf8.size();
         pos = NextHighByte(utf8, pos)) {
        const std::uint8_t b = ByteAt(utf8, pos);
        if (b >= 0xE0) {
            threeBytes += b < 0xF0;
            pos += b < 0xF0 ? 3 : 4;
            continue;
        }
        const unsigned codePoint = (b & 0x1Fu) << 6 | (ByteAt(utf8, pos + 1) & 0x3Fu);
        const bool greekOrCyrillic = codePoint >= 0x370 && codePoint <= 0x4FF;
        if (codePoint > 0xFF && !greekOrCyrillic) return 0;
        pos += 2;
    }
    return threeBytes;
}

// Valid UTF-8 that also reads as legacy text (every pair a character of
// Shift_JIS or of EUC-JP) stays legacy unless its UTF-8 reading is clearly
// better: Japanese, two or more three-byte characters, and nothing that code
// page 932 cannot hold. Legacy text is valid UTF-8 only by chance, most often
// when it is short: one or two characters in Shift_JIS read as one three-byte
// character and a letter at most (凜子 EA A3 8E 71 is "꣎q"), in EUC-JP as
// two-byte characters (的 C5 AA is "Ū"), and three in EUC-JP give characters
// that Japanese text does not hold (爛れた: Devanagari and Hangul). Japanese
// UTF-8 seldom reads as legacy text at all: continuation bytes below A1
// break EUC-JP's pairs, 80 and A0 are no Shift_JIS bytes, and most kana read
// as pairs that are no character. What is given up: a UTF-8 text of a single
// three-byte character that also reads as Shift_JIS, such as "ヽ" alone (繝ｽ).
// tools/guess-corpus measures all this, exhaustively on the short texts.
bool PassesGuard(std::string_view utf8) {
    if (!ReadsAsShiftJis(utf8) && !ReadsAsEucJp(utf8)) return true;
    return JapaneseCharacters(utf8) >= 2 && UnicodeToSjisLostCount(utf8, UnicodeForm::Utf8) == 0;
}

// How a UTF-16 reading of a file reads: as text or not (a lone surrogate, a
// control character but tab, CR and LF, U+0000 included, U+FFFE or U+FFFF,
// an odd last byte); how many of its characters code page 932 cannot hold;
// and how many are below U+0100 (7-bit text and line breaks, the zero their
// high byte).
struct Utf16Reading {
    bool text = true;
    std::size_t characters = 0, foreign = 0, narrow = 0;
};

template <bool BigEndian> Utf16Reading ReadUtf16(std::string_view bytes) {
    Utf16Reading reading;
    reading.text = bytes.size() % 2 == 0;
    for (std::size_t pos = 0; reading.text && pos < bytes.size(); pos += 2) {
        const char32_t unit = Utf16Unit<BigEndian>(bytes, pos);
        ++reading.characters;
        if (InRange(unit >> 8, 0xD8, 0xDB) && bytes.size() - pos >= 4 &&
            InRange(Utf16Unit<BigEndian>(bytes, pos + 2) >> 8, 0xDC, 0xDF)) {
            ++reading.foreign; // past the BMP: an emoji, say
            pos += 2;
            continue;
        }
        const bool control = unit < 0x20 ? unit != '\t' && unit != '\r' && unit != '\n'
                                         : unit >= 0x7F && unit <= 0x9F;
        reading.text = !control && !InRange(unit >> 8, 0xD8, 0xDF) && unit < 0xFFFE;
        reading.foreign +=
            unit >= 0x80 && Cp932EncodeBlocks[Cp932EncodeBlockOf[unit >> 8]][unit & 0xFF] == 0;
        reading.narrow += unit < 0x100;
    }
    return reading;
}

// UTF-16 without a byte order mark, for a file with zero bytes: an order
// whose reading is text that code page 932 mostly holds (at most one
// character in eight foreign to it). Any text with a zero byte and an even
// length reads as UTF-16 of some kind (ASCII "hello" and a zero is 敨汬o),
// but such a misreading is mostly characters that code page 932 does not
// hold, where Japanese in UTF-16 holds next to none. Where both orders
// qualify, the one that reads more zeros as the high byte of 7-bit text
// and line breaks, then the one with fewer foreign characters; a tie is
// little-endian, Windows' order.
std::optional<FileEncoding> Utf16WithoutMark(std::string_view bytes) {
    const Utf16Reading le = ReadUtf16<false>(bytes), be = ReadUtf16<true>(bytes);
    const auto qualifies = [](const Utf16Reading& r) {
        return r.text && 8 * r.foreign <= r.characters;
    };
    if (!qualifies(be)) {
        if (qualifies(le)) return FileEncoding::Utf16Le;
        return std::nullopt;
    }
    if (!qualifies(le)) return FileEncoding::Utf16Be;
    const bool bigEndian = be.narrow != le.narrow ? be.narrow > le.narrow : be.foreign < le.foreign;
    return bigEndian ? FileEncoding::Utf16Be : FileEncoding::Utf16Le;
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
    if (StartsWith(fileBytes, "\xFF\xFE"sv)) return {FileEncoding::Utf16Le, 2};
    if (StartsWith(fileBytes, "\xFE\xFF"sv)) return {FileEncoding::Utf16Be, 2};
    const std::size_t zero = fileBytes.find('\0');
    if (zero != std::string_view::npos) {
        if (const auto order = Utf16WithoutMark(fileBytes)) return {*order, 0};
    }
    // The rest is read, as the file step reads it, up to the first zero.
    const std::string_view text = fileBytes.substr(0, zero);
    bool multiByte = false;
    if (StartsWith(text, "\xEF\xBB\xBF"sv)) {
        // A mark is three bytes of text too (EUC-JP 鏤 and a katakana): it
        // counts only before valid UTF-8.
        if (IsStrictUtf8(text.substr(3), multiByte)) return {FileEncoding::Utf8, 3};
    }
    if (IsStrictUtf8(text, multiByte) && multiByte && PassesGuard(text)) {
        return {FileEncoding::Utf8, 0};
    }
    return {};
}
