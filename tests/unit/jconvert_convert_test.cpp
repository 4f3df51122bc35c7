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

// One row of a conversion table: the raw input bytes and the exact bytes expected back. The
// converters under test share one signature, so the same row type serves each direction.
struct ConvertCase {
    std::string in;
    std::string out;
};

// Runs one converter over its table. Both sides are compared as hex, so a mismatch in control or
// high bytes stays readable, and the trace names the input row. EXPECT rather than ASSERT lets the
// later rows run after a failure.
void ExpectConverts(Converter convert, const std::vector<ConvertCase>& cases) {
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(ToHex(c.in));
        EXPECT_EQ(ToHex(convert(c.in)), ToHex(c.out));
    }
}

// JisToSjis and EucToSjis also have a counting overload; the element type Converter picks the form
// with one argument.
const Converter AllConverters[] = {JisToEuc, EucToJis, JisToSjis, EucToSjis, SjisToJis, SjisToEuc};

using CountingConverter = std::string (*)(std::string_view, LostCharacters&);

// A row for the converters that report losses: lost is the number of characters that could not be
// carried over. In these tables each counted loss shows up in out as 81 AC.
struct LossCase {
    std::string in;
    std::string out;
    std::size_t lost;
};

// The counting form against the table; the plain form gives the same bytes.
void ExpectConvertsCounting(Converter plain, CountingConverter counting,
                            const std::vector<LossCase>& cases) {
    for (const LossCase& c : cases) {
        SCOPED_TRACE(ToHex(c.in));
        // Each row gets its own object, so a count left by the previous row cannot hide a wrong
        // one.
        LostCharacters lost;
        const std::string out = counting(c.in, lost);
        EXPECT_EQ(ToHex(out), ToHex(c.out));
        EXPECT_EQ(lost.count, c.lost);
        EXPECT_EQ(ToHex(plain(c.in)), ToHex(out));
    }
}

} // namespace

TEST(Converters, EmptyAndSevenBitTextPassUnchanged) {
    // Holds control bytes, 0x7F among them, but no ESC, SO or SI: the JIS readers act on those, so
    // the text would not come back unchanged from each converter.
    const std::string sevenBit = "plain text, CR LF\r\n\ttab \x7F\x01";
    for (const Converter convert : AllConverters) {
        EXPECT_EQ(convert(""), "");
        EXPECT_EQ(convert(sevenBit), sevenBit);
    }
    // With no high byte and no escape sequence there is nothing to convert, so the target must
    // make no difference.
    for (const int target : {0, 2, 4, 5, 7}) {
        EXPECT_EQ(ConvertCode("", target), "");
        EXPECT_EQ(ConvertCode(sevenBit, target), sevenBit);
    }
}

TEST(JisToEuc, Cases) {
    // In double-byte mode 30 21 gains the high bit in each byte and becomes B0 A1. The row 20 7F
    // 80 FF 21 pins the range: 21 becomes A1, while the four bytes before it lie outside the range
    // and stand as they are.
    ExpectConverts(
        JisToEuc, {
                      {Hex("1B 24 42 30 21 1B 28 42 0D 0A"), Hex("B0 A1 0D 0A")},
                      {Hex("1B 24 40 30 21 1B 28 4A 61"), Hex("B0 A1 61")},
                      {Hex("61 1B 24 42 30 21 1B 28 42"), Hex("61 B0 A1")}, // a sequence at the end
                      // Line breaks in double-byte mode pass, and the mode carries on.
                      {Hex("1B 24 42 30 21 0D 0A 30 21 1B 28 42"), Hex("B0 A1 0D 0A B0 A1")},
                      {Hex("1B 24 42 20 7F 80 FF 21"), Hex("20 7F 80 FF A1")},
                      {Hex("1B 4B 31 61"), Hex("61")}, // an unknown selector drops three bytes
                      // ESC ( I, SO and SI read no katakana here.
                      {Hex("1B 28 49 31 61"), Hex("31 61")},
                      {Hex("0E 31 0F 1B 24 42 0E 0F"), Hex("0E 31 0F 0E 0F")},
                  });
}

TEST(JisToSjis, Cases) {
    // In the second row the unpaired 30 takes the ESC as its partner: 1B + 7E = 99 gives 88 99.
    // The mode is therefore not left, and the remaining 28 42 is read as one more pair, 84 C0.
    ExpectConverts(JisToSjis,
                   {
                       {Hex("1B 24 42 30 21 1B 28 42 0D 0A"), Hex("88 9F 0D 0A")},
                       // The partner of a double-byte byte is taken as it stands, ESC included.
                       {Hex("1B 24 42 30 21 30 1B 28 42"), Hex("88 9F 88 99 84 C0")},
                       {Hex("1B 4B 31 61"), Hex("61")},
                   });
}

TEST(JisToSjis, ReadsHalfWidthKatakanaBySelectorOrShift) {
    // A katakana byte gains 0x80: 31 becomes B1, and the ends of the range, 21 and 5F, become A1
    // and DF. In double-byte mode SO is just the first byte of a pair, so 0E 31 gives 77 AF. The
    // two equal arguments resolve to different overloads through the parameter types.
    ExpectConvertsCounting(
        JisToSjis, JisToSjis,
        {
            {Hex("1B 28 49 31 1B 28 42"), Hex("B1"), 0},
            // 0x21-0x5F are katakana; other bytes, line breaks among them, stand.
            {Hex("1B 28 49 21 5F 60 7E 20 0D 0A 1B 28 42 31"), Hex("A1 DF 60 7E 20 0D 0A 31"), 0},
            {Hex("1B 28 49 31 1B 24 42 30 21 1B 28 4A 31"), Hex("B1 88 9F 31"), 0},
            // SO and SI are not written; SO in the katakana mode is dropped,
            // SI leaves it however it was entered.
            {Hex("0E 31 0F 31"), Hex("B1 31"), 0},
            {Hex("0E 31 0E 32 0F"), Hex("B1 B2"), 0},
            {Hex("1B 28 49 31 0F 31"), Hex("B1 31"), 0},
            // SI in single-byte mode, and SO in double-byte mode, as before.
            {Hex("0F 31"), Hex("0F 31"), 0},
            {Hex("1B 24 42 0E 31 1B 28 42"), Hex("77 AF"), 0},
        });
}

TEST(JisToSjis, LineBreaksInDoubleByteModeStayLineBreaks) {
    // If a line break were taken as half of a pair, each later pair would be read one byte out of
    // step. In 30 0D 0A 30 21 only the first 30 is lost, and the pair after the break still gives
    // 88 9F.
    ExpectConvertsCounting(
        JisToSjis, JisToSjis,
        {
            // The mode carries on after them, as in JisToEuc.
            {Hex("1B 24 42 30 21 0D 0A 30 21 1B 28 42"), Hex("88 9F 0D 0A 88 9F"), 0},
            {Hex("1B 24 42 0A 30 21"), Hex("0A 88 9F"), 0},
            // A byte without its partner is lost alone.
            {Hex("1B 24 42 30 0D 0A 30 21"), Hex("81 AC 0D 0A 88 9F"), 1},
            {Hex("1B 24 42 30 21 30"), Hex("88 9F 81 AC"), 1},
        });
    // The last 30 has only a line break after it and is the one loss. It follows the pair 30 21 on
    // the second line, so its column is 2: a column counts a double-byte character once, where
    // counting bytes would give 3.
    LostCharacters lost;
    JisToSjis(Hex("1B 24 42 30 21 0D 0A 30 21 30 0A"), lost);
    EXPECT_TRUE(lost.firstMalformed);
    EXPECT_EQ(lost.firstLine, 2u);
    EXPECT_EQ(lost.firstColumn, 2u);
}

TEST(JisReaders, EscapeSequencesBackToBackAreAllRead) {
    // Two sequences meet at the start and two more after the pair. A reader that handled one
    // sequence and then took the next byte as text would let the second ESC through.
    const std::string jis = Hex("1B 28 42 1B 24 42 30 21 1B 24 42 1B 28 42 61");
    EXPECT_EQ(ToHex(JisToEuc(jis)), ToHex(Hex("B0 A1 61")));
    EXPECT_EQ(ToHex(JisToSjis(jis)), ToHex(Hex("88 9F 61")));
}

TEST(JisReaders, TextEndingInsideAnEscapeSequenceDropsTheFragment) {
    for (const char* tail : {"1B", "1B 24", "1B 28", "1B 4B"}) {
        // The first head ends in single-byte mode and the second in double-byte mode, after a
        // complete pair, so the ESC of the tail is not taken as a partner. In both modes the
        // result must equal that of the head alone.
        for (const char* head : {"61", "1B 24 42 30 21"}) {
            const std::string jis = Hex(head) + Hex(tail);
            SCOPED_TRACE(ToHex(jis));
            EXPECT_EQ(JisToEuc(jis), JisToEuc(Hex(head)));
            EXPECT_EQ(JisToSjis(jis), JisToSjis(Hex(head)));
        }
    }
}

TEST(EucToJis, Cases) {
    // B6 and DE, each behind 8E, merge into one voiced character, 25 2C; B1 has no voiced form, so
    // its mark follows separately as 21 2B. The writer returns to single-byte mode before a line
    // break and reopens double-byte mode after it, but adds no closing sequence at the end of the
    // text. A missing second byte is written as 00, as in 61 B0.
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
    // Katakana merge with their marks as in EucToJis, here from single bytes. A lead byte at the
    // end is converted as if 00 followed: 88 gives 2F, and 00 - 1F wraps round to E1. In the same
    // way 80 41 gives 1F 22, since 41 - 1F = 22.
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
    // Katakana lose only their 8E prefix and are not merged with the mark, so B6 and DE stay two
    // bytes. An 8E at the end has no byte to hand on and yields 00.
    ExpectConverts(EucToSjis, {
                                  {Hex("B0 A1 0D 0A"), Hex("88 9F 0D 0A")},
                                  {Hex("8E B6 8E DE"), Hex("B6 DE")},
                                  {Hex("80 FF 41"), Hex("80 FF 41")},
                                  {Hex("61 8E"), Hex("61 00")},
                              });
}

TEST(EucToSjis, JisX0212CharactersAsCodePage932HoldsThem) {
    // The three-byte form needs two bytes from A1 to FE after 8F. Otherwise 8F and the next byte
    // make a pair and the rest is read afresh: 8F B0 41 gives 78 4F and then a plain 41, with
    // nothing counted as lost.
    ExpectConvertsCounting(EucToSjis, EucToSjis,
                           {
                               {Hex("8F B0 A9 0D 0A"), Hex("FA 68 0D 0A"), 0}, // 丨, IBM's
                               {Hex("8F A2 B7"), Hex("81 60"), 0},             // ～, JIS X 0208's
                               {Hex("61 8F EC BF 62"), Hex("61 81 AC 62"), 1}, // 鷗: none
                               {Hex("8F B0 A1"), Hex("81 AC"), 1},             // 丂: none
                               {Hex("8F A1 A1"), Hex("81 AC"), 1}, // no character at all
                               // Not two bytes 0xA1-0xFE: 0x8F leads a pair as before.
                               {Hex("8F 41"), Hex("78 60"), 0},
                               {Hex("8F B0 41"), Hex("78 4F 41"), 0},
                               {Hex("8F A0 A1 A1"), Hex("78 3F 81 40"), 0},
                           });
    // Two losses of different kinds follow each other. The count covers both, but the details stay
    // with the first, which has a code point and so is not malformed.
    LostCharacters lost;
    EucToSjis(Hex("61 0D 0A 62 8F EC BF 8F A1 A1"), lost);
    EXPECT_EQ(lost.count, 2u);
    EXPECT_EQ(lost.firstCodePoint, U'鷗');
    EXPECT_FALSE(lost.firstMalformed);
    EXPECT_EQ(lost.firstLine, 2u);
    EXPECT_EQ(lost.firstColumn, 2u);
    // The same object is passed again on purpose: the details of the earlier call must give way to
    // those of this one.
    EucToSjis(Hex("8F A1 A1"), lost);
    EXPECT_TRUE(lost.firstMalformed);
}

TEST(EucToSjis, ALeadByteBeforeALineBreakOrTheEndIsLostAlone) {
    // The lead byte must not swallow the line break, or two lines would join. In B0 A1 B0 0A B0 A1
    // the middle B0 becomes 81 AC, the 0A survives and the next pair is still read in step.
    ExpectConvertsCounting(EucToSjis, EucToSjis,
                           {
                               {Hex("B0 0D 0A"), Hex("81 AC 0D 0A"), 1},
                               {Hex("B0 A1 B0 0A B0 A1"), Hex("88 9F 81 AC 0A 88 9F"), 1},
                               {Hex("61 B0"), Hex("61 81 AC"), 1},
                               {Hex("8F 0D 0A"), Hex("81 AC 0D 0A"), 1},
                               {Hex("8F B0 0D 0A"), Hex("78 4F 0D 0A"), 0},
                               // 0x8E takes the byte after it, whatever it is;
                               // 0x80 and 0xFF stand alone.
                               {Hex("8E 0D 0A"), Hex("0D 0A"), 0},
                               {Hex("80 0D FF 0A"), Hex("80 0D FF 0A"), 0},
                           });
}

TEST(SjisToEuc, Cases) {
    // Each katakana byte gains the prefix 8E and is not merged with its mark. A lone 88 follows
    // the same arithmetic as in SjisToJis, with the high bits set: 2F E1 becomes AF E1.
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
        // Only view is passed to the converter; next lies straight after it in memory. In the
        // first row, reading on to the 21 would complete the pair and give 88 9F instead of 81 AC.
        std::string view;
        std::string next;
        std::string out;
    } cases[] = {
        {JisToSjis, Hex("1B 24 42 30"), Hex("21"), Hex("81 AC")},
        {EucToSjis, Hex("8F B0"), Hex("A9"), Hex("78 4F")},
        {EucToSjis, Hex("B0"), Hex("A1"), Hex("81 AC")},
        {JisToEuc, Hex("61 1B 24"), Hex("42 30 21"), Hex("61")},
        {EucToJis, Hex("B0"), Hex("A1"), Hex("1B 24 42 30 00")},
        {EucToJis, Hex("8E B6 8E"), Hex("DE"), Hex("1B 24 42 25 2B 25 7E")},
        {EucToSjis, Hex("8E"), Hex("B1"), Hex("00")},
        {SjisToJis, Hex("B6"), Hex("DE"), Hex("1B 24 42 25 2B")},
        {SjisToEuc, Hex("88"), Hex("9F"), Hex("AF E1")},
    };
    for (const auto& c : cases) {
        // The named buffer must outlive the view into it. One filler byte stands in front, hence
        // the offset of 1 below.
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
    // These bytes fit EUC-JP and Shift_JIS alike, so no converter can be chosen and the text must
    // come back unchanged for each target.
    const std::string eucOrSjis = Hex("B0 A1 0D 0A");
    const std::string binary = Hex("00 88 9F 0D 0A");
    // The rows cover real conversions, texts already in the target's encoding, undecided and
    // binary texts, and targets that name no conversion, such as -1. Outside the real conversions
    // the input itself is expected.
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
    // Most converted rows take their expected bytes from the converters themselves, so they check
    // the choice of converter only. The literal bytes after the loop guard against both sides
    // leaving the text alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(ToHex(c.text) + "to " + std::to_string(c.target));
        EXPECT_EQ(ToHex(ConvertCode(c.text, c.target)), ToHex(c.out));
    }
    // The converted cases really changed the text.
    EXPECT_EQ(ToHex(ConvertCode(euc, CodeSjis)), ToHex(Hex("88 9F 93 FA 0D 0A")));
    EXPECT_EQ(ToHex(ConvertCode(jisOld, CodeEuc)), ToHex(Hex("B0 A1 0D 0A")));
}

TEST(ConvertDetected, CountsWhatTheConversionsToShiftJisLose) {
    // The detected code is given by the caller, so the same bytes can be run under different
    // codes. C6 FC 8F EC BF B0 read as EUC-JP loses two characters, the three-byte one and the
    // lone B0 at the end; marked as undecided, it is not converted and loses none.
    const struct {
        std::string text;
        int detected;
        int target;
        std::size_t lost;
    } cases[] = {
        {Hex("C6 FC 8F EC BF B0"), CodeEuc, CodeSjis, 2},
        {Hex("1B 24 42 30 21 30"), CodeJisNew, CodeSjis, 1},
        {Hex("1B 24 40 30 21 30"), CodeJisOld, CodeSjis, 1},
        // The other conversions, and none, lose nothing.
        {Hex("1B 24 42 30 21 30"), CodeJisNew, CodeEuc, 0},
        {Hex("C6 FC 8F EC BF B0"), CodeEuc, CodeJisNew, 0},
        {Hex("C6 FC 8F EC BF B0"), CodeEucOrSjis, CodeSjis, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToHex(c.text) + "to " + std::to_string(c.target));
        LostCharacters lost;
        // Asking for the count must not alter the converted text.
        EXPECT_EQ(ConvertDetected(c.text, c.detected, c.target, lost),
                  ConvertDetected(c.text, c.detected, c.target));
        EXPECT_EQ(lost.count, c.lost);
    }
}
