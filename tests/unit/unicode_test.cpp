// Unicode to Shift_JIS and the legacy encodings to UTF-8: the mapping's
// special cases, the lost characters with their count and first place, and
// malformed input of every kind.
#include "tests/unit/hex.h"
#include "jconvert/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Lost {
    std::size_t count;
    char32_t codePoint; // 0 for a malformed sequence
    std::size_t line, column;
};

std::string Describe(const LostCharacters& lost) {
    char text[96];
    std::snprintf(text, sizeof text, "%zu lost, first %s%X at %zu:%zu", lost.count,
                  lost.firstMalformed ? "malformed " : "U+",
                  static_cast<unsigned>(lost.firstCodePoint), lost.firstLine, lost.firstColumn);
    return text;
}

void ExpectLost(const LostCharacters& got, const Lost& want, const std::string& where) {
    EXPECT_EQ(got.count, want.count) << where << ": " << Describe(got);
    if (want.count == 0) return;
    EXPECT_EQ(got.firstMalformed, want.codePoint == 0) << where << ": " << Describe(got);
    EXPECT_EQ(got.firstCodePoint, want.codePoint) << where << ": " << Describe(got);
    EXPECT_EQ(got.firstLine, want.line) << where << ": " << Describe(got);
    EXPECT_EQ(got.firstColumn, want.column) << where << ": " << Describe(got);
}

struct Case {
    const char* in;  // hex
    const char* out; // hex
    Lost lost;
};

template <std::size_t N, typename Convert> void Check(const Case (&cases)[N], Convert convert) {
    for (const Case& c : cases) {
        LostCharacters lost;
        const std::string out = convert(Hex(c.in), lost);
        EXPECT_EQ(ToHex(out), ToHex(Hex(c.out))) << "from " << c.in;
        ExpectLost(lost, c.lost, c.in);
    }
}

const auto FromUtf8 = [](const std::string& in, LostCharacters& lost) {
    return UnicodeToSjis(in, UnicodeForm::Utf8, lost);
};

TEST(Utf8ToSjis, MapsAsTheStandardWithEachTwoFormCharacterOnItsOneCell) {
    const Case cases[] = {
        {"", "", {}},
        {"61 7E 5C 00 7F", "61 7E 5C 00 7F", {}},
        {"E3 81 82 E4 BA 9C", "82 A0 88 9F", {}}, // あ亜
        // The seven characters in both their forms.
        {"E3 80 9C EF BD 9E", "81 60 81 60", {}},
        {"E2 80 96 E2 88 A5", "81 61 81 61", {}},
        {"E2 88 92 EF BC 8D", "81 7C 81 7C", {}},
        {"C2 A2 EF BF A0", "81 91 81 91", {}},
        {"C2 A3 EF BF A1", "81 92 81 92", {}},
        {"C2 AC EF BF A2", "81 CA 81 CA", {}},
        {"E2 80 94 E2 80 95", "81 5C 81 5C", {}},
        // Yen sign and overline to their JIS-Roman bytes; U+0080 to 0x80.
        {"C2 A5 E2 80 BE C2 80", "5C 7E 80", {}},
        // Half-width katakana stay half-width.
        {"EF BD A1 EF BE 9F", "A1 DF", {}},
        // Duplicates: NEC row 13 before the IBM extensions, which come
        // before the NEC selected ones; JIS X 0208 before all.
        {"E2 85 A0 E2 85 B0 E2 88 B5 E7 BA 8A", "87 54 FA 40 81 E6 FA 5C", {}},
    };
    Check(cases, FromUtf8);
}

TEST(Utf8ToSjis, PutsTheGetaMarkForEachLostCharacterAndPlacesTheFirst) {
    const Case cases[] = {
        // What code page 932 cannot hold: emoji, Hangul, a simplified
        // Chinese character, the user-defined area, a byte order mark.
        {"61 F0 9F 98 80 62", "61 81 AC 62", {1, 0x1F600, 1, 2}},
        {"EA B0 80 E4 BB AC", "81 AC 81 AC", {2, 0xAC00, 1, 1}},
        {"EE 80 80", "81 AC", {1, 0xE000, 1, 1}},
        {"EF BB BF 61", "81 AC 61", {1, 0xFEFF, 1, 1}},
        // Lines end at CR LF, a lone CR or a lone LF; a column is a character.
        {"61 0D 0A E3 81 82 EF BD B1 F0 9F 98 80", "61 0D 0A 82 A0 B1 81 AC", {1, 0x1F600, 2, 3}},
        {"0D 0D 0A 0A 62 F0 9F 98 80", "0D 0D 0A 0A 62 81 AC", {1, 0x1F600, 4, 2}},
        {"F0 9F 98 80 0A F0 9F 98 81", "81 AC 0A 81 AC", {2, 0x1F600, 1, 1}},
    };
    Check(cases, FromUtf8);
}

TEST(Utf8ToSjis, TakesEachMaximalMalformedPartForOneCharacter) {
    const Case cases[] = {
        {"80", "81 AC", {1, 0, 1, 1}},                            // lone continuation
        {"C0 80", "81 AC 81 AC", {2, 0, 1, 1}},                   // overlong two-byte
        {"E0 80 80", "81 AC 81 AC 81 AC", {3, 0, 1, 1}},          // overlong three-byte
        {"E0 9F BF", "81 AC 81 AC 81 AC", {3, 0, 1, 1}},          // overlong just below U+0800
        {"ED A0 80", "81 AC 81 AC 81 AC", {3, 0, 1, 1}},          // surrogate
        {"F4 90 80 80", "81 AC 81 AC 81 AC 81 AC", {4, 0, 1, 1}}, // past U+10FFFF
        {"F5 80", "81 AC 81 AC", {2, 0, 1, 1}},                   // no such lead
        {"61 E3 81", "61 81 AC", {1, 0, 1, 2}},                   // truncated at the end
        {"E3 81 41", "81 AC 41", {1, 0, 1, 1}},                   // cut by a 7-bit byte
        {"F0 9F 98 41 FF", "81 AC 41 81 AC", {2, 0, 1, 1}},       // cut four-byte, then FF
        {"F4 8F BF BF", "81 AC", {1, 0x10FFFF, 1, 1}},            // the last code point
    };
    Check(cases, FromUtf8);
}

TEST(Utf16ToSjis, ReadsBothByteOrdersAndEachKindOfMalformedUnit) {
    const auto fromLe = [](const std::string& in, LostCharacters& lost) {
        return UnicodeToSjis(in, UnicodeForm::Utf16Le, lost);
    };
    const Case le[] = {
        {"41 00 42 30 9C 4E 0D 00 0A 00", "41 82 A0 88 9F 0D 0A", {}},
        {"3D D8 00 DE 41 00", "81 AC 41", {1, 0x1F600, 1, 1}}, // surrogate pair
        {"41 00 3D D8 41 00", "41 81 AC 41", {1, 0, 1, 2}},    // lone high surrogate
        {"3D D8", "81 AC", {1, 0, 1, 1}},                      // lone high at the end
        {"00 DE 3D D8 3D D8 00 DE",
         "81 AC 81 AC 81 AC",
         {3, 0, 1, 1}},                         // lone low, lone high, a pair
        {"41 00 42", "41 81 AC", {1, 0, 1, 2}}, // odd last byte
        {"00 00 41 00", "00 41", {}},           // U+0000 is kept here
    };
    Check(le, fromLe);
    const auto fromBe = [](const std::string& in, LostCharacters& lost) {
        return UnicodeToSjis(in, UnicodeForm::Utf16Be, lost);
    };
    const Case be[] = {
        {"00 41 30 42 FF 61", "41 82 A0 A1", {}},
        {"D8 3D DE 00 DC 00 00", "81 AC 81 AC 81 AC", {3, 0x1F600, 1, 1}},
    };
    Check(be, fromBe);
}

TEST(UnicodeToSjis, ForJisAndEucLosesWhatOnlyCodePage932Holds) {
    const auto toJis0208 = [](const std::string& in, LostCharacters& lost) {
        return UnicodeToSjis(in, UnicodeForm::Utf8, lost, SjisRange::Jis0208);
    };
    const Case cases[] = {
        // NEC row 13 is a JIS row; the IBM extensions and 0x80 are not.
        {"E2 85 A0 EF BD B1", "87 54 B1", {}},
        {"61 E2 85 B0", "61 81 AC", {1, 0x2170, 1, 2}},
        {"E7 BA 8A", "81 AC", {1, 0x7E8A, 1, 1}},
        {"C2 80", "81 AC", {1, 0x80, 1, 1}},
    };
    Check(cases, toJis0208);
}

TEST(SjisToUtf8, DecodesAsTheStandardWithU_FFFDForWhatIsNoCharacter) {
    const Case cases[] = {
        {"61 5C 7E 00", "61 5C 7E 00", {}},
        {"82 A0 B1 DF 80", "E3 81 82 EF BD B1 EF BE 9F C2 80", {}},
        // The decoder keeps the standard's choice for the two-form cells.
        {"81 60 81 7C 81 5C", "EF BD 9E EF BC 8D E2 80 95", {}},
        // NEC row 13, NEC selected IBM, IBM, user-defined area.
        {"87 54 ED 40 FA 40 F0 40 F9 FC", "E2 85 A0 E7 BA 8A E2 85 B0 EE 80 80 EE 9D 97", {}},
        {"A0", "EF BF BD", {1, 0, 1, 1}},
        {"FD FE FF", "EF BF BD EF BF BD EF BF BD", {3, 0, 1, 1}},
        {"61 82", "61 EF BF BD", {1, 0, 1, 2}},                // lead byte at the end
        {"82 20", "EF BF BD 20", {1, 0, 1, 1}},                // a 7-bit trail is read again
        {"85 40 82 A0", "EF BF BD 40 E3 81 82", {1, 0, 1, 1}}, // unassigned, 7-bit trail
        {"85 80 0A 82 FD", "EF BF BD 0A EF BF BD", {2, 0, 1, 1}},
        {"0A 82 A0 85 80", "0A E3 81 82 EF BF BD", {1, 0, 2, 2}},
    };
    Check(cases, SjisToUtf8);
}

TEST(EucToUtf8, DecodesJisX0208KatakanaAndJisX0212) {
    const Case cases[] = {
        {"61 A4 A2 B0 A1", "61 E3 81 82 E4 BA 9C", {}},
        {"8E B1 8E DF", "EF BD B1 EF BE 9F", {}},
        {"AD A1 F9 A1", "E2 91 A0 E7 BA 8A", {}},       // NEC row 13, NEC selected IBM
        {"8F B0 A1 8F A2 B7", "E4 B8 82 EF BD 9E", {}}, // JIS X 0212
        {"8E 41", "EF BF BD 41", {1, 0, 1, 1}},
        {"8E E0", "EF BF BD", {1, 0, 1, 1}},
        {"8F A1 41", "EF BF BD 41", {1, 0, 1, 1}},
        {"8F A2 A1", "EF BF BD", {1, 0, 1, 1}}, // unassigned in JIS X 0212
        {"8F A1", "EF BF BD", {1, 0, 1, 1}},
        {"8F 41", "EF BF BD 41", {1, 0, 1, 1}},
        {"A4 41 A4", "EF BF BD 41 EF BF BD", {2, 0, 1, 1}},
        {"80 FF A9 A1", "EF BF BD EF BF BD EF BF BD", {3, 0, 1, 1}},
        {"A4 A2 0D 0A 41 80", "E3 81 82 0D 0A 41 EF BF BD", {1, 0, 2, 2}},
    };
    Check(cases, EucToUtf8);
}

TEST(JisToUtf8, ReadsTheFiveEscapeSequencesAsTheStandardDoes) {
    const Case cases[] = {
        {"1B 24 42 30 21 1B 28 42 61", "E4 BA 9C 61", {}},
        {"1B 24 40 30 21 24 22", "E4 BA 9C E3 81 82", {}},
        {"1B 28 4A 5C 7E 61", "C2 A5 E2 80 BE 61", {}},
        {"1B 28 49 31 5F 1B 28 42", "EF BD B1 EF BE 9F", {}},
        // The first escape sequence of the text needs no text before it...
        {"1B 28 42 61", "61", {}},
        // ...but one right after another is an error.
        {"61 1B 24 42 1B 28 42 62", "61 EF BF BD 62", {1, 0, 1, 2}},
        {"0E 0F 80", "EF BF BD EF BF BD EF BF BD", {3, 0, 1, 1}},
        {"1B 24 42 30", "EF BF BD", {1, 0, 1, 1}},                // lead byte at the end
        {"1B 24 42 30 1B 28 42 61", "EF BF BD 61", {1, 0, 1, 1}}, // ESC for a trail
        {"1B 24 42 30 0A", "EF BF BD", {1, 0, 1, 1}},             // no line break in a pair
        {"1B 28 5A 61", "EF BF BD 28 5A 61", {1, 0, 1, 1}},       // unknown final byte
        {"1B 41", "EF BF BD 41", {1, 0, 1, 1}},
        {"61 1B", "61 EF BF BD", {1, 0, 1, 2}},
        {"1B 24", "EF BF BD 24", {1, 0, 1, 1}},
        {"1B 28 49 60", "EF BF BD", {1, 0, 1, 1}}, // past the katakana
    };
    Check(cases, JisToUtf8);
}

TEST(UnicodeToUtf8, KeepsCharactersAndReplacesMalformedParts) {
    const auto fromUtf8 = [](const std::string& in, LostCharacters& lost) {
        return UnicodeToUtf8(in, UnicodeForm::Utf8, lost);
    };
    const Case utf8[] = {
        {"61 E3 81 82 F0 9F 98 80", "61 E3 81 82 F0 9F 98 80", {}},
        {"61 0A C0 AF", "61 0A EF BF BD EF BF BD", {2, 0, 2, 1}},
    };
    Check(utf8, fromUtf8);
    const auto fromBe = [](const std::string& in, LostCharacters& lost) {
        return UnicodeToUtf8(in, UnicodeForm::Utf16Be, lost);
    };
    const Case utf16[] = {
        {"30 42 D8 3D DE 00 00", "E3 81 82 F0 9F 98 80 EF BF BD", {1, 0, 1, 3}},
    };
    Check(utf16, fromBe);
}

} // namespace
