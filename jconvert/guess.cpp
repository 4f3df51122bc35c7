#include "jconvert/guess.h"

#include "jconvert/bytes.h"

using jconvert_internal::ByteAt;
using jconvert_internal::InRange;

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

// Placeholder guard: accepts every valid text.
bool PassesGuard(std::string_view) {
    return true;
}

} // namespace

bool IsStrictUtf8(std::string_view bytes, bool& multiByte) {
    multiByte = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::uint8_t b = ByteAt(bytes, pos);
        if (b < 0x80) {
            ++pos;
            continue;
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
