// The Unicode tables of the core, written by scripts/gen-cp932-tables.py from
// Python's cp932 codec and glibc's iconv EUC-JP, with the WHATWG Encoding
// Standard's rules for Shift_JIS applied on top (the script lists them).
#pragma once

#include <cstdint>

namespace jconvert_internal {

// Code point -> Shift_JIS: Cp932EncodeBlocks[Cp932EncodeBlockOf[cp >> 8]][cp & 0xFF]
// is a single byte below 0x100, else lead * 256 + trail; 0 where code page
// 932 has no character. Code points below 0x80 are left to the caller.
extern const std::uint8_t Cp932EncodeBlockOf[256];
extern const std::uint16_t Cp932EncodeBlocks[][256];

// Shift_JIS double-byte pointer ((lead - 0x81, or - 0xC1 from 0xE0) * 188 +
// trail - 0x40, or - 0x41 from 0x80) -> the character's UTF-8 bytes, the
// first in the lowest byte and their count in the top byte; 0 where no
// character. Pointers below 94 * 94 are JIS X 0208's (row - 0x21) * 94 +
// cell - 0x21, as EUC-JP and ISO-2022-JP count them.
constexpr int Cp932Pointers = 11280;
extern const std::uint32_t Cp932DecodeUtf8[Cp932Pointers];

// JIS X 0212 pointer ((row - 0x21) * 94 + cell - 0x21) -> code point; 0 where
// no character.
extern const std::uint16_t Jis0212Decode[94 * 94];

} // namespace jconvert_internal
