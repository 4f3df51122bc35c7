// The tie-break's model of Japanese text (tie_break.cpp): classes of
// characters, and what each character costs a reading, from the table that
// scripts/gen-jis-costs.py writes (table_jis_cost.cpp).
#pragma once

#include <cstdint>

namespace jconvert_internal {

// The generator classes JIS X 0208 cells by row alike.
enum CharClass : std::uint8_t {
    AsciiRun,       // a run of 7-bit bytes, or the start of the text
    Hiragana,       // row 4
    Katakana,       // row 5, and the long vowel mark
    Kanji,          // rows 16-84
    Symbol,         // rows 1-2
    FullWidthAlnum, // row 3
    OtherChar,      // Greek, Cyrillic, box drawing, NEC's rows, vendor extensions
    ClassCount
};

// Quarter bits: -4 log2 of the chance of a class after the one before it, and
// of a cell ((row - 1) * 94 + cell - 1) within its class; 255 for no character.
extern const std::uint8_t ClassChangeCost[ClassCount][ClassCount];
extern const std::uint8_t JisCellCost[94 * 94];

} // namespace jconvert_internal
