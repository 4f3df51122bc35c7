// The steps shared by the Unicode converters: reading one character of UTF-8
// or UTF-16, writing one in UTF-8, and keeping the tally of lost characters.
#pragma once

#include "jconvert/bytes.h"
#include "jconvert/lead_byte.h"
#include "jconvert/tables.h"
#include "jconvert/unicode.h"

#include <cstdint>
#include <string_view>

namespace jconvert_internal {

// One character read: its code point, or a malformed part; length bytes.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
    bool malformed;
};

// Strict UTF-8, as the WHATWG decoder reads it: a malformed part is the
// longest start of a sequence that could still have been valid, or one byte.
inline Decoded Utf8Step(std::string_view text, std::size_t pos) {
    const std::uint8_t b = ByteAt(text, pos);
    if (b < 0x80) return {b, 1, false};
    std::size_t needed = 0;
    char32_t cp = 0;
    // The second byte's range rules out overlong forms, surrogates and code
    // points past U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;
    if (InRange(b, 0xC2, 0xDF)) {
        needed = 1;
        cp = b & 0x1F;
    } else if (InRange(b, 0xE0, 0xEF)) {
        needed = 2;
        cp = b & 0x0F;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (InRange(b, 0xF0, 0xF4)) {
        needed = 3;
        cp = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return {0, 1, true};
    }
    for (std::size_t k = 1; k <= needed; ++k) {
        const std::uint8_t next = ByteAt(text, pos + k);
        if (pos + k >= text.size() || !InRange(next, low, high)) return {0, k, true};
        low = 0x80;
        high = 0xBF;
        cp = cp << 6 | (next & 0x3F);
    }
    return {cp, needed + 1, false};
}

template <bool BigEndian> char32_t Utf16Unit(std::string_view text, std::size_t pos) {
    const char32_t first = ByteAt(text, pos), second = ByteAt(text, pos + 1);
    return BigEndian ? first << 8 | second : second << 8 | first;
}

// A lone surrogate is malformed, two bytes; an odd last byte, one.
template <bool BigEndian> Decoded Utf16Step(std::string_view text, std::size_t pos) {
    if (text.size() - pos < 2) return {0, 1, true};
    const char32_t unit = Utf16Unit<BigEndian>(text, pos);
    if (!InRange(unit >> 8, 0xD8, 0xDF)) return {unit, 2, false};
    if (unit <= 0xDBFF && text.size() - pos >= 4) {
        const char32_t low = Utf16Unit<BigEndian>(text, pos + 2);
        if (InRange(low >> 8, 0xDC, 0xDF)) {
            return {0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 4, false};
        }
    }
    return {0, 2, true};
}

inline void PutUtf8(ByteWriter& out, char32_t cp) {
    if (cp < 0x80) {
        out.Put(static_cast<std::uint8_t>(cp));
    } else if (cp < 0x800) {
        out.Put(static_cast<std::uint8_t>(0xC0 | cp >> 6));
        out.Put(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.Put(static_cast<std::uint8_t>(0xE0 | cp >> 12));
        out.Put(static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)));
        out.Put(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else {
        out.Put(static_cast<std::uint8_t>(0xF0 | cp >> 18));
        out.Put(static_cast<std::uint8_t>(0x80 | (cp >> 12 & 0x3F)));
        out.Put(static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)));
        out.Put(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    }
}

// The bytes of the character at pos of valid UTF-8.
inline std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const std::uint8_t b = ByteAt(text, pos);
    return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

constexpr std::string_view Utf8Replacement = "\xEF\xBF\xBD";

// The bytes of the character at pos of Shift_JIS text that the core wrote.
inline std::size_t SjisCharLength(std::string_view text, std::size_t pos) {
    return IsSjisLeadByte(ByteAt(text, pos)) ? 2 : 1;
}

// Counts the lost characters as a converter meets them, keeping where in its
// output the first one went; its line and column are counted only at the
// end, and only when something was lost, so the converters' loops pay
// nothing for them.
class LostTally {
  public:
    void Add(std::size_t outputAt, const Decoded& what) {
        if (count_++ > 0) return;
        firstAt_ = outputAt;
        first_ = what;
    }

    // charLength(output, pos): the bytes of the output's character at pos.
    template <typename CharLength>
    LostCharacters Report(std::string_view output, CharLength charLength) const {
        LostCharacters lost;
        lost.count = count_;
        if (count_ == 0) return lost;
        lost.firstMalformed = first_.malformed;
        lost.firstCodePoint = first_.malformed ? 0 : first_.codePoint;
        lost.firstLine = lost.firstColumn = 1;
        for (std::size_t pos = 0; pos < firstAt_;) {
            const char c = output[pos];
            if (c == '\r' || c == '\n') {
                ++lost.firstLine;
                lost.firstColumn = 1;
                pos += c == '\r' && pos + 1 < firstAt_ && output[pos + 1] == '\n' ? 2 : 1;
            } else {
                ++lost.firstColumn;
                pos += charLength(output, pos);
            }
        }
        return lost;
    }

  private:
    std::size_t count_ = 0;
    std::size_t firstAt_ = 0;
    Decoded first_{};
};

// The first Shift_JIS value (lead * 256 + trail) that range cannot hold:
// for JIS X 0208, lead bytes from 0xF0 on hold only the IBM extensions and
// the user-defined area.
inline std::uint32_t SjisLimit(SjisRange range) {
    return range == SjisRange::Jis0208 ? 0xF000 : 0x10000;
}

// Shift_JIS for a code point from 0x80 on, as code page 932 holds it: a
// byte below 0x100, else lead * 256 + trail; 0 when the range has no place
// for it.
inline std::uint32_t SjisOf(char32_t cp, SjisRange range) {
    if (cp > 0xFFFF) return 0;
    const std::uint32_t sjis = Cp932EncodeBlocks[Cp932EncodeBlockOf[cp >> 8]][cp & 0xFF];
    // The byte 0x80 would lead a pair on the way to JIS or EUC-JP.
    if (range == SjisRange::Jis0208 && sjis == 0x80) return 0;
    return sjis < SjisLimit(range) ? sjis : 0;
}

// Writes the character read in Shift_JIS, or the geta mark for one that
// the range cannot hold or that is malformed, counted in tally.
inline void PutSjis(ByteWriter& out, const Decoded& read, SjisRange range, LostTally& tally) {
    if (!read.malformed && read.codePoint < 0x80) {
        out.Put(static_cast<std::uint8_t>(read.codePoint));
        return;
    }
    const std::uint32_t sjis = read.malformed ? 0 : SjisOf(read.codePoint, range);
    if (sjis == 0) {
        tally.Add(out.Length(), read);
        out.Put(SjisGeta);
    } else if (sjis < 0x100) {
        out.Put(static_cast<std::uint8_t>(sjis));
    } else {
        out.Put(BytePair{static_cast<std::uint8_t>(sjis >> 8), static_cast<std::uint8_t>(sjis)});
    }
}

} // namespace jconvert_internal
