// The insert pipeline: a file's bytes to the text handed to the host.
#include "jconvert/insert_text.h"

#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// "漢字" in each encoding, then a line break as the file has it.
const std::string SjisText = "\x8A\xBF\x8E\x9A";
const std::string EucText = "\xB4\xC1\xBB\xFA";
const std::string JisText = "\x1B$B4A;z\x1B(B";

TEST(InsertText, TheFileStepThenShiftJisFromTheGuessOrTheChoice) {
    using enum SourceEncoding;
    struct Case {
        const char* name;
        std::string file;
        std::optional<SourceEncoding> chosen;
        std::string inserted;
    };
    const Case cases[] = {
        {"guessed JIS", JisText + "\n", std::nullopt, SjisText + "\r\n"},
        {"guessed EUC-JP", EucText + "\r", std::nullopt, SjisText + "\r\n"},
        {"guessed Shift_JIS", SjisText, std::nullopt, SjisText + "\r\n"},
        {"ASCII stays", "a\nb", std::nullopt, "a\r\nb\r\n"},
        {"cut at the zero byte", EucText + std::string(1, '\0') + SjisText, std::nullopt,
         SjisText + "\r\n"},
        {"chosen JIS", JisText, Jis, SjisText + "\r\n"},
        {"chosen EUC-JP", EucText, EucJp, SjisText + "\r\n"},
        {"chosen Shift_JIS, taken as it is", EucText, ShiftJis, EucText + "\r\n"},
        {"empty", "", EucJp, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(InsertText(c.file, c.chosen), c.inserted) << c.name;
}

TEST(GuessSourceEncoding, WhatTheCodeSelectionDialogProposes) {
    using enum SourceEncoding;
    EXPECT_EQ(SourceEncodingForCode(CodeJisNew), Jis);
    EXPECT_EQ(SourceEncodingForCode(CodeJisOld), Jis);
    EXPECT_EQ(SourceEncodingForCode(CodeEuc), EucJp);
    EXPECT_EQ(SourceEncodingForCode(CodeSjis), ShiftJis);
    for (const int code : {CodeAscii, CodeBinary, CodeEucOrSjis})
        EXPECT_EQ(SourceEncodingForCode(code), std::nullopt) << code;

    EXPECT_EQ(GuessSourceEncoding(JisText), Jis);
    EXPECT_EQ(GuessSourceEncoding("\xA4\xA2"), std::nullopt); // EUC-JP or Shift_JIS
    // The guess is made on the text the file step gives: a zero byte at the
    // start would make the raw bytes binary, but the text is cut there.
    EXPECT_EQ(GuessSourceEncoding(SjisText + std::string(1, '\0')), ShiftJis);
}

} // namespace
