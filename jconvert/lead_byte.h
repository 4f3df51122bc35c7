// The system's texts (file names, command lines, captions) are Shift_JIS,
// code page 932. A lead byte starts a two-byte character: the byte after it
// belongs to the same character, whatever it is ("\" 0x5C and "|" 0x7C
// included), so it never counts as a separator.
#pragma once

inline bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
