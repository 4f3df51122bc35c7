// Where a file's head ends its last whole unit, for each encoding.
#include "jconvert/whole_units.h"

#include "jconvert/bulk.h"
#include "jconvert/bytes.h"
#include "jconvert/unicode_steps.h"

namespace jconvert_internal {

std::size_t WholeJisUnits(std::string_view text) {
    JisMode mode = JisMode::SingleByte;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (ByteAt(text, pos) == EscByte) {
            if (text.size() - pos < 3) break;
            const std::uint8_t selector = ByteAt(text, pos + 1);
            if (selector == '$') mode = JisMode::DoubleByte;
            if (selector == '(') mode = JisMode::SingleByte;
            pos += 3;
        } else if (mode == JisMode::DoubleByte) {
            if (text.size() - pos < 2) break;
            pos += 2;
        } else {
            ++pos;
        }
    }
    return pos;
}

std::size_t WholeEucUnits(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::uint8_t b = ByteAt(text, pos);
        const std::size_t length = b < 0x80 || b == 0x80 || b == 0xFF ? 1 : 2;
        if (text.size() - pos < length) break;
        pos += length;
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
