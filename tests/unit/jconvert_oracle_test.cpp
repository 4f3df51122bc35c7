// The converters against glibc's iconv, on every JIS X 0208 character and
// every half-width katakana, and the katakana widening against its table.
#include "tests/unit/hex.h"
#include "tests/unit/iconv.h"
#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Holds the converters' output byte for byte to reference forms that iconv supplies, mostly by way
// of UTF-8. JisX0208Characters builds one list of matching JIS, EUC-JP and Shift_JIS forms, which
// one test converts singly and another joins into long texts for round trips. The katakana tests
// walk the single bytes 0xA1 to 0xDF, and WideningTable says what the JIS writers must turn them
// into. Differences in the per-character checks go to a Mismatches object local to the test, which
// fails it when it goes out of scope.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) out += static_cast<char>(b);
    return out;
}

// Collects mismatches so that a broken table reports a few, not thousands.
class Mismatches {
  public:
    void Check(std::string_view what, std::string_view in, const std::string& got,
               const std::string& want) {
        if (got == want) return;
        // The count goes on past ten, so the failure still shows the true total.
        if (++count_ <= 10) {
            report_ += std::string(what) + " " + ToHex(in) + "-> " + ToHex(got) + "want " +
                       ToHex(want) + "\n";
        }
    }
    // The verdict falls here, so it is also given when a failed ASSERT leaves the test early.
    ~Mismatches() { EXPECT_EQ(count_, 0) << report_; }

  private:
    int count_ = 0;
    std::string report_;
};

// ESC $ B starts a double-byte run; ESC ( B goes back to ASCII.
const std::string_view EnterJis = "\x1B$B";

struct Character {
    std::string jis; // row and cell, 7-bit
    std::string euc;
    std::string sjis;
};

// Every JIS X 0208 character that glibc's EUC-JP knows, with its Shift_JIS
// and ISO-2022-JP forms from iconv.
std::vector<Character> JisX0208Characters() {
    Iconv eucToUtf8("EUC-JP", "UTF-8"), utf8ToSjis("UTF-8", "SHIFT_JIS"),
        utf8ToJis("UTF-8", "ISO-2022-JP");
    std::vector<Character> characters;
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            // Setting the high bit of both bytes gives the EUC-JP form: 30 21 becomes B0 A1.
            const std::string euc = Bytes({row | 0x80, cell | 0x80});
            const auto utf8 = eucToUtf8(euc);
            // iconv refuses cells that hold no character, so fewer than the 94 x 94 = 8836 pairs
            // tried get through.
            if (!utf8) continue;
            const auto sjis = utf8ToSjis(*utf8);
            const auto jis = utf8ToJis(*utf8);
            const std::string pair = Bytes({row, cell});
            // EXPECT, because ASSERT cannot be used in a function that returns a value. A
            // character without a Shift_JIS form is reported here and then left out of the list.
            EXPECT_TRUE(sjis.has_value()) << ToHex(euc);
            EXPECT_EQ(jis, std::string(EnterJis) + pair + "\x1B(B") << ToHex(euc);
            if (sjis) characters.push_back({pair, euc, *sjis});
        }
    }
    return characters;
}

} // namespace

TEST(Oracle, EveryJisX0208Character) {
    const std::vector<Character> characters = JisX0208Characters();
    // A list that came out short would let the checks below pass by testing less.
    EXPECT_EQ(characters.size(), 6879u);
    Mismatches mismatches;
    for (const Character& c : characters) {
        const std::string jis = std::string(EnterJis) + c.jis + "\x1B(B";
        mismatches.Check("EucToSjis", c.euc, EucToSjis(c.euc), c.sjis);
        mismatches.Check("SjisToEuc", c.sjis, SjisToEuc(c.sjis), c.euc);
        mismatches.Check("JisToSjis", jis, JisToSjis(jis), c.sjis);
        mismatches.Check("JisToEuc", jis, JisToEuc(jis), c.euc);
        // The JIS writers must stop inside the double-byte run: unlike iconv's form, no closing
        // ESC ( B follows the pair.
        mismatches.Check("SjisToJis", c.sjis, SjisToJis(c.sjis), std::string(EnterJis) + c.jis);
        mismatches.Check("EucToJis", c.euc, EucToJis(c.euc), std::string(EnterJis) + c.jis);
    }
}

TEST(Oracle, HalfWidthKatakanaBetweenShiftJisAndEuc) {
    Iconv sjisToEuc("SHIFT_JIS", "EUC-JP");
    Mismatches mismatches;
    int count = 0;
    for (int b = 0xA1; b <= 0xDF; ++b, ++count) {
        const std::string sjis = Bytes({b});
        // The fallback text matches no conversion, so a byte that iconv refuses shows up as a
        // mismatch.
        const std::string euc = sjisToEuc(sjis).value_or("(rejected)");
        mismatches.Check("SjisToEuc", sjis, SjisToEuc(sjis), euc);
        mismatches.Check("EucToSjis", euc, EucToSjis(euc), sjis);
    }
    EXPECT_EQ(count, 63);
}

namespace {

// The widening table: half-width katakana, its full-width character, and the
// characters with a voiced and a semi-voiced mark joined (empty: no join).
struct Widening {
    const char* half;
    const char* full;
    const char* voiced;
    const char* semiVoiced;
};

// Rows stand in the order of their Shift_JIS bytes, from 0xA1 for the first to 0xDF for the last;
// the test counts along with them, so a row cannot be moved.
const Widening WideningTable[] = {
    {"｡", "。", "", ""},     {"｢", "「", "", ""},     {"｣", "」", "", ""},
    {"､", "、", "", ""},     {"･", "・", "", ""},     {"ｦ", "ヲ", "", ""},
    {"ｧ", "ァ", "", ""},     {"ｨ", "ィ", "", ""},     {"ｩ", "ゥ", "", ""},
    {"ｪ", "ェ", "", ""},     {"ｫ", "ォ", "", ""},     {"ｬ", "ャ", "", ""},
    {"ｭ", "ュ", "", ""},     {"ｮ", "ョ", "", ""},     {"ｯ", "ッ", "", ""},
    {"ｰ", "ー", "", ""},     {"ｱ", "ア", "", ""},     {"ｲ", "イ", "", ""},
    {"ｳ", "ウ", "ヴ", ""},   {"ｴ", "エ", "", ""},     {"ｵ", "オ", "", ""},
    {"ｶ", "カ", "ガ", ""},   {"ｷ", "キ", "ギ", ""},   {"ｸ", "ク", "グ", ""},
    {"ｹ", "ケ", "ゲ", ""},   {"ｺ", "コ", "ゴ", ""},   {"ｻ", "サ", "ザ", ""},
    {"ｼ", "シ", "ジ", ""},   {"ｽ", "ス", "ズ", ""},   {"ｾ", "セ", "ゼ", ""},
    {"ｿ", "ソ", "ゾ", ""},   {"ﾀ", "タ", "ダ", ""},   {"ﾁ", "チ", "ヂ", ""},
    {"ﾂ", "ツ", "ヅ", ""},   {"ﾃ", "テ", "デ", ""},   {"ﾄ", "ト", "ド", ""},
    {"ﾅ", "ナ", "", ""},     {"ﾆ", "ニ", "", ""},     {"ﾇ", "ヌ", "", ""},
    {"ﾈ", "ネ", "", ""},     {"ﾉ", "ノ", "", ""},     {"ﾊ", "ハ", "バ", "パ"},
    {"ﾋ", "ヒ", "ビ", "ピ"}, {"ﾌ", "フ", "ブ", "プ"}, {"ﾍ", "ヘ", "ベ", "ペ"},
    {"ﾎ", "ホ", "ボ", "ポ"}, {"ﾏ", "マ", "", ""},     {"ﾐ", "ミ", "", ""},
    {"ﾑ", "ム", "", ""},     {"ﾒ", "メ", "", ""},     {"ﾓ", "モ", "", ""},
    {"ﾔ", "ヤ", "", ""},     {"ﾕ", "ユ", "", ""},     {"ﾖ", "ヨ", "", ""},
    {"ﾗ", "ラ", "", ""},     {"ﾘ", "リ", "", ""},     {"ﾙ", "ル", "", ""},
    {"ﾚ", "レ", "", ""},     {"ﾛ", "ロ", "", ""},     {"ﾜ", "ワ", "", ""},
    {"ﾝ", "ン", "", ""},     {"ﾞ", "゛", "", ""},     {"ﾟ", "゜", "", ""},
};

} // namespace

TEST(Oracle, JisWritersWidenKatakanaAndJoinMarks) {
    Iconv utf8ToSjis("UTF-8", "SHIFT_JIS"), utf8ToEuc("UTF-8", "EUC-JP");
    // JIS pair of a full-width character, by way of its EUC-JP form.
    auto jisOf = [&](const char* utf8) {
        // Clearing the high bits undoes EUC-JP: ガ is A5 AC there and 25 2C in JIS.
        std::string pair = utf8ToEuc(utf8).value_or("??");
        for (char& b : pair) b = static_cast<char>(b & 0x7F);
        return pair;
    };
    const std::string marks[] = {"\xDE", "\xDF"};
    // In the same order as marks, since one index picks from both.
    const std::string markPairs[] = {jisOf("゛"), jisOf("゜")};
    Mismatches mismatches;
    int expectedByte = 0xA1;
    for (const Widening& w : WideningTable) {
        const std::string kana = utf8ToSjis(w.half).value_or("?");
        // Stops at the first row out of place, as every row after it would be off too.
        ASSERT_EQ(kana, Bytes({expectedByte++})) << w.half;
        const std::string plain = std::string(EnterJis) + jisOf(w.full);
        mismatches.Check("SjisToJis", kana, SjisToJis(kana), plain);
        mismatches.Check("EucToJis", "\x8E" + kana, EucToJis("\x8E" + kana), plain);
        for (int m = 0; m < 2; ++m) {
            const char* joined = m == 0 ? w.voiced : w.semiVoiced;
            // A joined character replaces both bytes: B6 DE (ｶﾞ) gives ESC $ B 25 2C. Without a
            // join the mark follows as its own pair in the same run: B1 DE (ｱﾞ) gives ESC $ B 25
            // 22 21 2B.
            const std::string want =
                *joined ? std::string(EnterJis) + jisOf(joined) : plain + markPairs[m];
            mismatches.Check("SjisToJis", kana + marks[m], SjisToJis(kana + marks[m]), want);
            // In EUC-JP the mark needs its own 8E prefix, just as the katakana does.
            const std::string euc = "\x8E" + kana + "\x8E" + marks[m];
            mismatches.Check("EucToJis", euc, EucToJis(euc), want);
        }
    }
}

TEST(Oracle, RoundTripsOnValidText) {
    // Every JIS X 0208 character, with ASCII (no ESC) and line breaks between.
    std::string sjis, euc;
    int i = 0;
    for (const Character& c : JisX0208Characters()) {
        // Cycles through 0x20 to 0x7E, 95 values, so no control character gets in.
        const std::string ascii(1, static_cast<char>(0x20 + i++ % 0x5F));
        // i is already one ahead here: the third character is followed by 0x22, the seventh by CR
        // LF, and the first two by nothing, which leaves some characters adjacent in one JIS run.
        const std::string gap = i % 7 == 0 ? "\r\n" : i % 3 == 0 ? ascii : "";
        sjis += c.sjis + gap;
        euc += c.euc + gap;
    }
    EXPECT_EQ(EucToSjis(SjisToEuc(sjis)), sjis);
    EXPECT_EQ(JisToSjis(SjisToJis(sjis)), sjis);
    EXPECT_EQ(SjisToEuc(EucToSjis(euc)), euc);
    EXPECT_EQ(JisToEuc(EucToJis(euc)), euc);
    // Round trips alone would miss two errors that cancel out; this compares with iconv's form
    // directly.
    EXPECT_EQ(SjisToEuc(sjis), euc);

    // Half-width katakana stay half-width between Shift_JIS and EUC-JP.
    std::string kana = "a";
    for (int b = 0xA1; b <= 0xDF; ++b) kana += static_cast<char>(b);
    kana += "\r\n";
    // Only this pair of converters is tried, because the JIS writers widen katakana and the
    // half-width bytes could not come back.
    EXPECT_EQ(EucToSjis(SjisToEuc(sjis + kana)), sjis + kana);
}
