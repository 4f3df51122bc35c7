// The corpora that scripts/guess-corpus.sh makes, read back: each source's
// pages and its short lines, and a text put into a legacy form with glibc's
// iconv. Shared by the guess's and the tie-break's measurements.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corpus {

// Lines are cut to at most this many characters.
constexpr std::size_t LineLimit = 60;

struct Texts {
    std::vector<std::string> pages, lines;
};

// The whole file; exits with a message when it cannot be read.
std::string ReadFile(const std::string& path);

// The pages of a UTF-8 file (separated by a line that holds a form feed), and
// its lines cut to LineLimit characters, each distinct line once, blank ones
// left out.
Texts ReadTexts(const std::string& path);

bool HasHighByte(std::string_view s);

// The bytes of the UTF-8 sequence that lead starts.
std::size_t Utf8Length(unsigned char lead);

// One text from UTF-8 to the form that cd converts to; a character that the
// form cannot hold is left out.
std::string Encode(iconv_t cd, std::string_view utf8);

} // namespace corpus
