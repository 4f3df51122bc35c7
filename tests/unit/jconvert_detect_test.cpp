// DetectCode: the decision table, the run, the prescan and its limit.
#include "tests/unit/hex.h"
#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row of the decision table: a text and the code that DetectCode must return for it.
struct DetectCase {
    std::string text;
    int code;
};

void ExpectCodes(const std::vector<DetectCase>& cases) {
    for (const DetectCase& c : cases) {
        // Some texts run past 600 bytes, so the trace shows the first 40 and gives the size to
        // tell them apart.
        SCOPED_TRACE(ToHex(c.text.substr(0, 40)) + "(" + std::to_string(c.text.size()) + " bytes)");
        EXPECT_EQ(DetectCode(c.text), c.code);
    }
}

// Longer than the 512 positions of the prescan, so bytes appended to it are met by the main scan
// alone.
const std::string A600(600, 'a');

} // namespace

TEST(DetectCode, TextsOfNoneOrOneByteDecideNothing) {
    EXPECT_EQ(DetectCode(""), CodeAscii);
    // A single byte is also the last byte, which is not taken as a lead or as binary, so even 00,
    // 1B and 82 decide nothing. The counter is an int because a char could not reach 256.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(DetectCode(std::string(1, static_cast<char>(b))), CodeAscii) << "byte " << b;
    }
}

TEST(DetectCode, SevenBitAndBinary) {
    // 00, 07 and FF mark binary content, but 08 and 7F do not. In 80 82 A0 the 80 decides nothing
    // and the pair after it does.
    ExpectCodes({
        {Hex("61 62 63 00"), CodeAscii}, // the last byte is never a lead byte
        {Hex("61 62 63 82"), CodeAscii},
        {Hex("61 62 63 F0"), CodeAscii},
        {Hex("61 62 63 A4"), CodeAscii},
        {Hex("00 61 62 63"), CodeBinary},
        {Hex("07 61"), CodeBinary},
        {Hex("7F 7F"), CodeAscii},
        {Hex("08 08"), CodeAscii},
        {Hex("00 00"), CodeBinary},
        {Hex("FF FF"), CodeBinary},
        {Hex("61 FF"), CodeAscii},
        {Hex("80 82 A0"), CodeSjis},
        {Hex("A0 61 62"), CodeAscii},
    });
}

TEST(DetectCode, PrescanCoversPositionsUpTo512ButNeverTheLastByte) {
    // Positions count from 1. Here the zero is at position 512, which is also the last byte; in
    // zeroAt511 it is at 511 with one byte after it, and so it counts.
    std::string zeroLast(511, 'a');
    zeroLast += '\0';
    std::string zeroAt511(510, 'a');
    // The explicit length keeps the zero, which would otherwise end the literal.
    zeroAt511 += std::string("\0a", 2);
    ExpectCodes({
        {zeroLast, CodeAscii},
        {zeroAt511, CodeBinary},
        // Past the prescan, only the main scan can meet binary content.
        {A600 + Hex("00 78"), CodeBinary},
        {A600 + Hex("00"), CodeAscii},
        {Hex("82 A0") + A600 + Hex("00 62"), CodeSjis},
        {A600 + Hex("B1 FF 78 79"), CodeAscii},
        {A600 + Hex("E0 FF 78 79"), CodeAscii},
        {A600 + Hex("8E 00 78 79"), CodeAscii},
        {A600 + Hex("1B 00 78 79"), CodeAscii},
        {A600 + Hex("A4 00 78"), CodeSjis},
        {A600 + Hex("A4 A2 00 78"), CodeBinary},
        {A600 + Hex("A4 E0 00 61 62"), CodeEucOrSjis},
    });
}

TEST(DetectCode, EscapeSequences) {
    // The first complete sequence decides, so a later 1B 24 42 does not change an old-JIS result.
    // Sequences that select a single-byte set decide nothing.
    ExpectCodes({
        {Hex("1B 24 42"), CodeJisNew},
        {Hex("1B 24 40 30 21"), CodeJisOld},
        {Hex("1B 24 40 1B 24 42"), CodeJisOld},
        {Hex("61 62 1B 24"), CodeAscii}, // the third byte is the 0 past the end
        {Hex("1B 28 42 61 62 63"), CodeAscii},
        {Hex("1B 28 4A 61 62 63"), CodeAscii},
        {Hex("1B 24 41 61 62 63"), CodeAscii},
        {Hex("1B 82 A0 61"), CodeAscii}, // 0x82 goes with the escape byte
        {Hex("1B"), CodeAscii},
        {Hex("1B 24"), CodeAscii},
    });
}

TEST(DetectCode, PairsAndProvisionalResult) {
    // A4 A2 fits both encodings, so the result is only provisional and the scan goes on: 82 A0
    // after it settles on Shift_JIS, F0 A1 on EUC-JP, and 1B 24 42 on JIS. Without such a byte the
    // undecided code is returned.
    ExpectCodes({
        {Hex("82 A0"), CodeSjis},
        {Hex("A4 A2"), CodeEucOrSjis},
        {Hex("A4 A2 A4 A2"), CodeEucOrSjis},
        {Hex("B0 F0"), CodeEuc},
        {Hex("B1 0A"), CodeSjis},
        {Hex("A4 A2 1B 24 42"), CodeJisNew},
        {Hex("A4 A2 82 A0"), CodeSjis},
        {Hex("A4 A2 F0 A1"), CodeEuc},
        {A600 + Hex("A4 A2 00 78"), CodeBinary},
        {Hex("8E A1"), CodeEucOrSjis},
        {Hex("8E 40"), CodeSjis},
        {Hex("8E E0"), CodeSjis},
        {Hex("8E FD 61 62"), CodeAscii},
        {Hex("E0 40"), CodeSjis},
        {Hex("E0 FD"), CodeEuc},
        {Hex("E0 A1"), CodeEucOrSjis},
        {Hex("F0 61"), CodeEuc},
    });
}

TEST(DetectCode, Runs) {
    // After A4 E0 the following bytes are examined as a run: 9C settles on Shift_JIS and FD on
    // EUC-JP, while 41 or 8E leaves it open. The byte that ends a run is used up, so an ESC there
    // starts no sequence. The long prefix keeps 07 out of the prescan, which would report binary.
    ExpectCodes({
        {Hex("A4 E0 9D 9E 9F"), CodeEucOrSjis},
        {Hex("A4 E0 8E 8E"), CodeEucOrSjis},
        {Hex("A4 E0 41 42"), CodeEucOrSjis},
        {Hex("A4 E0 9C"), CodeSjis},
        {Hex("A4 E0 41 FD"), CodeEuc},
        {Hex("A4 E0 20 82 A0"), CodeSjis},      // resumes after the 0x20
        {Hex("A4 E0 1B 24 42"), CodeEucOrSjis}, // the ESC ended the run
        {Hex("A4 E0 20 1B 24 42"), CodeJisNew},
        {A600 + Hex("A4 E0 07 61 62"), CodeEucOrSjis}, // nor is 0x07 a lead
    });
}

TEST(DetectCode, ReadsNothingPastTheEndOfAView) {
    // Each text is a view whose next byte in memory would decide otherwise.
    const struct {
        // DetectCode sees only view, while next holds the bytes behind it. In the last row a
        // prescan that ran to position 512 regardless of the length would meet the zero and report
        // binary.
        std::string view;
        std::string next;
        int code;
    } cases[] = {
        {Hex("61 62 1B 24"), Hex("42"), CodeAscii},
        {Hex("A4 E0 41"), Hex("FD"), CodeEucOrSjis},
        {Hex("61 62 82"), Hex("A0 82"), CodeAscii},
        {std::string(511, 'a'), Hex("00 00"), CodeAscii},
    };
    for (const auto& c : cases) {
        // Two filler bytes precede the view, and the buffer stays alive while the view is in use.
        const std::string buffer = "xx" + c.view + c.next;
        const std::string_view view = std::string_view(buffer).substr(2, c.view.size());
        SCOPED_TRACE(ToHex(c.view.substr(0, 8)));
        EXPECT_EQ(DetectCode(view), c.code);
    }
}
