// The jconvert unit: guessing the Japanese encoding of a byte string and
// converting texts between JIS (ISO-2022-JP), EUC-JP and Shift_JIS.
//
// Texts are byte strings that may hold any byte, NUL included. Every function
// reads only the bytes of the view it is given; where the rules read "the
// byte just past the end", that byte is a virtual 0 and is never loaded from
// memory, so a view of the middle of a buffer is handled correctly.
#pragma once

#include "jconvert/unicode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Code identifiers: how the whole system names an encoding.
enum : int {
    CodeAscii = 0,
    CodeBinary = 1,
    CodeJisNew = 2,
    CodeJisOld = 3,
    CodeEuc = 4,
    CodeSjis = 5,
    CodeEucOrSjis = 6,
};

// Highest position (1-based) that the binary prescan of DetectCode examines.
inline constexpr std::int32_t DetectScanLimit = 512;

int DetectCode(std::string_view text);

// One converted character: always exactly two bytes, first then second.
using BytePair = std::array<std::uint8_t, 2>;

BytePair JisPairToSjis(std::uint8_t j1, std::uint8_t j2);
BytePair SjisPairToJis(std::uint8_t s1, std::uint8_t s2);

// Half-width katakana to the full-width JIS X 0208 character, joining a
// following sound mark where the table allows. pos is a 0-based index:
// on entry at the 0x8E prefix (Euc) or at the katakana byte (Sjis), on
// return at the first byte not consumed.
BytePair EucKanaToJis(std::string_view text, std::size_t& pos);
BytePair SjisKanaToJis(std::string_view text, std::size_t& pos);

// Second JIS byte of the full-width character for a half-width katakana,
// indexed by (katakana byte & 0x7F) - 0x21, i.e. 0xA1 -> [0] ... 0xDF -> [62].
extern const std::uint8_t KanaJisTable[63];

std::string JisToEuc(std::string_view text);
std::string EucToJis(std::string_view text);
std::string JisToSjis(std::string_view text);
std::string EucToSjis(std::string_view text);
std::string SjisToJis(std::string_view text);
std::string SjisToEuc(std::string_view text);

// JisToSjis also reads half-width katakana (ESC ( I, or SO to SI), which
// JisToEuc leaves as 7-bit bytes. The two conversions to Shift_JIS can lose
// characters, each one written as the geta mark (SjisGeta) and counted in
// lost:
//   EucToSjis: a JIS X 0212 character (0x8F and two bytes 0xA1-0xFE) that
//     code page 932 does not hold, or that has no character (malformed),
//     and a lead byte (0x81-0xFE but 0x8E) followed by CR, LF or the end
//     (malformed; the CR or LF stays);
//   JisToSjis: in double-byte mode, a byte followed by CR, LF or the end
//     (malformed; the CR or LF stays).
// The plain forms give the same bytes.
std::string JisToSjis(std::string_view text, LostCharacters& lost);
std::string EucToSjis(std::string_view text, LostCharacters& lost);

// Detects the text's encoding and converts it to target (CodeJisNew, CodeEuc
// or CodeSjis); any other case returns the text unchanged.
std::string ConvertCode(std::string_view text, int target);
// ConvertCode for a text whose code detection has given already:
// ConvertCode(text, target) is ConvertDetected(text, DetectCode(text), target).
std::string ConvertDetected(std::string_view text, int detected, int target);
// The same with what the conversion lost, which only JisToSjis and
// EucToSjis fill in.
std::string ConvertDetected(std::string_view text, int detected, int target, LostCharacters& lost);
