// Where a file's head ends its last whole unit, for each encoding.
#include "jconvert/whole_units.h"

#include "jconvert/bulk.h"
#include "jconvert/bytes.h"
#include "jconvert/unicode_steps.h"

namespace jconvert_internal {

std::size_t WholeJisUnits(std::string_view text) {
    constexpr JisKatakana Kana = JisKatakana::AsKatakana;
    JisMode mode = JisMode::SingleByte;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::uint8_t b = ByteAt(text, pos);
        const std::size_t left = text.size() - pos;
        if (b == EscByte) {
            if (left < 3) break;
            mode = EscapeMode<Kana>(ByteAt(text, pos + 1), ByteAt(text, pos + 2), mode);
            pos += 3;
        } else if (mode == JisMode::DoubleByte && !IsLineBreak(b)) {
            // Its partner decides whether it is a pair or a lead lost alone.
            if (left < 2) break;
            pos += IsLineBreak(ByteAt(text, pos + 1)) ? 1 : 2;
        } else {
            ReadShift<Kana>(b, mode);
            ++pos;
        }
    }
    return pos;
}

std::size_t WholeEucUnits(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::uint8_t b = ByteAt(text, pos);
        const std::size_t left = text.size() - pos;
        if (b < 0x80 || b == 0x80 || b == 0xFF) {
            ++pos;
            continue;
        }
        // A lead byte's next byte decides; after 0x8F, a row byte leaves it
        // to the third.
        if (left < 2) break;
        const std::uint8_t next = ByteAt(text, pos + 1);
        if (b == 0x8F && InRange(next, 0xA1, 0xFE)) {
            if (left < 3) break;
            if (InRange(ByteAt(text, pos + 2), 0xA1, 0xFE)) {
                pos += 3;
                continue;
            }
        }
        pos += b != 0x8E && IsLineBreak(next) ? 1 : 2;
    }
    return pos;
}

std::size_t WholeUnicodeUnits(std::string_view text, UnicodeForm form) {
    if (form == UnicodeForm::Utf8) {
        // A lead byte always starts a step, and a step that ran out of bytes
        // ends at the end: at most three bytes back.
        for (std::size_t pos = text.size() < 3 ? 0 : text.size() - 3; pos < text.size(); ++pos) {
            const Decoded read = Utf8Step(text, pos);
            if (InRange(ByteAt(text, pos), 0xC2, 0xF4) && read.malformed &&
                pos + read.length == text.size()) {
                return pos;
            }
        }
        return text.size();
    }
    std::size_t end = text.size() & ~std::size_t{1};
    if (end >= 2) {
        const bool bigEndian = form == UnicodeForm::Utf16Be;
        const char32_t last =
            bigEndian ? Utf16Unit<true>(text, end - 2) : Utf16Unit<false>(text, end - 2);
        if (InRange(last >> 8, 0xD8, 0xDB)) end -= 2;
    }
    return end;
}

} // namespace jconvert_internal
