// Where a file's head, cut off at an arbitrary byte, ends its last whole
// unit, read as the insert pipeline's step for the encoding reads units.
// Converting only that much gives a prefix of what the whole file gives:
// a unit cut off would read the virtual 0 past the end, or be dropped, where
// the whole file has more bytes.
#pragma once

#include "jconvert/unicode.h"

#include <cstddef>
#include <string_view>

namespace jconvert_internal {

// JIS as JisToSjis reads it: escape sequences of three bytes; in double-byte
// mode a line break alone, any other byte with the byte after it unless
// that is a line break; every other byte alone (SO and SI, katakana).
std::size_t WholeJisUnits(std::string_view text);

// EUC-JP as EucToSjis reads it: 0x80 and 0xFF alone, 0x8F with the two
// bytes of a JIS X 0212 character, any other byte from 0x80 up with the byte
// after it (0x8E with its katakana), unless that is a line break.
std::size_t WholeEucUnits(std::string_view text);

// UTF-8 without a sequence cut off; UTF-16 without an odd byte or a high
// surrogate whose low one may follow. What is malformed whatever follows is
// kept, as the whole file has it too.
std::size_t WholeUnicodeUnits(std::string_view text, UnicodeForm form);

} // namespace jconvert_internal
