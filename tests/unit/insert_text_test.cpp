// The insert pipeline: which files are decoded from Unicode and how, the
// file step after decoding, where lost characters are placed, UTF-32
// refused, the legacy path as before, and the dialog's proposal.
#include "jconvert/filetext.h"
#include "tests/unit/hex.h"
#include "jconvert/insert_text.h"
#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Choice = std::optional<SourceEncoding>;

TEST(InsertText, DecodesUnicodeByTheGuessOrTheChoiceAndDropsTheByteOrderMark) {
    const struct {
        const char* file; // hex
        Choice chosen;
        const char* text; // hex
    } cases[] = {
        // Guessed: UTF-8 with or without a mark, UTF-16 by its mark.
        {"E3 81 82 0A", {}, "82 A0 0D 0A"},
        {"EF BB BF E3 81 82", {}, "82 A0 0D 0A"},
        {"FF FE 42 30 0A 00", {}, "82 A0 0D 0A"},
        {"FE FF 30 42 00 0D", {}, "82 A0 0D 0A"},
        // UTF-16 without a mark, in the order that reads as text.
        {"42 30 0A 00", {}, "82 A0 0D 0A"},
        {"30 42 00 0D", {}, "82 A0 0D 0A"},
        // Chosen: a mark of the form chosen is dropped.
        {"EF BB BF 61", SourceEncoding::Utf8, "61 0D 0A"},
        {"61 62", SourceEncoding::Utf8, "61 62 0D 0A"},
        {"42 30", SourceEncoding::Utf16Le, "82 A0 0D 0A"},
        {"FF FE 42 30", SourceEncoding::Utf16Le, "82 A0 0D 0A"},
        {"FE FF 30 42", SourceEncoding::Utf16Be, "82 A0 0D 0A"},
        {"30 42 00 0A", SourceEncoding::Utf16Be, "82 A0 0D 0A"},
        // A legacy choice reads the bytes as before, UTF-8 or not.
        {"E3 81 82", SourceEncoding::ShiftJis, "E3 81 82 0D 0A"},
        {"B0 A1", SourceEncoding::EucJp, "88 9F 0D 0A"},
    };
    for (const auto& c : cases) {
        const HostText host = InsertText(Hex(c.file), c.chosen);
        EXPECT_EQ(ToHex(host.text), ToHex(Hex(c.text))) << c.file;
        EXPECT_EQ(host.lost.count, 0u) << c.file;
    }
}

TEST(InsertText, RunsTheFileStepOnTheDecodedText) {
    const struct {
        const char* file; // hex
        Choice chosen;
        const char* text; // hex
        std::size_t lost;
    } cases[] = {
        // Every break as CR LF, none added after a final one.
        {"61 0D 62 0A 63 0D 0A E3 81 82 0D 0A", {}, "61 0D 0A 62 0D 0A 63 0D 0A 82 A0 0D 0A", 0},
        {"61 00 0D 00 0A 00 0A 00", SourceEncoding::Utf16Le, "61 0D 0A 0D 0A", 0},
        // Cut at U+0000: nothing after it is inserted or counted as lost.
        {"E3 81 82 00 F0 9F 98 80", {}, "82 A0 0D 0A", 0},
        {"42 30 00 00 3D D8", SourceEncoding::Utf16Le, "82 A0 0D 0A", 0},
        {"42 30 41 00 00", SourceEncoding::Utf16Le, "82 A0 41 81 AC 0D 0A", 1},
        // A 0x00 byte within a UTF-16 unit is no cut.
        {"00 30 0A 00", SourceEncoding::Utf16Le, "81 40 0D 0A", 0},
    };
    for (const auto& c : cases) {
        const HostText host = InsertText(Hex(c.file), c.chosen);
        EXPECT_EQ(ToHex(host.text), ToHex(Hex(c.text))) << c.file;
        EXPECT_EQ(host.lost.count, c.lost) << c.file;
    }
}

TEST(InsertText, PlacesTheFirstLostCharacterInTheInsertedText) {
    // Lone CRs and LFs become CR LF; lines and columns are the host's.
    const HostText host =
        InsertText(Hex("E3 81 82 0D 61 0A 0A 62 F0 9F 98 80 0A ED A0 80"), SourceEncoding::Utf8);
    EXPECT_EQ(ToHex(host.text), ToHex(Hex("82 A0 0D 0A 61 0D 0A 0D 0A 62 81 AC 0D 0A "
                                          "81 AC 81 AC 81 AC 0D 0A")));
    EXPECT_EQ(host.lost.count, 4u);
    EXPECT_EQ(host.lost.firstCodePoint, U'\U0001F600');
    EXPECT_FALSE(host.lost.firstMalformed);
    EXPECT_EQ(host.lost.firstLine, 4u);
    EXPECT_EQ(host.lost.firstColumn, 2u);
}

TEST(InsertText, CountsWhatTheLegacyConversionsLose) {
    const struct {
        const char* file; // hex
        Choice chosen;
        const char* text; // hex
        std::size_t lost;
        std::size_t line, column;
    } cases[] = {
        // 丨 and 鷗 from JIS X 0212: code page 932 holds only the first.
        {"8F B0 A9 8F EC BF 0A", SourceEncoding::EucJp, "FA 68 81 AC 0D 0A", 1, 1, 2},
        // Detected EUC-JP (C6 FC decides), and a lead byte cut off by the end.
        {"C6 FC 0A 8F B0 A9 8F EC BF", {}, "93 FA 0D 0A FA 68 81 AC 0D 0A", 1, 2, 2},
        {"C6 FC 0A 61 B0", {}, "93 FA 0D 0A 61 81 AC 0D 0A", 1, 2, 2},
        // JIS: a double-byte run's odd byte before the line break.
        {"1B 24 42 30 21 30 0A", SourceEncoding::Jis, "88 9F 81 AC 0D 0A", 1, 1, 2},
        {"1B 24 42 30 21 30 0A", {}, "88 9F 81 AC 0D 0A", 1, 1, 2},
    };
    for (const auto& c : cases) {
        const HostText host = InsertText(Hex(c.file), c.chosen);
        EXPECT_EQ(ToHex(host.text), ToHex(Hex(c.text))) << c.file;
        EXPECT_EQ(host.lost.count, c.lost) << c.file;
        EXPECT_EQ(host.lost.firstLine, c.line) << c.file;
        EXPECT_EQ(host.lost.firstColumn, c.column) << c.file;
    }
    const HostText host = InsertText(Hex("8F B0 A9 8F EC BF"), SourceEncoding::EucJp);
    EXPECT_EQ(host.lost.firstCodePoint, U'鷗');
    EXPECT_FALSE(host.lost.firstMalformed);
}

TEST(InsertText, RefusesUtf32WithoutAChoice) {
    EXPECT_THROW(InsertText(Hex("FF FE 00 00 41 00 00 00")), UnsupportedText);
    EXPECT_THROW(InsertText(Hex("00 00 FE FF 00 00 00 41")), UnsupportedText);
    // Read as chosen, UTF-32LE's mark is UTF-16LE's followed by U+0000.
    EXPECT_EQ(InsertText(Hex("FF FE 00 00 41 00"), SourceEncoding::Utf16Le).text, "");
}

TEST(InsertText, LeavesLegacyTextsAsTheyWereInserted) {
    // The file step, then ConvertCode, byte for byte.
    for (const char* file :
         {"1B 24 42 30 21 1B 28 42 0A", "B0 A1 A4 A2 0D", "88 9F 82 A0", "A4 A2", "61 62",
          "82 A0 00 0A",
          // Legacy texts that are valid UTF-8 as well: Shift_JIS 凜子, 遙子
          // and 鮨。, EUC-JP 爛れた, EUC-JP 鏤深 (UTF-8's byte order mark
          // and a byte), and EUC-JP 的 before a zero with "あ" in UTF-8 after it.
          "EA A3 8E 71 0D 0A", "EA A1 8E 71 0D 0A", "E9 BD 81 42 0D 0A", "E0 A5 A4 EC A4 BF 0D 0A",
          "EF BB BF BC 0D 0A", "C5 AA 00 E3 81 82 0D 0A"}) {
        const std::string bytes = Hex(file);
        EXPECT_EQ(ToHex(InsertText(bytes).text),
                  ToHex(ConvertCode(TextFromFileBytes(bytes), CodeSjis)))
            << file;
    }
}

TEST(InsertText, TakesUtf8WithEmojiForUtf8) {
    // Shift_JIS would read F0 9F 91 8D as the user-defined area, and
    // detection as EUC-JP.
    const HostText host = InsertText(Hex("54 68 61 6E 6B 73 20 F0 9F 91 8D 0D 0A"));
    EXPECT_EQ(ToHex(host.text), ToHex("Thanks \x81\xAC\r\n"));
    EXPECT_EQ(host.lost.count, 1u);
    EXPECT_EQ(host.lost.firstCodePoint, U'\U0001F44D');
}

TEST(InsertText, SaysWhenTheFileDoesNotLookLikeText) {
    const struct {
        const char* file; // hex
        Choice chosen;
        bool notText;
    } cases[] = {
        {"61 62 0A", {}, false},
        {"88 9F 82 A0", SourceEncoding::EucJp, false},
        // Cut at a zero byte, whatever the text is read as.
        {"61 00 62", {}, true},
        {"E3 81 82 00 61", {}, true},
        {"88 9F 00", SourceEncoding::ShiftJis, true},
        {"61 00 62", SourceEncoding::Utf8, true},
        // A zero byte within a UTF-16 unit is none; U+0000 is.
        {"FF FE 41 00 42 00", {}, false},
        {"41 00 42 00", SourceEncoding::Utf16Le, false},
        {"41 00 42 00", {}, false},
        {"FF FE 41 00 00 00 42 00", {}, true},
        // Binary to detection: a control byte it tests for, or 0xFF.
        {"07 61", {}, true},
        {"FF FF 61", SourceEncoding::EucJp, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InsertText(Hex(c.file), c.chosen).notText, c.notText) << c.file;
    }
}

TEST(Utf16ChoiceFor, IsTheFilesByteOrder) {
    const struct {
        const char* file; // hex
        SourceEncoding choice;
    } cases[] = {
        {"FF FE 30 42", SourceEncoding::Utf16Le},
        {"FE FF 42 30", SourceEncoding::Utf16Be},
        {"30 42 00 0A", SourceEncoding::Utf16Be},
        {"42 30 0A 00", SourceEncoding::Utf16Le},
        // No mark, and no order that reads as text.
        {"30 42 30 44", SourceEncoding::Utf16Le},
        {"88 9F 00", SourceEncoding::Utf16Le},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ChoiceFor(Hex(c.file)), c.choice) << c.file;
    }
}

TEST(ProposedEncoding, IsTheGuessOrNone) {
    const struct {
        const char* file; // hex
        Choice proposed;
    } cases[] = {
        {"E3 81 82", SourceEncoding::Utf8},
        {"EF BB BF 61", SourceEncoding::Utf8},
        {"FF FE 42 30", SourceEncoding::Utf16Le},
        {"FE FF 30 42", SourceEncoding::Utf16Be},
        {"30 42 00 0A", SourceEncoding::Utf16Be},
        {"FF FE 00 00", std::nullopt},
        {"1B 24 42 30 21", SourceEncoding::Jis},
        {"1B 24 40 30 21", SourceEncoding::Jis},
        {"B0 A1 A4 F3", SourceEncoding::EucJp},
        {"88 9F 82 A0", SourceEncoding::ShiftJis},
        {"A4 A2", std::nullopt}, // EUC-JP or Shift_JIS
        // Made on the text the file step gives: the raw bytes would be binary.
        {"88 9F 00 61", SourceEncoding::ShiftJis},
        {"61 62", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProposedEncoding(Hex(c.file)), c.proposed) << c.file;
    }
}

} // namespace
