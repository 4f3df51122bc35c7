// GuessFileEncoding: byte order marks, UTF-16 without one, the cut at the
// first zero, strict UTF-8, the guard against legacy texts that are valid
// UTF-8 by chance, the block path against its byte-by-byte reference, and the
// guess over a sample of the measured corpora.
#include "jconvert/guess.h"
#include "tests/unit/hex.h"
#include "jconvert/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* Name(FileEncoding e) {
    switch (e) {
    case FileEncoding::Legacy: return "Legacy";
    case FileEncoding::Utf8: return "Utf8";
    case FileEncoding::Utf16Le: return "Utf16Le";
    case FileEncoding::Utf16Be: return "Utf16Be";
    case FileEncoding::Utf32Le: return "Utf32Le";
    case FileEncoding::Utf32Be: return "Utf32Be";
    }
    return "?";
}

struct GuessCase {
    std::string bytes;
    FileEncoding encoding;
    std::size_t bomLength;
};

void ExpectGuesses(const std::vector<GuessCase>& cases) {
    for (const GuessCase& c : cases) {
        const EncodingGuess guess = GuessFileEncoding(c.bytes);
        EXPECT_STREQ(Name(guess.encoding), Name(c.encoding)) << ToHex(c.bytes);
        EXPECT_EQ(guess.bomLength, c.bomLength) << ToHex(c.bytes);
    }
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

const std::filesystem::path Source = QUENHAL_SOURCE_DIR;

} // namespace

TEST(GuessFileEncoding, ByteOrderMarksDecide) {
    using F = FileEncoding;
    ExpectGuesses({
        {Hex("EF BB BF"), F::Utf8, 3},
        {Hex("EF BB BF 61"), F::Utf8, 3},
        {Hex("EF BB BF E3 81 82"), F::Utf8, 3},
        // UTF-8's mark counts only before valid UTF-8: EF BB BF BC is EUC-JP
        // "鏤深" too.
        {Hex("EF BB BF 82 A0"), F::Legacy, 0},
        {Hex("EF BB BF BC 0D 0A"), F::Legacy, 0},
        {Hex("FF FE 42 30"), F::Utf16Le, 2},
        {Hex("FE FF 30 42"), F::Utf16Be, 2},
        {Hex("FF FE"), F::Utf16Le, 2},
        // UTF-32LE's mark begins with UTF-16LE's.
        {Hex("FF FE 00 00"), F::Utf32Le, 4},
        {Hex("FF FE 00 00 42 30 00 00"), F::Utf32Le, 4},
        {Hex("FF FE 00 30"), F::Utf16Le, 2},
        {Hex("FF FE 00"), F::Utf16Le, 2},
        {Hex("00 00 FE FF 00 00 30 42"), F::Utf32Be, 4},
        // Cut-off marks, and marks not at the start.
        {Hex("EF BB"), F::Legacy, 0},
        {Hex("00 00 FE"), F::Legacy, 0},
        {Hex("61 EF BB BF E3 81 82"), F::Utf8, 0},
        {Hex("61 FF FE"), F::Legacy, 0},
        // UTF-16 without a mark or a zero byte is never guessed, even where
        // it is valid UTF-8.
        {Hex("42 30 44 30"), F::Legacy, 0},
    });
}

TEST(GuessFileEncoding, Utf16WithoutAMarkIsTheOrderThatReadsAsText) {
    using F = FileEncoding;
    ExpectGuesses({
        // "あい" and a line break, each way round; "ab" in either order.
        {Hex("42 30 44 30 0D 00 0A 00"), F::Utf16Le, 0},
        {Hex("30 42 30 44 00 0D 00 0A"), F::Utf16Be, 0},
        {Hex("61 00 62 00"), F::Utf16Le, 0},
        {Hex("00 61 00 62"), F::Utf16Be, 0},
        // "一" alone has its zero in the low byte; read the other way it is
        // U+004E "N": both read as text, and the line break decides.
        {Hex("00 4E 0A 00"), F::Utf16Le, 0},
        {Hex("4E 00 00 0A"), F::Utf16Be, 0},
        // An emoji among Japanese ("あいうえおか😀き") is a pair, and lost
        // later, not here.
        {Hex("42 30 44 30 46 30 48 30 4A 30 4B 30 3D D8 00 DE 4D 30 0A 00"), F::Utf16Le, 0},
        // Not text either way: a lone surrogate, a control character,
        // U+0000, an odd last byte.
        {Hex("00 D8 61 00"), F::Legacy, 0},
        {Hex("01 00 61 00"), F::Legacy, 0},
        {Hex("61 00 00 00"), F::Legacy, 0},
        {Hex("61 00 62"), F::Legacy, 0},
        // Text with a stray zero reads as UTF-16 that code page 932 mostly
        // cannot hold: "hello" and a zero would be 敨汬o, Shift_JIS "あ" and a
        // zero and LF 芠 and LF.
        {std::string("hello\0", 6), F::Legacy, 0},
        {Hex("82 A0 00 0A"), F::Legacy, 0},
    });
}

TEST(GuessFileEncoding, LooksOnlyBeforeTheFirstZero) {
    using F = FileEncoding;
    ExpectGuesses({
        // EUC-JP "的", a zero, "あ" in UTF-8: the UTF-8 after the zero is
        // not inserted, and does not make the text before it UTF-8.
        {Hex("C5 AA 00 E3 81 82"), F::Legacy, 0},
        {Hex("E3 81 82 E3 81 84 00 82"), F::Utf8, 0},
        {Hex("EF BB BF 61 00 82"), F::Utf8, 3},
    });
}
TEST(IsStrictUtf8, Validity) {
    const struct {
        const char* hex;
        bool valid;
        bool multiByte;
    } cases[] = {
        {"", true, false},
        {"61 62 00 7F", true, false},
        // The first and last code point of each length.
        {"C2 80", true, true},
        {"DF BF", true, true},
        {"E0 A0 80", true, true},
        {"EF BF BF", true, true},
        {"F0 90 80 80", true, true},
        {"F4 8F BF BF", true, true},
        {"E3 81 82 61 E3 81 84", true, true},
        // Overlong forms.
        {"C0 80", false, false},
        {"C1 BF", false, false},
        {"E0 80 80", false, false},
        {"E0 9F BF", false, false},
        {"F0 80 80 80", false, false},
        {"F0 8F BF BF", false, false},
        // Surrogates, on either side of them.
        {"ED 9F BF", true, true},
        {"ED A0 80", false, false},
        {"ED BF BF", false, false},
        {"EE 80 80", true, true},
        // Past U+10FFFF.
        {"F4 90 80 80", false, false},
        {"F5 80 80 80", false, false},
        // Cut off at the end.
        {"C2", false, false},
        {"E3 81", false, false},
        {"F0 90 80", false, false},
        {"61 E3 81", false, false},
        // A continuation byte missing or alone.
        {"E3 41 82", false, false},
        {"E3 81 41", false, false},
        {"F0 90 41 80", false, false},
        {"80", false, false},
        {"BF", false, false},
        {"61 80", false, false},
        {"C2 80 80", false, true},
        // Five- and six-byte leads, and bytes that UTF-8 never holds.
        {"F8 88 80 80 80", false, false},
        {"FC 84 80 80 80 80", false, false},
        {"FE", false, false},
        {"FF", false, false},
    };
    for (const auto& c : cases) {
        bool multiByte = !c.multiByte;
        EXPECT_EQ(IsStrictUtf8(Hex(c.hex), multiByte), c.valid) << c.hex;
        // Where the text is invalid, multiByte tells what was seen before.
        EXPECT_EQ(multiByte, c.multiByte) << c.hex;
    }
}

TEST(GuessFileEncoding, GuardOnTextsValidBothWays) {
    using F = FileEncoding;
    ExpectGuesses({
        // Bytes that no Shift_JIS or EUC-JP text holds are UTF-8: "あ"
        // (82 at the end is a lead without trail), no-break spaces, "5 ×".
        {Hex("E3 81 82"), F::Utf8, 0},
        {Hex("C2 A0 C2 A0 61"), F::Utf8, 0},
        {Hex("35 20 C3 97"), F::Utf8, 0},
        // Nor a small kana straight after a pair: "と" would be Shift_JIS
        // 縺ｨ, "α と" and "ʸ と" the same after EUC-JP or Shift_JIS that
        // breaks there.
        {Hex("E3 81 A8"), F::Utf8, 0},
        {Hex("CE B1 20 E3 81 A8"), F::Utf8, 0},
        {Hex("CA B8 20 E3 81 A8"), F::Utf8, 0},
        // Nor the user-defined area of Shift_JIS, where UTF-8's four-byte
        // sequences fall: "Thanks 👍" (F09F 918D), "と𠮷".
        {Hex("54 68 61 6E 6B 73 20 F0 9F 91 8D 0D 0A"), F::Utf8, 0},
        {Hex("E3 81 A8 F0 A0 AE B7"), F::Utf8, 0},
        // Text that reads as legacy text is UTF-8 only when that reading is
        // clearly better: Japanese, two or more three-byte characters, all
        // of them held by code page 932. "ヽ" alone is Shift_JIS 繝ｽ too, and
        // stays legacy; "アイ" (繧｢繧､) is UTF-8.
        {Hex("E3 83 BD"), F::Legacy, 0},
        {Hex("E3 82 A2 E3 82 A4"), F::Utf8, 0},
        // Legacy text that is valid UTF-8: Shift_JIS "ﾃｽ" (UTF-8 "ý"),
        // EUC-JP "表 2." ("ɽ 2."), Shift_JIS "ﾑでは、" (Cyrillic, Latin
        // Extended-A and a combining mark).
        {Hex("C3 BD"), F::Legacy, 0},
        {Hex("C9 BD 20 32 2E"), F::Legacy, 0},
        {Hex("D1 82 C5 82 CD 81 41"), F::Legacy, 0},
        // Shift_JIS "ﾎｼﾞｷﾝびょう": "ょう" gives a three-byte character
        // (U+50A4), but Thaana comes with it.
        {Hex("CE BC DE B7 DD 82 D1 82 E5 82 A4"), F::Legacy, 0},
        // Given up: one two-byte character whose bytes are an EUC-JP kanji
        // and two Shift_JIS katakana too. UTF-8 "Ū" and EUC-JP "的)".
        {Hex("C5 AA 09 4C 41 54 49 4E"), F::Legacy, 0},
        {Hex("C5 AA 29"), F::Legacy, 0},
    });
}

TEST(IsStrictUtf8, BlockPathAgreesWithReferenceAtBlockEdges) {
    // 7-bit text before and after each sequence puts it on either side of a
    // 16-byte block and an 8-byte word; the text lies in a buffer of exactly
    // its size, so that the sanitizers see a block read past its end.
    const std::string_view sequences[] = {
        "\xE3\x81\x82",
        "\xC2\x80",
        "\xF0\x90\x80\x80",
        "\xE3\x81",
        "\x80",
        "\xC0\x80",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xFF",
        "\x7F",
        // Runs of three-byte sequences, ended well or by a fault: the
        // lowest and highest around the surrogates, an overlong form, a
        // surrogate and a cut sequence.
        "\xE3\x81\x82\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
        "\xE3\x81\x82\xE0\x9F\xBF",
        "\xE3\x81\x82\xED\xA0\x80",
        "\xE3\x81\x82\xEF\xBF",
    };
    for (const std::string_view sequence : sequences) {
        for (std::size_t before = 0; before <= 40; ++before) {
            for (const std::size_t after : {0, 1, 15, 16, 17, 70}) {
                const std::string text =
                    std::string(before, 'a') + std::string(sequence) + std::string(after, 'b');
                const std::vector<char> buffer(text.begin(), text.end());
                const std::string_view view(buffer.data(), buffer.size());
                bool fastMulti = false, refMulti = false;
                const bool fast = IsStrictUtf8(view, fastMulti);
                EXPECT_EQ(fast, jconvert_reference::IsStrictUtf8(view, refMulti)) << ToHex(text);
                EXPECT_EQ(fastMulti, refMulti) << ToHex(text);
            }
        }
    }
}

TEST(GuessFileEncoding, CorpusSampleAndSamples) {
    // tests/fixtures/guess: scripts/guess-corpus.sh's sample of its corpora,
    // the UTF-8 lines chosen by place and, in each legacy form, lines that
    // are valid UTF-8 as well.
    const std::filesystem::path sample = Source / "tests/fixtures/guess";
    std::size_t utf8Lines = 0, legacyLines = 0;
    // Given up, as the guard says: a single three-byte character whose
    // bytes read as two Shift_JIS characters.
    const std::vector<std::string> givenUp = {"作|", "ヽ"};
    for (const std::string& line : Lines(ReadFile(sample / "lines.utf8"))) {
        const bool kept = std::find(givenUp.begin(), givenUp.end(), line) == givenUp.end();
        EXPECT_EQ(GuessFileEncoding(line).encoding == FileEncoding::Utf8, kept) << line;
        ++utf8Lines;
    }
    for (const char* form : {"lines.euc", "lines-kana.euc", "lines-kana.sjis"}) {
        for (const std::string& line : Lines(ReadFile(sample / form))) {
            bool multiByte = false;
            EXPECT_TRUE(IsStrictUtf8(line, multiByte) && multiByte) << form << ": " << ToHex(line);
            EXPECT_EQ(GuessFileEncoding(line).encoding, FileEncoding::Legacy)
                << form << ": " << ToHex(line);
            ++legacyLines;
        }
    }
    EXPECT_GE(utf8Lines, 30u);
    EXPECT_GE(legacyLines, 60u);

    // The whole files in samples/.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Source / "samples")) {
        if (!entry.is_regular_file() || entry.path().extension() == ".sh") continue;
        const bool utf8 = entry.path().parent_path().filename() == "utf8";
        EXPECT_EQ(GuessFileEncoding(ReadFile(entry.path())).encoding,
                  utf8 ? FileEncoding::Utf8 : FileEncoding::Legacy)
            << entry.path();
    }
}
