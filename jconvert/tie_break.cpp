// The tie-break between EUC-JP and Shift_JIS. Each reading is walked as the
// WHATWG decoders walk it and costed as Japanese text: a character costs the
// change from the class of the one before it and its share of its class
// (tie_break_model.h), as counted by scripts/gen-jis-costs.py in text that the
// measurement (scripts/guess-corpus.sh) holds apart. The cheaper reading is
// the likelier one.
#include "jconvert/tie_break.h"

#include "jconvert/bytes.h"
#include "jconvert/jconvert.h"
#include "jconvert/tables.h"
#include "jconvert/tie_break_model.h"

#include <algorithm>
#include <cstdint>

using jconvert_internal::ByteAt;
using jconvert_internal::CharClass;
using jconvert_internal::ClassChangeCost;
using jconvert_internal::Cp932DecodeUtf8;
using jconvert_internal::InRange;
using jconvert_internal::Jis0212Decode;
using jconvert_internal::JisCellCost;

namespace {

// Costs are in quarter bits, as the table's.
constexpr int Bits = 4;
// A text in half-width katakana at all, paid once, since a text that has
// some has many: the value at which the lines of the even man pages meet
// every target with the most room.
constexpr int HalfWidthTextCost = 2 * Bits;
// What Japanese text does not do: a sound mark that joins nothing, a small
// kana, ｯ, ｰ or ｡｣､･ with no kana before it that they can follow, the same
// kanji twice running (written with 々). About as unlikely as a kanji never
// seen.
constexpr int MisplacedCost = 22 * Bits;
// JIS X 0212 in EUC-JP, the IBM extensions and the user-defined area in
// Shift_JIS: outside the table, and rarer than what is in it.
constexpr int OutsideTableCost = 22 * Bits;
// A byte sequence that is no character, where both readings have one.
constexpr int InvalidCost = 32 * Bits;
// Readings closer than this are a guess.
constexpr int CloseMargin = 3 * Bits;

constexpr int NoCell = -1;
constexpr BytePair NoKana = {0, 0};

constexpr int CellOf(BytePair jis) {
    return (jis[0] - 0x21) * 94 + jis[1] - 0x21;
}

CharClass ClassOf(int cell) {
    const int row = cell / 94 + 1;
    if (row == 4) return jconvert_internal::Hiragana;
    if (row == 5 || cell == CellOf({0x21, 0x3C})) return jconvert_internal::Katakana; // ー
    if (row >= 16 && row <= 84) return jconvert_internal::Kanji;
    if (row <= 2) return jconvert_internal::Symbol;
    if (row == 3) return jconvert_internal::FullWidthAlnum;
    return jconvert_internal::OtherChar;
}

// The katakana (cells of row 5, JIS 0x25) that a small kana may follow:
// ｬｭｮ the i column (キャ, ジュ, ...) and テ, デ, フ, ヴ;
constexpr std::uint8_t BeforeSmallY[] = {0x2D, 0x2E, 0x37, 0x38, 0x41, 0x42, 0x4B, 0x52,
                                         0x53, 0x54, 0x5F, 0x6A, 0x46, 0x47, 0x55, 0x74};
// ｧｨｩｪｫ those that loanwords pair them with: イウキクグシジスズチツテデトドニヒフミリヴ.
constexpr std::uint8_t BeforeSmallVowel[] = {0x24, 0x26, 0x2D, 0x2F, 0x30, 0x37, 0x38,
                                             0x39, 0x3A, 0x41, 0x44, 0x46, 0x47, 0x48,
                                             0x49, 0x4B, 0x52, 0x55, 0x5F, 0x6A, 0x74};

template <std::size_t N> bool IsKanaOf(BytePair jis, const std::uint8_t (&cells)[N]) {
    return jis[0] == 0x25 && std::find(cells, cells + N, jis[1]) != cells + N;
}

// Whether the half-width byte kana (a small kana, ｯ, ｰ or ｡｣､･) may follow
// before, the half-width katakana just before it widened, or NoKana.
bool MayFollow(std::uint8_t kana, BytePair before) {
    if (before == NoKana) return false;
    if (InRange(kana, 0xAC, 0xAE)) return IsKanaOf(before, BeforeSmallY);
    if (InRange(kana, 0xA7, 0xAB)) return IsKanaOf(before, BeforeSmallVowel);
    return true;
}

// A reading's running cost. Half-width katakana are costed as the
// full-width character they stand for, sound mark joined.
class Reading {
  public:
    void Ascii() {
        if (before_ != jconvert_internal::AsciiRun) {
            cost_ += ClassChangeCost[before_][jconvert_internal::AsciiRun];
        }
        Went(jconvert_internal::AsciiRun, NoCell, NoKana);
    }

    void Pair(int cell) {
        Add(cell);
        Went(ClassOf(cell), cell, NoKana);
    }

    void OutsideTable() {
        cost_ += ClassChangeCost[before_][jconvert_internal::OtherChar] + OutsideTableCost;
        Went(jconvert_internal::OtherChar, NoCell, NoKana);
    }

    // kana is the katakana byte (A1-DF), jis the character it widens to.
    void HalfWidth(std::uint8_t kana, BytePair jis) {
        halfWidth_ = true;
        const int cell = CellOf(jis);
        const bool unjoinedMark = jis == BytePair{0x21, 0x2B} || jis == BytePair{0x21, 0x2C};
        // A text, or a table's cell, cut from a longer one may begin inside a
        // word: a sound mark at the start of the text is passed over, and a
        // small kana, ｯ or ｰ after ASCII is not held against the reading.
        if (start_ && unjoinedMark) {
            start_ = false;
            return;
        }
        Add(cell);
        const bool smallKana = InRange(kana, 0xA7, 0xB0);
        const bool punctuation = kana == 0xA1 || InRange(kana, 0xA3, 0xA5);
        const bool leaning = (smallKana && before_ != jconvert_internal::AsciiRun) || punctuation;
        if (unjoinedMark || (leaning && !MayFollow(kana, kanaBefore_))) cost_ += MisplacedCost;
        Went(ClassOf(cell), cell, kana >= 0xA6 ? jis : NoKana);
    }

    void Invalid() {
        valid_ = false;
        cost_ += InvalidCost;
        Went(jconvert_internal::AsciiRun, NoCell, NoKana);
    }

    bool Valid() const { return valid_; }
    std::int64_t Cost() const { return cost_ + (halfWidth_ ? HalfWidthTextCost : 0); }

  private:
    void Add(int cell) {
        const CharClass now = ClassOf(cell);
        cost_ += ClassChangeCost[before_][now] + JisCellCost[cell];
        if (now == jconvert_internal::Kanji && cell == cellBefore_) cost_ += MisplacedCost;
    }

    void Went(CharClass now, int cell, BytePair kana) {
        before_ = now;
        cellBefore_ = cell;
        kanaBefore_ = kana;
        start_ = false;
    }

    std::int64_t cost_ = 0;
    bool valid_ = true;
    bool halfWidth_ = false;
    bool start_ = true;
    CharClass before_ = jconvert_internal::AsciiRun;
    int cellBefore_ = NoCell;
    BytePair kanaBefore_ = NoKana; // the half-width katakana just before, widened
};

Reading ReadAsEucJp(std::string_view text) {
    Reading reading;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::uint8_t b = ByteAt(text, pos);
        const std::uint8_t next = ByteAt(text, pos + 1);
        const std::uint8_t third = ByteAt(text, pos + 2);
        const bool more = pos + 1 < text.size();
        if (b < 0x80) {
            reading.Ascii();
            ++pos;
        } else if (b == 0x8E && more && InRange(next, 0xA1, 0xDF)) {
            const BytePair jis = EucKanaToJis(text, pos);
            reading.HalfWidth(next, jis);
        } else if (b == 0x8F && more && InRange(next, 0xA1, 0xFE) && pos + 2 < text.size() &&
                   InRange(third, 0xA1, 0xFE) &&
                   Jis0212Decode[(next - 0xA1) * 94 + third - 0xA1] != 0) {
            reading.OutsideTable();
            pos += 3;
        } else if (InRange(b, 0xA1, 0xFE) && more && InRange(next, 0xA1, 0xFE) &&
                   Cp932DecodeUtf8[(b - 0xA1) * 94 + next - 0xA1] != 0) {
            reading.Pair((b - 0xA1) * 94 + next - 0xA1);
            pos += 2;
        } else {
            reading.Invalid();
            ++pos;
        }
    }
    return reading;
}

int SjisPointer(std::uint8_t lead, std::uint8_t trail) {
    return (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + trail - (trail < 0x7F ? 0x40 : 0x41);
}

Reading ReadAsShiftJis(std::string_view text) {
    Reading reading;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::uint8_t b = ByteAt(text, pos);
        const std::uint8_t trail = ByteAt(text, pos + 1);
        const bool lead = InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC);
        const bool pair = lead && pos + 1 < text.size() &&
                          (InRange(trail, 0x40, 0x7E) || InRange(trail, 0x80, 0xFC)) &&
                          Cp932DecodeUtf8[SjisPointer(b, trail)] != 0;
        if (b <= 0x80) {
            reading.Ascii();
            ++pos;
        } else if (InRange(b, 0xA1, 0xDF)) {
            const BytePair jis = SjisKanaToJis(text, pos);
            reading.HalfWidth(b, jis);
        } else if (pair) {
            // Pointers below 94 * 94 are JIS X 0208's cells, NEC's rows included.
            const int pointer = SjisPointer(b, trail);
            if (pointer < 94 * 94) {
                reading.Pair(pointer);
            } else {
                reading.OutsideTable();
            }
            pos += 2;
        } else {
            reading.Invalid();
            ++pos;
        }
    }
    return reading;
}

} // namespace

TieBreak BreakEucOrSjisTie(std::string_view text) {
    const Reading euc = ReadAsEucJp(text);
    const Reading sjis = ReadAsShiftJis(text);
    if (euc.Valid() != sjis.Valid()) {
        return {euc.Valid() ? EucOrSjis::EucJp : EucOrSjis::ShiftJis, true, false};
    }
    const std::int64_t margin = euc.Cost() - sjis.Cost();
    const bool close = margin < CloseMargin && margin > -CloseMargin;
    return {margin <= 0 ? EucOrSjis::EucJp : EucOrSjis::ShiftJis, false, close};
}
