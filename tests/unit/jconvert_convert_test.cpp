// The six text converters and ConvertCode.
#include "tests/unit/hex.h"
#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Converter = std::string (*)(std::string_view);

struct ConvertCase {
    std::string in;
    std::string out;
};

void ExpectConverts(Converter convert, const std::vector<ConvertCase>& cases) {
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(ToHex(c.in));
        EXPECT_EQ(ToHex(convert(c.in)), ToHex(c.out));
    }
}

const Converter AllConverters[] = {JisToEuc, EucToJis, JisToSjis, EucToSjis, SjisToJis, SjisToEuc};

} // namespace

TEST(Converters, EmptyAndSevenBitTextPassUnchanged) {
    const std::string sevenBit = "plain text, CR LF\r\n\ttab \x7F\x01";
    for (const Converter convert : AllConverters) {
        EXPECT_EQ(convert(""), "");
        EXPECT_EQ(convert(sevenBit), sevenBit);
    }
    for (const int target : {0, 2, 4, 5, 7}) {
        EXPECT_EQ(ConvertCode("", target), "");
        EXPECT_EQ(ConvertCode(sevenBit, target), sevenBit);
    }
}

TEST(JisToEuc, Cases) {
    ExpectConverts(
        JisToEuc, {
                      {Hex("1B 24 42 30 21 1B 28 42 0D 0A"), Hex("B0 A1 0D 0A")},
                      {Hex("1B 24 40 30 21 1B 28 4A 61"), Hex("B0 A1 61")},
                      {Hex("61 1B 24 42 30 21 1B 28 42"), Hex("61 B0 A1")}, // a sequence at the end
                      // Line breaks in double-byte mode pass, and the mode carries on.
                      {Hex("1B 24 42 30 21 0D 0A 30 21 1B 28 42"), Hex("B0 A1 0D 0A B0 A1")},
                      {Hex("1B 24 42 20 7F 80 FF 21"), Hex("20 7F 80 FF A1")},
                      {Hex("1B 4B 31 61"), Hex("61")}, // an unknown selector drops three bytes
                      {Hex("1B 28 49 31 61"), Hex("31 61")},
                  });
}

TEST(JisToSjis, Cases) {
    ExpectConverts(JisToSjis,
                   {
                       {Hex("1B 24 42 30 21 1B 28 42 0D 0A"), Hex("88 9F 0D 0A")},
                       {Hex("1B 24 42 30 21 0D 0A 30 21 1B 28 42"), Hex("88 9F 77 29 88 9F")},
                       {Hex("1B 24 42 30"), Hex("88 7E")}, // the lone last byte pairs with 0
                       // The partner of a double-byte byte is taken as it stands, ESC included.
                       {Hex("1B 24 42 30 21 30 1B 28 42"), Hex("88 9F 88 99 84 C0")},
                       {Hex("1B 4B 31 61"), Hex("61")},
                   });
}

TEST(JisReaders, EscapeSequencesBackToBackAreAllRead) {
    const std::string jis = Hex("1B 28 42 1B 24 42 30 21 1B 24 42 1B 28 42 61");
    EXPECT_EQ(ToHex(JisToEuc(jis)), ToHex(Hex("B0 A1 61")));
    EXPECT_EQ(ToHex(JisToSjis(jis)), ToHex(Hex("88 9F 61")));
}

TEST(JisReaders, TextEndingInsideAnEscapeSequenceDropsTheFragment) {
    for (const char* tail : {"1B", "1B 24", "1B 28", "1B 4B"}) {
        for (const char* head : {"61", "1B 24 42 30 21"}) {
            const std::string jis = Hex(head) + Hex(tail);
            SCOPED_TRACE(ToHex(jis));
            EXPECT_EQ(JisToEuc(jis), JisToEuc(Hex(head)));
            EXPECT_EQ(JisToSjis(jis), JisToSjis(Hex(head)));
        }
    }
}

TEST(EucToJis, Cases) {
    ExpectConverts(EucToJis, {
                                 {Hex("61 B0 A1 8E B6 8E DE 62 0D 0A"),
                                  Hex("61 1B 24 42 30 21 25 2C 1B 28 4A 62 0D 0A")},
                                 {Hex("B0 A1"), Hex("1B 24 42 30 21")}, // ends in double-byte mode
                                 {Hex("B0 A1 0D 0A B0 A1"),
                                  Hex("1B 24 42 30 21 1B 28 4A 0D 0A 1B 24 42 30 21")},
                                 {Hex("80 41"), Hex("1B 24 42 00 41")},
                                 {Hex("8F A1 A1"), Hex("1B 24 42 0F 21 21 00")},
                                 {Hex("61 B0"), Hex("61 1B 24 42 30 00")},
                                 {Hex("8E"), Hex("1B 24 42 25 7E")},
                                 {Hex("8E B1 8E DE"), Hex("1B 24 42 25 22 21 2B")},
                             });
}

TEST(SjisToJis, Cases) {
    ExpectConverts(
        SjisToJis,
        {
            {Hex("61 88 9F B6 DE 62 0D 0A"), Hex("61 1B 24 42 30 21 25 2C 1B 28 4A 62 0D 0A")},
            {Hex("B6 DE"), Hex("1B 24 42 25 2C")},
            {Hex("B1 DE"), Hex("1B 24 42 25 22 21 2B")},
            {Hex("80 41"), Hex("1B 24 42 1F 22")},
            {Hex("88"), Hex("1B 24 42 2F E1")},
            {Hex("A0 A0 FF FF"), Hex("1B 24 42 E0 22 9E 81")},
            {Hex("82 A0 0A B1"), Hex("1B 24 42 24 22 1B 28 4A 0A 1B 24 42 25 22")},
        });
}

TEST(EucToSjis, Cases) {
    ExpectConverts(EucToSjis,
                   {
                       {Hex("B0 A1 0D 0A"), Hex("88 9F 0D 0A")},
                       {Hex("8E B6 8E DE"), Hex("B6 DE")},
                       {Hex("80 FF 41"), Hex("80 FF 41")},
                       {Hex("61 8E"), Hex("61 00")},
                       {Hex("61 B0"), Hex("61 88 7E")},
                       {Hex("8F B0 A1"),
                        Hex("78 4F 81 1F")}, // 0x8F leads a pair; the third byte leads the next
                   });
}

TEST(SjisToEuc, Cases) {
    ExpectConverts(SjisToEuc, {
                                  {Hex("88 9F 0D 0A"), Hex("B0 A1 0D 0A")},
                                  {Hex("B6 DE"), Hex("8E B6 8E DE")},
                                  {Hex("80 41"), Hex("9F A2")},
                                  {Hex("88"), Hex("AF E1")},
                                  {Hex("61 A1 DF"), Hex("61 8E A1 8E DF")},
                              });
}

TEST(Converters, ReadNothingPastTheEndOfAView) {
    // Each view stops just before a byte that would change the result.
    const struct {
        Converter convert;
        std::string view;
        std::string next;
        std::string out;
    } cases[] = {
        {JisToSjis, Hex("1B 24 42 30"), Hex("21"), Hex("88 7E")},
        {JisToEuc, Hex("61 1B 24"), Hex("42 30 21"), Hex("61")},
        {EucToJis, Hex("B0"), Hex("A1"), Hex("1B 24 42 30 00")},
        {EucToJis, Hex("8E B6 8E"), Hex("DE"), Hex("1B 24 42 25 2B 25 7E")},
        {EucToSjis, Hex("8E"), Hex("B1"), Hex("00")},
        {SjisToJis, Hex("B6"), Hex("DE"), Hex("1B 24 42 25 2B")},
        {SjisToEuc, Hex("88"), Hex("9F"), Hex("AF E1")},
    };
    for (const auto& c : cases) {
        const std::string buffer = "x" + c.view + c.next + "x";
        SCOPED_TRACE(ToHex(c.view));
        EXPECT_EQ(ToHex(c.convert(std::string_view(buffer).substr(1, c.view.size()))),
                  ToHex(c.out));
    }
}

TEST(ConvertCode, ChoosesTheConverterByDetectedCode) {
    const std::string jisNew = Hex("1B 24 42 30 21 1B 28 42 0D 0A");
    const std::string jisOld = Hex("1B 24 40 30 21 1B 28 42 0D 0A");
    const std::string euc = Hex("B0 A1 C6 FC 0D 0A"); // C6 FC decides EUC-JP
    const std::string sjis = Hex("88 9F 0D 0A");
    const std::string eucOrSjis = Hex("B0 A1 0D 0A");
    const std::string binary = Hex("00 88 9F 0D 0A");
    const struct {
        std::string text;
        int target;
        std::string out;
    } cases[] = {
        {jisNew, CodeEuc, JisToEuc(jisNew)},
        {jisNew, CodeSjis, JisToSjis(jisNew)},
        {jisOld, CodeEuc, JisToEuc(jisOld)},
        {jisOld, CodeSjis, JisToSjis(jisOld)},
        {jisNew, CodeJisNew, jisNew},
        {jisOld, CodeJisNew, jisOld},
        {euc, CodeJisNew, EucToJis(euc)},
        {euc, CodeSjis, EucToSjis(euc)},
        {euc, CodeEuc, euc},
        {sjis, CodeJisNew, SjisToJis(sjis)},
        {sjis, CodeEuc, SjisToEuc(sjis)},
        {sjis, CodeSjis, sjis},
        {eucOrSjis, CodeJisNew, eucOrSjis},
        {eucOrSjis, CodeEuc, eucOrSjis},
        {eucOrSjis, CodeSjis, eucOrSjis},
        {binary, CodeEuc, binary},
        {sjis, CodeJisOld, sjis},
        {euc, CodeEucOrSjis, euc},
        {jisNew, -1, jisNew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToHex(c.text) + "to " + std::to_string(c.target));
        EXPECT_EQ(ToHex(ConvertCode(c.text, c.target)), ToHex(c.out));
    }
    // The converted cases really changed the text.
    EXPECT_EQ(ToHex(ConvertCode(euc, CodeSjis)), ToHex(Hex("88 9F 93 FA 0D 0A")));
    EXPECT_EQ(ToHex(ConvertCode(jisOld, CodeEuc)), ToHex(Hex("B0 A1 0D 0A")));
}
