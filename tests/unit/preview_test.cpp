// The code selection dialog's preview: a head cut inside a character, an
// escape sequence or a CR LF shows whole characters and the whole insert's
// lines; the line limit; the whole file's lost characters counted apart.
#include "jconvert/insert_text.h"
#include "tests/unit/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using enum SourceEncoding;

// Every head of file, cut anywhere, previews a prefix of the whole insert
// that grows with the head, and the whole file previews all of it.
void ExpectEveryHeadPreviewsAPrefix(const std::string& file, SourceEncoding choice) {
    const std::string full = InsertText(file, choice).text;
    std::size_t shown = 0;
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        const std::string preview =
            PreviewText(std::string_view(file).substr(0, cut), cut == file.size(), choice);
        EXPECT_TRUE(full.starts_with(preview)) << ToHex(file) << " cut at " << cut;
        EXPECT_GE(preview.size(), shown) << ToHex(file) << " cut at " << cut;
        shown = preview.size();
    }
    EXPECT_EQ(shown, full.size()) << ToHex(file);
}

TEST(PreviewText, CutsAHeadBackToItsLastWholeCharacter) {
    const struct {
        const char* file; // hex
        SourceEncoding choice;
        std::size_t cut;     // the head's bytes
        const char* preview; // hex; the whole insert is in the comment
    } cases[] = {
        // Shift_JIS: a lead byte without its trail, read from the start (88
        // 88 is a pair, so 9F leads the next). Whole: 88 88 9F 41 0D 0A.
        {"88 88 9F 41", ShiftJis, 3, "88 88"},
        // EUC-JP in EucToSjis's units: a pair, a katakana, a JIS X 0212
        // character, and a lead byte that the next byte may leave alone
        // before a line break. Whole: 41 88 9F 42 0D 0A, B1 41 0D 0A, FA 68
        // 41 0D 0A, 41 81 AC 0D 0A 42 0D 0A.
        {"41 B0 A1 42", EucJp, 2, "41"},
        {"8E B1 41", EucJp, 1, ""},
        {"8F B0 A9 41", EucJp, 2, ""},
        {"8F B0 A9 41", EucJp, 3, "FA 68"},
        {"41 B0 0D 0A 42", EucJp, 2, "41"},
        {"41 B0 0D 0A 42", EucJp, 3, "41 81 AC 0D 0A"},
        // 0x80 stands alone. Whole: 41 80 88 9F 0D 0A.
        {"41 80 B0 A1", EucJp, 3, "41 80"},
        // JIS: an escape sequence cut off, and an odd byte of a double-byte
        // run, whose partner may be a line break. Whole: 88 9F 41 0D 0A, 88
        // 9F 88 9F 0D 0A, and 88 9F 81 AC 0D 0A.
        {"1B 24 42 30 21 1B 28 42 41 0D 0A", Jis, 2, ""},
        {"1B 24 42 30 21 1B 28 42 41 0D 0A", Jis, 7, "88 9F"},
        {"1B 24 42 30 21 30 21", Jis, 6, "88 9F"},
        {"1B 24 42 30 21 30 0D 0A", Jis, 6, "88 9F"},
        {"1B 24 42 30 21 30 0D 0A", Jis, 7, "88 9F 81 AC 0D 0A"},
        // The katakana mode's bytes are whole alone. Whole: B1 B2 0D 0A.
        {"1B 28 49 31 32", Jis, 4, "B1"},
        {"0E 31 0F 32", Jis, 2, "B1"},
        // Pairs of any bytes may give a CR, and the next pair its LF: the
        // CR at the end of what the head gives is left off. Whole: 80 0D 0A
        // 9F 0D 0A.
        {"1B 24 42 20 8F B4 21", Jis, 5, "80"},
        // UTF-8: a sequence cut off; one malformed whatever follows stays,
        // as the whole file has it. Whole: 61 82 A0 62 0D 0A, 81 AC 61 0D 0A,
        // 61 81 AC 81 AC 41 0D 0A.
        {"61 E3 81 82 62", Utf8, 3, "61"},
        {"F0 9F 98 80 61", Utf8, 3, ""},
        {"61 E0 80 41", Utf8, 3, "61 81 AC 81 AC"},
        // A byte order mark cut off is no character yet. Whole: 61 0D 0A.
        {"EF BB BF 61", Utf8, 2, ""},
        // UTF-16: an odd byte, and a high surrogate before its low one.
        // Whole: 82 A0 82 A2 0D 0A, and 81 AC 41 0D 0A (U+1F600 is lost).
        {"FE FF 30 42 30 44", Utf16Be, 5, "82 A0"},
        {"3D D8 00 DE 41 00", Utf16Le, 2, ""},
        {"3D D8 00 DE 41 00", Utf16Le, 3, ""},
        // A CR at the head's end is its line's break whatever follows: one
        // CR LF, and no empty line after it. Whole: 61 0D 0A 62 0D 0A.
        {"61 0D 0A 62", ShiftJis, 2, "61 0D 0A"},
        {"61 00 0D 00 0A 00 62 00", Utf16Le, 4, "61 0D 0A"},
        // A zero within the head ends the file there: the head is whole.
        {"61 00 62", ShiftJis, 2, "61 0D 0A"},
        {"61 00 00 00 62 00", Utf16Le, 4, "61 0D 0A"},
    };
    for (const auto& c : cases) {
        const std::string file = Hex(c.file);
        const std::string_view head = std::string_view(file).substr(0, c.cut);
        EXPECT_EQ(ToHex(PreviewText(head, false, c.choice)), ToHex(Hex(c.preview)))
            << c.file << " cut at " << c.cut;
        ExpectEveryHeadPreviewsAPrefix(file, c.choice);
    }
}

TEST(PreviewText, ShowsTheFirstLinesAsTheHostReadsThem) {
    const struct {
        const char* file; // hex
        SourceEncoding choice;
        bool wholeFile;
        std::size_t lines;
        const char* preview; // hex
    } cases[] = {
        // Every break as CR LF, and the unended last line of a whole file
        // gains one, as the insert has it: a\rb\nc\r\nd.
        {"61 0D 62 0A 63 0D 0A 64", ShiftJis, true, 1, "61 0D 0A"},
        {"61 0D 62 0A 63 0D 0A 64", ShiftJis, true, 3, "61 0D 0A 62 0D 0A 63 0D 0A"},
        {"61 0D 62 0A 63 0D 0A 64", ShiftJis, true, 9, "61 0D 0A 62 0D 0A 63 0D 0A 64 0D 0A"},
        {"61 0D 62 0A 63 0D 0A 64", ShiftJis, true, 0, ""},
        // A head's unfinished last line has no break; one the limit leaves
        // out does not matter.
        {"61 0D 62 0A 63", Utf8, false, 9, "61 0D 0A 62 0D 0A 63"},
        {"61 0D 62 0A 63", Utf8, false, 2, "61 0D 0A 62 0D 0A"},
        // A lead byte takes the byte after it, a CR among them: the line
        // ends at the LF after, as the lost characters' lines are counted.
        {"88 0D 0A 41", ShiftJis, true, 1, "88 0D 0A"},
        // A CR LF in a JIS double-byte run ends its line.
        {"1B 24 42 30 21 0D 0A 30 21 1B 28 42 0A 41", Jis, true, 1, "88 9F 0D 0A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHex(PreviewText(Hex(c.file), c.wholeFile, c.choice, c.lines)),
                  ToHex(Hex(c.preview)))
            << c.file << ", " << c.lines << " lines";
    }
}

TEST(PreviewText, StopsAtTwentyLinesByDefault) {
    std::string file, twenty;
    for (int line = 1; line <= 25; ++line) {
        const std::string text = "line " + std::to_string(line);
        file += text + "\n";
        if (line <= 20) twenty += text + "\r\n";
    }
    EXPECT_EQ(PreviewText(file, true, Utf8), twenty);
}

TEST(LostCount, IsTheWholeInsertsCount) {
    const struct {
        const char* file; // hex
        SourceEncoding choice;
        std::size_t lost;
    } cases[] = {
        // UTF-8: an emoji, Hangul, a surrogate (three malformed bytes), a
        // cut-off sequence at the end; the mark is no character.
        {"61 F0 9F 98 80 EA B0 80 ED A0 80 E3 81", Utf8, 6},
        {"EF BB BF E3 81 82 EF BD B1", Utf8, 0},
        // Nothing past U+0000 is inserted, so nothing there is lost.
        {"F0 9F 98 80 00 F0 9F 98 80", Utf8, 1},
        // UTF-16: lone surrogates, an odd last byte, by either mark.
        {"3D D8 41 00 00 DE", Utf16Le, 2},
        {"FE FF D8 3D DE 00 30 42 41", Utf16Be, 2},
        {"FF FE 42 30 00 00 3D D8", Utf16Le, 0},
        // Shift_JIS passes as it is.
        {"F0 9F 98 80 ED A0 80", ShiftJis, 0},
        // EUC-JP: 鷗 (JIS X 0212, not in code page 932), a lead byte cut off
        // by the end; 0x80, 0xFF and 0x8E lose nothing.
        {"8F B0 A9 8F EC BF B0", EucJp, 2},
        {"FF 80 8E", EucJp, 0},
        // JIS: in double-byte mode, a byte whose partner is the line break
        // that the file step gives the last line, or any line break.
        {"1B 24 42 FF", Jis, 1},
        {"1B 24 42 30 21 30 0A 30 21 1B 28 42 0A", Jis, 1},
        {"1B 28 49 31 0E 32 0F 0A", Jis, 0},
    };
    for (const auto& c : cases) {
        const std::string file = Hex(c.file);
        EXPECT_EQ(LostCount(file, c.choice), c.lost) << c.file;
        EXPECT_EQ(InsertText(file, c.choice).lost.count, c.lost) << c.file;
    }
}

} // namespace
