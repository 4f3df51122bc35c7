/*
 * Checks the helpers that turn ini values, program paths and file dialog data into what the user
 * interface needs. Japanese test text goes through Sjis first, because the helpers work on
 * Shift_JIS bytes, where the second byte of a character can equal an ASCII backslash or bar.
 * Strings with embedded NULs carry the s suffix, which keeps the bytes after the first NUL.
 */
#include "ui/ui_logic.h"
#include "win32/paths.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shift_JIS paths and filters, written in UTF-8 here.
std::string Sjis(std::string_view utf8) {
    // iconv_open takes the target encoding first, then the source.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 in iconv");
    // Twice the input is ample: a kanji shrinks from 3 bytes to 2, a half-width katakana from 3 to
    // 1, and ASCII stays at 1.
    std::string in(utf8), out(in.size() * 2, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t srcLeft = in.size(), dstLeft = out.size();
    const auto done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // Tested only after iconv_close, so the throw leaks no descriptor.
    if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible");
    // iconv lowers dstLeft by each byte it writes, so the difference is the converted length.
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(IniValueToInteger, WholeNumbersAndTheDefault) {
    struct Case {
        const char* value;
        int expected;
    };
    // The default, 99, is no case's valid number, so a 99 shows that the value was refused. The
    // limits are those of a 32-bit int: 2147483647 is read, one more gives the default.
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
    // The first character keeps its case and the rest is lowered, full-width letters too. The cut
    // is at the first dot of the file name, so Tool.New.exe gives Tool, and the dot in the folder
    // a.b is ignored.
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

TEST(DialogFilter, NamesAndPatternsEachEndedByANulAndTheListByOneMore) {
    using namespace std::string_literals;
    EXPECT_EQ(DialogFilter({{Sjis("テキストファイル(*.txt)"), "*.txt"},
                            {Sjis("すべてのファイル(*.*)"), "*.*"}}),
              Sjis("テキストファイル(*.txt)") + "\0*.txt\0"s + Sjis("すべてのファイル(*.*)") +
                  "\0*.*\0\0"s);
    // "ポ" is 0x83 0x7C: its second byte is "|", which a name may hold.
    EXPECT_EQ(DialogFilter({{Sjis("ポ"), "*.txt"}}), Sjis("ポ") + "\0*.txt\0\0"s);
}

TEST(ChosenFiles, OnePathOrAFolderAndItsNamesInTheDialogsOrder) {
    using namespace std::string_literals;
    using Files = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string answer;
        Files files;
    };
    const Case cases[] = {
        {"one file", "C:\\a\\x.txt\0\0"s, {"C:\\a\\x.txt"}},
        {"one file, the buffer's zeros after it", "C:\\x.txt\0\0\0\0"s, {"C:\\x.txt"}},
        {"nothing", "\0\0"s, {}},
        {"two, not sorted", "C:\\a\0y.txt\0x.txt\0\0"s, {"C:\\a\\y.txt", "C:\\a\\x.txt"}},
        {"in a drive's root", "Z:\\\0b\0a\0\0"s, {"Z:\\b", "Z:\\a"}},
        // "表" is 0x95 0x5C: the folder does not end in a separator.
        {"a folder ending in 表",
         Sjis("C:\\表") + "\0a\0b\0\0"s,
         {Sjis("C:\\表\\a"), Sjis("C:\\表\\b")}},
        {"a separator after ソ, names ending in it",
         Sjis("C:\\ソ\\") + "\0"s + Sjis("ソ") + "\0"s + Sjis("表ソ") + "\0\0"s,
         {Sjis("C:\\ソ\\ソ"), Sjis("C:\\ソ\\表ソ")}},
        {"no final NUL", "C:\\a\0x"s, {"C:\\a\\x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ChosenFiles(c.answer), c.files) << c.name;
}

} // namespace
