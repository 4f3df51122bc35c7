// BreakEucOrSjisTie: hand-picked texts that DetectCode leaves euc-or-sjis,
// which reading drops out against what the WHATWG decoders read, and the
// targets over a sample of the measured corpora.
#include "jconvert/jconvert.h"
#include "jconvert/tie_break.h"
#include "jconvert/unicode.h"
#include "tests/unit/hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* Name(EucOrSjis e) {
    return e == EucOrSjis::EucJp ? "EucJp" : "ShiftJis";
}

bool DecodesWhole(std::string_view text, EucOrSjis as) {
    LostCharacters lost;
    if (as == EucOrSjis::EucJp) {
        EucToUtf8(text, lost);
    } else {
        SjisToUtf8(text, lost);
    }
    return lost.count == 0;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

} // namespace

TEST(BreakEucOrSjisTie, HandPickedTexts) {
    using E = EucOrSjis;
    const struct {
        const char* what;
        const char* hex;
        EucOrSjis encoding;
        bool oneReadingValid;
    } cases[] = {
        // EUC-JP half-width katakana, all 8E pairs; as Shift_JIS, kanji of one row.
        {"EUC-JP ﾃﾞｰﾀ (Shift_JIS 偲酌鴫実)", "8E C3 8E DE 8E B0 8E C0", E::EucJp, false},
        {"EUC-JP ﾒﾓﾘ (Shift_JIS 者謝借)", "8E D2 8E D3 8E D8", E::EucJp, false},
        // Shift_JIS half-width katakana whose sound marks join; as EUC-JP, kanji.
        {"Shift_JIS ﾃﾞｰﾀ (EUC-JP 筑粟)", "C3 DE B0 C0", E::ShiftJis, false},
        {"Shift_JIS ｺﾋﾟｰ (EUC-JP 宰澎)", "BA CB DF B0", E::ShiftJis, false},
        {"Shift_JIS ﾎﾞﾀﾝ (EUC-JP 涙摂)", "CE DE C0 DD", E::ShiftJis, false},
        // A doubled kana word reads as a kanji twice, which Japanese writes with 々.
        {"Shift_JIS ﾊﾘﾊﾘ (EUC-JP 便便)", "CA D8 CA D8", E::ShiftJis, false},
        // Kanji and kana in EUC-JP; as Shift_JIS, half-width punctuation
        // before kana and sound marks that join nothing.
        {"EUC-JP 表示した (Shift_JIS ﾉｽｼｨ､ｷ､ｿ)", "C9 BD BC A8 A4 B7 A4 BF", E::EucJp, false},
        {"EUC-JP 新しい (Shift_JIS ｿｷ､ｷ､､)", "BF B7 A4 B7 A4 A4", E::EucJp, false},
        {"EUC-JP 設定の変更 (Shift_JIS ﾀﾟﾄ熙ﾎﾊﾑｹｹ)", "C0 DF C4 EA A4 CE CA D1 B9 B9", E::EucJp,
         false},
        {"EUC-JP 画面 (Shift_JIS ｲ靂ﾌ)", "B2 E8 CC CC", E::EucJp, false},
        // The leads of EUC-JP's kana and symbol rows are Shift_JIS's ｡､ and the
        // like, here with no kana before them.
        {"EUC-JP 寝 [ぬ] (Shift_JIS ｿｲ [､ﾌ])", "BF B2 20 5B A4 CC 5D", E::EucJp, false},
        {"EUC-JP … (Shift_JIS ｡ﾄ)", "A1 C4", E::EucJp, false},
        // Kanji in Shift_JIS; as EUC-JP, a small kana with no kana before it.
        {"Shift_JIS 謝辞 (EUC-JP ﾓｫ)", "8E D3 8E AB", E::ShiftJis, false},
        {"Shift_JIS 式 (EUC-JP ｮ)", "8E AE", E::ShiftJis, false},
        // A text cut from a longer one may begin with the sound mark of a
        // kana cut off.
        {"Shift_JIS ﾟﾀｰﾝ, cut from ﾊﾟﾀｰﾝ (EUC-JP 濱維)", "DF C0 B0 DD", E::ShiftJis, false},
        {"EUC-JP ﾞ (current (Shift_JIS 酌 (current)", "8E DE 20 28 63 75 72 72 65 6E 74", E::EucJp,
         false},
        // One reading is no text: a lone lead byte at the end.
        {"Shift_JIS ﾃｽﾄ", "C3 BD C4", E::ShiftJis, true},
        {"Shift_JIS ﾍﾟｰｼﾞ", "CD DF B0 BC DE", E::ShiftJis, true},
        {"EUC-JP 表示された", "C9 BD BC A8 A4 B5 A4 EC A4 BF", E::EucJp, true},
    };
    for (const auto& c : cases) {
        const std::string text = Hex(c.hex);
        ASSERT_EQ(DetectCode(text), CodeEucOrSjis) << c.what;
        const TieBreak tie = BreakEucOrSjisTie(text);
        EXPECT_STREQ(Name(tie.encoding), Name(c.encoding)) << c.what;
        EXPECT_EQ(tie.oneReadingValid, c.oneReadingValid) << c.what;
        if (tie.oneReadingValid) {
            EXPECT_FALSE(tie.close) << c.what;
        }
    }
}

TEST(BreakEucOrSjisTie, ReadingDropsOutExactlyWhenItsDecoderLosesACharacter) {
    auto check = [](const std::string& text) {
        const bool euc = DecodesWhole(text, EucOrSjis::EucJp);
        const bool sjis = DecodesWhole(text, EucOrSjis::ShiftJis);
        const TieBreak tie = BreakEucOrSjisTie(text);
        ASSERT_EQ(tie.oneReadingValid, euc != sjis) << ToHex(text);
        if (euc != sjis) {
            ASSERT_STREQ(Name(tie.encoding), euc ? "EucJp" : "ShiftJis") << ToHex(text);
        }
    };
    // Every text of one and two bytes.
    for (int a = 0; a < 256; ++a) {
        check(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) check({static_cast<char>(a), static_cast<char>(b)});
    }
    // Longer texts of the bytes where the two encodings part: the 8E and 8F
    // prefixes, the edges of each range, sound marks and 7-bit bytes.
    const std::uint8_t bytes[] = {0x41, 0x80, 0x81, 0x8E, 0x8F, 0x9F, 0xA0, 0xA1, 0xA4, 0xA5, 0xB0,
                                  0xB6, 0xCA, 0xDE, 0xDF, 0xE0, 0xEB, 0xEF, 0xF0, 0xFC, 0xFD, 0xFE};
    std::mt19937 random(19);
    std::uniform_int_distribution<std::size_t> length(3, 12), pick(0, std::size(bytes) - 1);
    for (int i = 0; i < 100000; ++i) {
        std::string text(length(random), '\0');
        for (char& c : text) c = static_cast<char>(bytes[pick(random)]);
        check(text);
    }
}

TEST(BreakEucOrSjisTie, CorpusSample) {
    // tests/fixtures/tie-break: scripts/guess-corpus.sh's sample of the lines
    // that DetectCode leaves euc-or-sjis, chosen by place, with the targets
    // the script holds the whole corpora to.
    const std::filesystem::path sample =
        std::filesystem::path(QUENHAL_SOURCE_DIR) / "tests/fixtures/tie-break";
    const struct {
        const char* file;
        EucOrSjis encoding;
        unsigned targetPerMille;
        std::size_t atLeast;
    } forms[] = {
        {"lines.euc", EucOrSjis::EucJp, 995, 200},
        {"lines.sjis", EucOrSjis::ShiftJis, 999, 10},
        {"lines-kana.euc", EucOrSjis::EucJp, 990, 200},
        {"lines-kana.sjis", EucOrSjis::ShiftJis, 990, 200},
    };
    for (const auto& form : forms) {
        std::size_t lines = 0, right = 0;
        std::string wrong;
        for (const std::string& line : Lines(ReadFile(sample / form.file))) {
            ASSERT_EQ(DetectCode(line), CodeEucOrSjis) << form.file << ": " << ToHex(line);
            ++lines;
            if (BreakEucOrSjisTie(line).encoding == form.encoding) {
                ++right;
            } else {
                wrong += "\n" + ToHex(line);
            }
        }
        EXPECT_GE(lines, form.atLeast) << form.file;
        EXPECT_GE(right * 1000, lines * form.targetPerMille)
            << form.file << ": " << right << " of " << lines << ", wrong:" << wrong;
    }
}
