#include "ui/ui_logic.h"

#include "jconvert/jconvert.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string>

namespace {

// Shift_JIS paths and filters, written in UTF-8 here.
std::string Sjis(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 in iconv");
    std::string in(utf8), out(in.size() * 2, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t srcLeft = in.size(), dstLeft = out.size();
    const auto done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible");
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(IniValueToInteger, WholeNumbersAndTheDefault) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"1", 1},
        {"-1", -1},
        {"+3", 3},
        {" 12 ", 12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"", 99},
        {" ", 99},
        {"abc", 99},
        {"1a", 99},
        {"1.5", 99},
        {"0x10", 99},
        {"$10", 99},
        {"2147483648", 99},
        {"+-1", 99},
        {"-", 99},
        {"1 2", 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniValueToInteger(c.value, 99), c.expected) << '"' << c.value << '"';
}

TEST(ApplicationTitle, NameUpToFirstDotRestLowerCase) {
    struct Case {
        std::string path, title;
    };
    const Case cases[] = {
        {"C:\\Tools\\QUENHAL.EXE", "Quenhal"},
        {"C:\\Tools\\quenhal.exe", "quenhal"},
        {"C:\\a.b\\Tool.New.exe", "Tool"},
        {"C:\\Tools\\NoDot", "Nodot"},
        {"C:Tool.exe", "Tool"},
        {"Z:\\x\\", ""},
        // "ソ" ends in 0x5C: not a folder separator.
        {Sjis("C:\\ソフト\\ソTOOL.exe"), Sjis("ソtool")},
        {Sjis("C:\\ＡＢ.exe"), Sjis("Ａｂ")},
        {Sjis("C:\\ｱBC.exe"), Sjis("ｱbc")},
    };
    for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

TEST(ErrorBoxText, AppendsOneFullStop) {
    EXPECT_EQ(ErrorBoxText(Sjis("ファイル Z:\\a.txt は開けません")),
              Sjis("ファイル Z:\\a.txt は開けません."));
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
}

TEST(DialogFilter, BarsBecomeNulsExceptInsideDoubleByteCharacters) {
    using namespace std::string_literals;
    EXPECT_EQ(DialogFilter(Sjis("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*")),
              Sjis("テキストファイル(*.txt)") + "\0*.txt\0"s + Sjis("すべてのファイル(*.*)") +
                  "\0*.*\0\0"s);
    // "ポ" is 0x83 0x7C: its second byte is "|".
    EXPECT_EQ(DialogFilter(Sjis("ポ|*.txt")), Sjis("ポ") + "\0*.txt\0\0"s);
}

TEST(GuessForCode, TheTableOfTheThirdButton) {
    EXPECT_EQ(GuessForCode(CodeJisNew), CodeGuess::Jis);
    EXPECT_EQ(GuessForCode(CodeJisOld), CodeGuess::Jis);
    EXPECT_EQ(GuessForCode(CodeEuc), CodeGuess::Euc);
    EXPECT_EQ(GuessForCode(CodeSjis), CodeGuess::Sjis);
    for (const int code : {CodeAscii, CodeBinary, CodeEucOrSjis})
        EXPECT_EQ(GuessForCode(code), CodeGuess::None) << code;
}

TEST(ToolBarLeft, MenuDecidesElseTheHostStateIsAsked) {
    struct Case {
        int menu, state, left;
        bool asked;
    };
    const Case cases[] = {
        {1, 2, 369, false}, {1, 1, 369, false}, {2, 2, 314, false}, {2, 1, 314, false},
        {0, 2, 369, true},  {0, 1, 314, true},  {0, 0, 314, true},  {0, 4, 314, true},
        {3, 2, 369, true},  {-1, 2, 369, true}, {-1, 3, 314, true},
    };
    for (const auto& c : cases) {
        int asked = 0;
        const int left = ToolBarLeft(c.menu, [&] {
            ++asked;
            return c.state;
        });
        EXPECT_EQ(left, c.left) << "menu " << c.menu << " state " << c.state;
        EXPECT_EQ(asked, c.asked ? 1 : 0) << "menu " << c.menu;
    }
}

} // namespace
