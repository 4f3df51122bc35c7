#include "ui/ui_logic.h"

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

} // namespace
