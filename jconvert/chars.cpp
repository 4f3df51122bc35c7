// Character operations: JIS X 0208 pairs to and from Shift_JIS, and
// half-width katakana widened to JIS X 0208 with their sound marks joined.
#include "jconvert/bytes.h"
#include "jconvert/jconvert.h"

using jconvert_internal::ByteAt;
using jconvert_internal::InRange;

/*
 * JIS X 0208 <-> Shift_JIS
 *
 * JIS names a character by row j1 and cell j2, each 0x21-0x7E (94 x 94).
 * Shift_JIS gives each pair of rows (odd j1, then even j1 + 1) one lead byte,
 * and lays the pair's 2 x 94 cells out over the trail bytes 0x40-0xFC,
 * leaving out 0x7F:
 *
 *   lead = (j1 + 1) / 2 + 0x70      rows 0x21-0x5E -> leads 0x81-0x9F
 *   lead = (j1 + 1) / 2 + 0xB0      rows 0x5F-0x7E -> leads 0xE0-0xEF
 *                                   (jumping over the katakana 0xA0-0xDF)
 *
 *   odd row:  trail = j2 + 0x1F     cells 0x21-0x5F -> 0x40-0x7E
 *             trail = j2 + 0x20     cells 0x60-0x7E -> 0x80-0x9E (past 0x7F)
 *   even row: trail = j2 + 0x7E     cells 0x21-0x7E -> 0x9F-0xFC
 *
 * Backwards, t = 2 * (lead - 0x70), or 2 * (lead - 0xB0) for leads from
 * 0xA0 up, is the even row of the pair. A trail from 0x9F up lies in that
 * row (cell = trail - 0x7E); a lower trail lies in the odd row t - 1
 * (cell = trail - 0x20 above 0x7F, trail - 0x1F below it).
 *
 * Every step works on bytes and wraps modulo 256, so any two bytes give a
 * pair; j1 + 1 wraps before it is halved, so j1 = 0xFF gives the lead 0xB0.
 */

BytePair JisPairToSjis(std::uint8_t j1, std::uint8_t j2) {
    const std::uint8_t half = static_cast<std::uint8_t>(j1 + 1) / 2;
    const auto lead = static_cast<std::uint8_t>(half + (j1 < 0x5F ? 0x70 : 0xB0));
    int offset = 0x7E;
    if (j1 % 2 == 1) offset = j2 <= 0x5F ? 0x1F : 0x20;
    return {lead, static_cast<std::uint8_t>(j2 + offset)};
}

BytePair SjisPairToJis(std::uint8_t s1, std::uint8_t s2) {
    const auto evenRow = static_cast<std::uint8_t>(2 * (s1 - (s1 < 0xA0 ? 0x70 : 0xB0)));
    if (s2 >= 0x9F) return {evenRow, static_cast<std::uint8_t>(s2 - 0x7E)};
    const int offset = s2 >= 0x80 ? 0x20 : 0x1F;
    return {static_cast<std::uint8_t>(evenRow - 1), static_cast<std::uint8_t>(s2 - offset)};
}

// Cell of the full-width character, at [(katakana byte & 0x7F) - 0x21]; the
// row is 0x21 for the eight symbols and 0x25 for the katakana.
const std::uint8_t KanaJisTable[63] = {
    0x23, 0x56, 0x57, 0x22, 0x26, 0x72, 0x21, 0x23, // A1-A8  ｡｢｣､･ｦｧｨ
    0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43, 0x3C, // A9-B0  ｩｪｫｬｭｮｯｰ
    0x22, 0x24, 0x26, 0x28, 0x2A, 0x2B, 0x2D, 0x2F, // B1-B8  ｱｲｳｴｵｶｷｸ
    0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D, 0x3F, // B9-C0  ｹｺｻｼｽｾｿﾀ
    0x41, 0x44, 0x46, 0x48, 0x4A, 0x4B, 0x4C, 0x4D, // C1-C8  ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x4E, 0x4F, 0x52, 0x55, 0x58, 0x5B, 0x5E, 0x5F, // C9-D0  ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x60, 0x61, 0x62, 0x64, 0x66, 0x68, 0x69, 0x6A, // D1-D8  ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x6B, 0x6C, 0x6D, 0x6F, 0x73, 0x2B, 0x2C,       // D9-DF  ﾙﾚﾛﾜﾝﾞﾟ
};

namespace {

constexpr std::uint8_t VoicedMark = 0xDE;
constexpr std::uint8_t SemiVoicedMark = 0xDF;

// A byte after 0x8E whose low seven bits have no table entry is no katakana
// at all. It becomes 0x25 0x7E, a cell that JIS X 0208 leaves unassigned
// (Shift_JIS 0x839E, EUC-JP 0xA5FE): the text keeps a well-formed pair in
// its place, yet no reader takes it for a real character, so the damage
// stays visible instead of passing as a plausible katakana.
constexpr std::uint8_t NoKanaCell = 0x7E;

bool IsKanaSymbol(std::uint8_t k) {
    return InRange(k, 0x21, 0x25) || k == 0x30 || k == 0x5E || k == 0x5F;
}

// The cell with the mark joined, or 0 when the mark does not join this kana.
std::uint8_t JoinedCell(std::uint8_t k, std::uint8_t cell, std::uint8_t mark) {
    if (mark == VoicedMark) {
        if (k == 0x33) return 0x74; // ｳﾞ -> ヴ, which lies apart from ウ
        if (InRange(k, 0x36, 0x44) || InRange(k, 0x4A, 0x4E)) return cell + 1;
    } else if (mark == SemiVoicedMark) {
        if (InRange(k, 0x4A, 0x4E)) return cell + 2;
    }
    return 0;
}

// Widens the katakana byte kana; mark is the sound mark that may follow it
// (any other value, 0 included, joins nothing). Sets joined when it joined.
BytePair WidenKana(std::uint8_t kana, std::uint8_t mark, bool& joined) {
    joined = false;
    const std::uint8_t k = kana & 0x7F;
    if (!InRange(k, 0x21, 0x5F)) return {0x25, NoKanaCell};
    const std::uint8_t cell = KanaJisTable[k - 0x21];
    if (IsKanaSymbol(k)) return {0x21, cell};
    if (const std::uint8_t voiced = JoinedCell(k, cell, mark)) {
        joined = true;
        return {0x25, voiced};
    }
    return {0x25, cell};
}

} // namespace

BytePair EucKanaToJis(std::string_view text, std::size_t& pos) {
    const std::size_t kana = pos + 1;
    // In EUC-JP the mark carries its own 0x8E prefix.
    const bool prefixed = kana + 1 < text.size() && ByteAt(text, kana + 1) == 0x8E;
    const std::uint8_t mark = prefixed ? ByteAt(text, kana + 2) : 0;
    bool joined = false;
    const BytePair result = WidenKana(ByteAt(text, kana), mark, joined);
    pos = kana + (joined ? 3 : 1);
    return result;
}

BytePair SjisKanaToJis(std::string_view text, std::size_t& pos) {
    bool joined = false;
    const BytePair result = WidenKana(ByteAt(text, pos), ByteAt(text, pos + 1), joined);
    pos += joined ? 2 : 1;
    return result;
}
