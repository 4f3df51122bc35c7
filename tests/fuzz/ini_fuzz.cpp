// Fuzz target: reading an ini value as a whole number, on any bytes, against
// the C library's strtoll, and on numbers written out with blanks and signs.
#include "ui/ui_logic.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// A whole number as strtoll reads one: after blanks (space, tab) are cut at
// both ends, an optional sign and decimal digits that fit 32 bits, and
// nothing else.
std::optional<std::int32_t> WholeNumber(std::string_view value) {
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    const std::string text(value.substr(first, value.find_last_not_of(" \t") + 1 - first));
    // strtoll would also pass over other white space, and "+-" is no sign.
    const std::size_t digits = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (text.size() == digits || !std::isdigit(static_cast<unsigned char>(text[digits])))
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || number < INT32_MIN || number > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const int withDefault = IniValueToInteger(value, 7);
    const std::optional<std::int32_t> expected = WholeNumber(value);
    Require(withDefault == expected.value_or(7), "a whole number, or else the default");
    if (!expected) Require(IniValueToInteger(value, -7) == -7, "the default given is returned");

    // Any 32-bit number, written with blanks around it and with a plus sign.
    if (size >= 4) {
        std::int32_t number = 0;
        std::memcpy(&number, data, sizeof number);
        const std::string text = std::to_string(number);
        Require(IniValueToInteger(text, 7) == number, "a number reads back");
        Require(IniValueToInteger(" \t" + text + "\t ", 7) == number, "blanks around it");
        if (number >= 0) Require(IniValueToInteger("+" + text, 7) == number, "a plus sign");
    }
    return 0;
}
