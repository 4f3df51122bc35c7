/*
 * Loads a UTF-8 corpus file whole, splits it into pages and short distinct lines, and converts
 * single texts through an iconv descriptor that the caller opens and closes. The line cutter and
 * the converter both step by the length a lead byte gives, so cuts and skips fall between
 * characters in well-formed text. A failed read or an unexpected conversion error ends the
 * process, so callers get no error to check.
 */
#include "tools/guess-corpus/corpus_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace corpus {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "guess-corpus: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HasHighByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

namespace {

bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

std::size_t Utf8Length(unsigned char lead) {
    // A stray continuation byte (0x80 to 0xBF) counts as 1, so loops stepping by this always
    // advance.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

Texts ReadTexts(const std::string& path) {
    const std::string all = ReadFile(path);
    Texts texts;
    std::set<std::string> seen;
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find("\f\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string_view page = std::string_view(all).substr(start, end - start);
        if (!IsBlank(page)) texts.pages.emplace_back(page);
        for (std::size_t ls = 0; ls < page.size();) {
            std::size_t le = page.find('\n', ls);
            if (le == std::string_view::npos) le = page.size();
            std::string_view line = page.substr(ls, le - ls);
            while (!line.empty()) {
                std::size_t bytes = 0;
                // A line of 130 characters becomes pieces of 60, 60 and 10.
                for (std::size_t n = 0; n < LineLimit && bytes < line.size(); ++n) {
                    bytes += Utf8Length(static_cast<unsigned char>(line[bytes]));
                }
                // A sequence cut off at the line's end would count past it.
                bytes = std::min(bytes, line.size());
                const std::string piece(line.substr(0, bytes));
                if (!IsBlank(piece) && seen.insert(piece).second) texts.lines.push_back(piece);
                line.remove_prefix(bytes);
            }
            ls = le + 1;
        }
        start = end + 2;
    }
    return texts;
}

std::string Encode(iconv_t cd, std::string_view utf8) {
    // Clears the shift state left by the previous text, since callers reuse cd.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        // iconv moves in and dst forward even when it fails, so the next round resumes after the
        // skipped character.
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) {
            std::fprintf(stderr, "guess-corpus: iconv failed\n");
            std::exit(1);
        }
        const std::size_t skip = std::min(Utf8Length(static_cast<unsigned char>(*in)), inLeft);
        in += skip;
        inLeft -= skip;
    }
    iconv(cd, nullptr, nullptr, &dst, &outLeft); // back to ASCII, for JIS
    // Must follow the flush above, which can still write bytes and lower outLeft.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace corpus
