// The character operations: pair arithmetic and the katakana widening.
#include "tests/unit/hex.h"
#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct PairCase {
    std::uint8_t in1, in2;
    BytePair out;
};

} // namespace

TEST(JisPairToSjis, Cases) {
    const PairCase cases[] = {
        {0x21, 0x21, {0x81, 0x40}},
        {0x30, 0x21, {0x88, 0x9F}},
        {0x5E, 0x7E, {0x9F, 0xFC}},
        {0x5F, 0x21, {0xE0, 0x40}},
        {0x7E, 0x7E, {0xEF, 0xFC}},
        {0x25, 0x74, {0x83, 0x94}},
        {0x24, 0x22, {0x82, 0xA0}},
        {0x21, 0x5F, {0x81, 0x7E}},
        {0x21, 0x60, {0x81, 0x80}},
        // Bytes outside the JIS range go through the same arithmetic.
        {0x0D, 0x0A, {0x77, 0x29}},
        {0x30, 0x00, {0x88, 0x7E}},
        {0xFF, 0x00, {0xB0, 0x1F}},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(JisPairToSjis(c.in1, c.in2), c.out) << std::hex << +c.in1 << " " << +c.in2;
    }
}

TEST(SjisPairToJis, CasesAndTheWayBack) {
    const PairCase cases[] = {
        {0x88, 0x9F, {0x30, 0x21}}, {0x81, 0x7E, {0x21, 0x5F}}, {0x81, 0x80, {0x21, 0x60}},
        {0x81, 0x9E, {0x21, 0x7E}}, {0x81, 0x9F, {0x22, 0x21}}, {0xE0, 0x40, {0x5F, 0x21}},
        {0xEF, 0xFC, {0x7E, 0x7E}},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(SjisPairToJis(c.in1, c.in2), c.out) << std::hex << +c.in1 << " " << +c.in2;
        EXPECT_EQ(JisPairToSjis(c.out[0], c.out[1]), (BytePair{c.in1, c.in2}));
    }
}

TEST(SjisPairToJis, OutOfRangeBytesWrap) {
    const PairCase cases[] = {
        {0x82, 0x00, {0x23, 0xE1}}, {0xA0, 0xA0, {0xE0, 0x22}}, {0xFF, 0xFF, {0x9E, 0x81}},
        {0x80, 0x41, {0x1F, 0x22}}, {0x88, 0x00, {0x2F, 0xE1}},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(SjisPairToJis(c.in1, c.in2), c.out) << std::hex << +c.in1 << " " << +c.in2;
    }
}

namespace {

struct KanaCase {
    std::string text;
    std::size_t start;
    BytePair out;
    std::size_t consumed;
};

void ExpectKana(BytePair (*widen)(std::string_view, std::size_t&), const KanaCase& c,
                std::string_view text) {
    std::size_t pos = c.start;
    EXPECT_EQ(widen(text, pos), c.out);
    EXPECT_EQ(pos, c.start + c.consumed);
}

} // namespace

TEST(SjisKanaToJis, WideningAndMarks) {
    const KanaCase cases[] = {
        {Hex("B6 DE"), 0, {0x25, 0x2C}, 2}, // ｶﾞ -> ガ
        {Hex("CA DF"), 0, {0x25, 0x51}, 2}, // ﾊﾟ -> パ
        {Hex("B3 DE"), 0, {0x25, 0x74}, 2}, // ｳﾞ -> ヴ
        {Hex("B6 DF"), 0, {0x25, 0x2B}, 1}, // ｶ takes no semi-voiced mark
        {Hex("B1 DE"), 0, {0x25, 0x22}, 1}, // nor ｱ a voiced one
        {Hex("DC DE"), 0, {0x25, 0x6F}, 1},
        {Hex("DE"), 0, {0x21, 0x2B}, 1},
        {Hex("B0"), 0, {0x21, 0x3C}, 1},
        {Hex("A4 DE"), 0, {0x21, 0x22}, 1}, // symbols join nothing
        {Hex("61 C4"), 1, {0x25, 0x48}, 1}, // last byte: no mark beyond the end
        {Hex("61 C4 DE 62"), 1, {0x25, 0x49}, 2},
    };
    for (const KanaCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectKana(SjisKanaToJis, c, c.text);
    }
}

TEST(EucKanaToJis, WideningAndMarks) {
    const KanaCase cases[] = {
        {Hex("8E B6 8E DE"), 0, {0x25, 0x2C}, 4},
        {Hex("8E CA 8E DF"), 0, {0x25, 0x51}, 4},
        {Hex("8E B3 8E DE"), 0, {0x25, 0x74}, 4},
        {Hex("8E B6 DE"), 0, {0x25, 0x2B}, 2}, // a mark without its prefix is not joined
        {Hex("8E B6 8E DF"), 0, {0x25, 0x2B}, 2},
        {Hex("61 8E B6 8E"), 1, {0x25, 0x2B}, 2}, // the byte after the last 0x8E reads as 0
        {Hex("8E DF"), 0, {0x21, 0x2C}, 2},
        {Hex("8E 31"), 0, {0x25, 0x22}, 2}, // low seven bits as for 0xB1 (ｱ)
    };
    for (const KanaCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectKana(EucKanaToJis, c, c.text);
    }
}

TEST(EucKanaToJis, ByteWithNoTableEntryGivesAnUnassignedCell) {
    // Every byte whose low seven bits lie outside 0x21-0x5F, and the 0 past
    // the end, gives 0x25 0x7E and moves 2 bytes, whatever follows.
    for (int b = 0; b < 256; ++b) {
        if ((b & 0x7F) >= 0x21 && (b & 0x7F) <= 0x5F) continue;
        const std::string text = Hex("8E") + static_cast<char>(b) + Hex("8E DE");
        std::size_t pos = 0;
        EXPECT_EQ(EucKanaToJis(text, pos), (BytePair{0x25, 0x7E})) << "byte " << b;
        EXPECT_EQ(pos, 2u);
    }
    const KanaCase atEnd{Hex("8E"), 0, {0x25, 0x7E}, 2};
    ExpectKana(EucKanaToJis, atEnd, atEnd.text);
}

TEST(KanaOperations, ReadNothingPastTheEndOfAView) {
    // In memory the mark follows, but it lies outside the view.
    const std::string sjis = Hex("61 B6 DE");
    ExpectKana(SjisKanaToJis, {"", 1, {0x25, 0x2B}, 1}, std::string_view(sjis).substr(0, 2));
    const std::string euc = Hex("61 8E B6 8E DE");
    ExpectKana(EucKanaToJis, {"", 1, {0x25, 0x2B}, 2}, std::string_view(euc).substr(0, 4));
    ExpectKana(EucKanaToJis, {"", 1, {0x25, 0x7E}, 2}, std::string_view(euc).substr(0, 2));
}
