// The file step: line breaks rebuilt as CR LF, cut at the first zero byte.
#include "jconvert/filetext.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextFromFileBytes, Cases) {
    using namespace std::string_literals;
    const struct {
        std::string file;
        std::string text;
    } cases[] = {
        {"", ""},
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\n", "a\r\n"},
        {"a\r", "a\r\n"},
        {"a", "a\r\n"},
        {"a\r\rb", "a\r\n\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"\n", "\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"ab\0cd"s, "ab\r\n"},
        {"ab\r\0\ncd"s, "ab\r\n"},
        {"\0ab"s, ""},
        // Bytes within a line are not touched.
        {"\x1B$B0!\x88\x9F\xFF\r\n", "\x1B$B0!\x88\x9F\xFF\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextFromFileBytes(c.file), c.text) << testing::PrintToString(c.file);
    }
}

TEST(TextFromFileBytes, ReadsNothingPastTheEndOfAView) {
    const std::string buffer = "xa\r\nb";
    EXPECT_EQ(TextFromFileBytes(std::string_view(buffer).substr(1, 2)), "a\r\n");
    EXPECT_EQ(TextFromFileBytes(std::string_view(buffer).substr(1, 1)), "a\r\n");
}
