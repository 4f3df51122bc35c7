// The tie-break for a legacy text that DetectCode leaves CodeEucOrSjis:
// EUC-JP or Shift_JIS, decided once for the whole text. DetectCode itself is
// left as it is; this is asked only about the texts it cannot decide.
#pragma once

#include <string_view>

enum class EucOrSjis { EucJp, ShiftJis };

struct TieBreak {
    EucOrSjis encoding = EucOrSjis::EucJp;
    // Only one reading is well-formed (as the WHATWG decoders read it): the
    // other dropped out and nothing was weighed.
    bool oneReadingValid = false;
    // Both readings were weighed and came out within a few bits of each
    // other: a guess rather than a finding.
    bool close = false;
};

// Reads the text both ways and keeps the likelier reading. A reading with a
// byte sequence that is no character drops out. Otherwise each reading is
// costed as Japanese text, character by character: what a change from one
// class of character to the next costs (hiragana after kanji is cheap,
// katakana straight after kanji dearer), and the character's share of its class
// (common kana and kanji little, rare kanji, level 2 of JIS X 0208, NEC's and
// IBM's extensions much). Half-width katakana are costed as the full-width
// kana they stand for, sound mark joined, plus once the cost of a text written
// in them; a sound mark that joins nothing, a small kana or ｡､ with no kana
// before it that they can follow, and the same kanji twice running cost
// about as much as a kanji never seen. A tie goes to EUC-JP, the commoner
// source of undecided texts.
TieBreak BreakEucOrSjisTie(std::string_view text);
