#include "app/startup_logic.h"
#include "win32/command_line.h"
#include "win32/paths.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Stand-in for CharLowerBuffA: ASCII only, as a locale would do for these cases.
void AsciiLower(std::string& bytes) {
    for (char& c : bytes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::uint64_t SwitchFrom(std::string_view commandLine) {
    return SwitchNumber(SplitCommandLine(commandLine), "/w=", AsciiLower);
}

using Params = std::vector<std::string>;

// ---- Splitting the command line

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
    struct Case {
        std::string_view line;
        Params params;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"tool.exe", {"tool.exe"}},
        {"  tool.exe   /w=788  ", {"tool.exe", "/w=788"}},
        {"tool.exe\t/w=1\x01x\x1f"
         "y",
         {"tool.exe", "/w=1", "x", "y"}},
        {"\"C:\\Program Files\\tool.exe\" /w=788", {"C:\\Program Files\\tool.exe", "/w=788"}},
        {"tool.exe /w=\"78\"8", {"tool.exe", "/w=788"}},
        {"tool.exe \"a b\"c\"d e\"", {"tool.exe", "a bcd e"}},
        {"tool.exe \"\" /w=5", {"tool.exe", "/w=5"}},      // empty quotes give no parameter
        {"tool.exe \"\"\"\"x", {"tool.exe", "x"}},         // nor do several
        {"tool.exe a\"\"b", {"tool.exe", "ab"}},           // inside a parameter they vanish
        {"tool.exe \"open end", {"tool.exe", "open end"}}, // an unclosed quote runs to the end
        {"tool.exe \"\" ", {"tool.exe"}},
        {"t \x83\x5c\xb1 \x82\xa0", {"t", "\x83\x5c\xb1", "\x82\xa0"}}, // high bytes are no blanks
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.params) << c.line;
}

// ---- GetSwitchNumber

TEST(SwitchNumber, ReadsTheFirstMatchingParameter) {
    struct Case {
        std::string_view line;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"tool.exe /w=788", 788},
        {"tool.exe /W=788", 788},                // the prefix matches in any case
        {"tool.exe /w= /w=788", 788},            // the bare prefix is passed over
        {"tool.exe /w=abc /w=788", 0},           // the first match decides
        {"tool.exe /w=7ab88", 788},              // other bytes are skipped, not an end
        {"tool.exe /w=-788", 788},               // never negative
        {"tool.exe /w=0x1F", 1},                 // the digits 0 and 1
        {"tool.exe /w=123456789", 123456789},    // a 9-digit handle is read whole
        {"tool.exe /w=42949672951", 4294967295}, // only 10 bytes after the prefix count
        {"tool.exe /w=abcdefghij1", 0},          // ... digits or not
        {"tool.exe /w=9999999999", 9999999999},  // past 32 bits: named as it is
        {"tool.exe /w=00000788", 788},           // leading zeros
        {"tool.exe /w=0", 0},
        {"tool.exe /w=00000000", 0},
        {"tool.exe x/w=788 -w=788", 0}, // the prefix must stand at the start
        {"tool.exe other /w=5 /w=6", 5},
        {"tool.exe \"/w=7 8\"", 78}, // quotes group, the blank is skipped
        {"/w=788", 0},               // parameter 0 is the program itself
        {"tool.exe", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SwitchFrom(c.line), c.expected) << c.line;
}

TEST(SwitchNumber, LowerCasesWithTheGivenFunction) {
    // A "locale" that folds 'Q' to 'w' shows that the function, not a fixed
    // ASCII rule, decides what matches; the digits are read from the original.
    const LowerCaseFn foldQ = [](std::string& bytes) {
        for (char& c : bytes) c = c == 'Q' ? 'w' : c;
    };
    EXPECT_EQ(SwitchNumber({"tool.exe", "/Q=42"}, "/w=", foldQ), 42u);
    EXPECT_EQ(SwitchNumber({"tool.exe", "/W=42"}, "/w=", foldQ), 0u);
}

// ---- ExeBaseName

TEST(ExeBaseName, TakesTheNameWithoutItsLastExtension) {
    struct Case {
        std::string_view path;
        std::string_view expected;
    };
    const Case cases[] = {
        {"C:\\tools\\filetool.exe", "filetool"},
        {"C:\\tools\\tool.new.exe", "tool.new"},
        {"C:\\tools\\a.b.exe", "a.b"},
        {"C:\\tools\\noext", "noext"},
        {"C:\\my.tools\\noext", "noext"},        // a point in a folder does not count
        {"C:\\Tools\\FileTool.EXE", "FileTool"}, // the case is kept
        {"C:filetool.exe", "filetool"},          // ":" separates too
        {"filetool.exe", "filetool"},
        {"C:\\tools\\", ""},
        {"", ""},
        // Shift_JIS: 0x5C as a second byte is part of the character.
        {"C:\\\x83\x5c\\\x95\x5c.exe", "\x95\x5c"}, // "ソ\表.exe"
        {"C:\\tools\\\x83\x5c\x83\x5c.exe", "\x83\x5c\x83\x5c"},
        {"C:\\tools\\\xe0\x5c"
         "a.exe",
         "\xe0\x5c"
         "a"},                          // lead bytes up to 0xFC
        {"C:\\\xb1\\name.exe", "name"}, // half-width kana is one byte
        {"C:\\\xa0\\name.exe", "name"}, // 0xA0 leads nothing
        {"C:\\tools\\\x81", "\x81"},    // a lead byte at the very end
    };
    for (const Case& c : cases) EXPECT_EQ(ExeBaseName(c.path), c.expected) << c.path;
}

// ---- The warning

TEST(WarningText, IsShiftJisWithOurTitleLines) {
    // "Morvaneの[ツール]から実行して下さい。" in Shift_JIS.
    const std::string request = "Morvane\x82\xcc[\x83\x63\x81[\x83\x8b]\x82\xa9\x82\xe7\x8e\xc0"
                                "\x8d\x73\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42";
    EXPECT_EQ(WarningText(), request + "\r\n\r\n\r\n[Quenhal]\r\n2026\r\nQuenhal developers");
}

} // namespace
