// Unicode and the core: UTF-8 and UTF-16 to Shift_JIS as Windows' code page
// 932 holds it, and the Japanese legacy encodings to UTF-8, each mapped as
// the WHATWG Encoding Standard maps them (scripts/gen-cp932-tables.py lists
// where, and why, the tables part from it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a conversion could not carry over. Each lost character (one that the
// target cannot hold, or a malformed sequence) stands in the output as one
// replacement character; the first one's place is counted in characters of
// the output, from 1, with a line ending at CR LF, a lone CR or a lone LF.
struct LostCharacters {
    std::size_t count = 0;
    char32_t firstCodePoint = 0; // when !firstMalformed
    bool firstMalformed = false;
    std::size_t firstLine = 0, firstColumn = 0;
};

enum class UnicodeForm { Utf8, Utf16Le, Utf16Be };

// What the Shift_JIS output may hold: all of code page 932, or only what
// JIS X 0208 pairs and 7-bit bytes can carry on to JIS and EUC-JP (no IBM
// extension, nothing from lead byte 0xF0 on, no byte 0x80).
enum class SjisRange { Cp932, Jis0208 };

// The geta mark (〓), which stands in for every character lost on the way
// to Shift_JIS.
inline constexpr std::string_view SjisGeta = "\x81\xAC";

// Unicode text (no byte order mark expected: one is an ordinary U+FEFF, which
// is lost) to Shift_JIS. Strict: an overlong form, a surrogate, a code point
// past U+10FFFF or a cut-off sequence in UTF-8, a lone surrogate or an odd
// last byte in UTF-16 is malformed, and each maximal malformed part is one
// lost character. U+0000 is kept as the byte 0x00.
std::string UnicodeToSjis(std::string_view text, UnicodeForm form, LostCharacters& lost,
                          SjisRange range = SjisRange::Cp932);

// How many characters UnicodeToSjis loses on text (all of code page 932 as
// the target), counted without writing the output: 7-bit runs a block at a
// time, and kana and kanji by a table look-up each.
std::size_t UnicodeToSjisLostCount(std::string_view text, UnicodeForm form);

// The legacy encodings to UTF-8, as the WHATWG decoders read them: NEC and
// IBM extensions included, half-width katakana kept half-width, JIS X 0212
// in EUC-JP (0x8F), and in ISO-2022-JP the escape sequences ESC ( B,
// ESC ( J, ESC ( I, ESC $ @ and ESC $ B. A sequence that is no character
// becomes U+FFFD and counts as lost.
std::string SjisToUtf8(std::string_view text, LostCharacters& lost);
std::string EucToUtf8(std::string_view text, LostCharacters& lost);
std::string JisToUtf8(std::string_view text, LostCharacters& lost);

// Unicode text to UTF-8, each malformed part as U+FFFD, counted as lost.
std::string UnicodeToUtf8(std::string_view text, UnicodeForm form, LostCharacters& lost);
