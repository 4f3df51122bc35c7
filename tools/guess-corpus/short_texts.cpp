// Tries the encoding guess on every short legacy text: each string of one
// and of two characters, alone and followed by CR LF, in Shift_JIS (every
// double-byte character of code page 932 outside its user-defined area:
// JIS X 0208, NEC row 13 and the IBM extensions with their NEC copies) and in
// EUC-JP (every JIS X 0208 character). glibc's iconv says which byte pairs
// are characters, apart from the core's own tables. Counts the texts that
// GuessFileEncoding takes for anything but legacy text ("flips"), prints up
// to --examples of each form on standard error, and exits with 1 when there
// is one.
//
//   short_texts [--examples N]
#include "jconvert/guess.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsCharacter(iconv_t cd, const std::string& bytes) {
    char out[16];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size(), outLeft = sizeof out;
    char* outAt = out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return iconv(cd, &in, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
}

std::vector<std::string> Characters(const char* charset, bool shiftJis) {
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror(charset);
        std::exit(2);
    }
    std::vector<std::string> chars;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const bool sjisLead = (lead <= 0x9F || (lead >= 0xE0 && lead <= 0xFC)) &&
                                  !(lead >= 0xF0 && lead <= 0xF9) && trail != 0x7F && trail <= 0xFC;
            const bool eucPair = lead >= 0xA1 && trail >= 0xA1;
            if (shiftJis ? !sjisLead : !eucPair) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            if (IsCharacter(cd, pair)) chars.push_back(pair);
        }
    }
    iconv_close(cd);
    return chars;
}

struct Count {
    std::size_t texts = 0, flips = 0;
    std::vector<std::string> examples;
};

void Try(const std::string& text, Count& count, std::size_t examples) {
    ++count.texts;
    if (GuessFileEncoding(text).encoding == FileEncoding::Legacy) return;
    if (count.flips++ < examples) count.examples.push_back(text);
}

} // namespace

int main(int argc, char** argv) {
    std::size_t examples = 8;
    if (argc == 3 && std::strcmp(argv[1], "--examples") == 0) {
        examples = std::strtoul(argv[2], nullptr, 10);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: short_texts [--examples N]\n");
        return 2;
    }
    std::printf("| form | characters | texts | flipped |\n|---|---:|---:|---:|\n");
    std::size_t flips = 0;
    const struct {
        const char* name;
        const char* charset;
        bool shiftJis;
    } forms[] = {{"Shift_JIS", "CP932", true}, {"EUC-JP", "EUC-JP", false}};
    for (const auto& form : forms) {
        const std::vector<std::string> chars = Characters(form.charset, form.shiftJis);
        Count count;
        std::string text;
        for (const std::string& first : chars) {
            for (const bool crLf : {false, true}) {
                text = first + (crLf ? "\r\n" : "");
                Try(text, count, examples);
                for (const std::string& second : chars) {
                    text = first + second + (crLf ? "\r\n" : "");
                    Try(text, count, examples);
                }
            }
        }
        std::printf("| %s | %zu | %zu | %zu |\n", form.name, chars.size(), count.texts,
                    count.flips);
        std::fflush(stdout);
        flips += count.flips;
        for (const std::string& text : count.examples) {
            std::fprintf(stderr, "flipped, %s:", form.name);
            for (const unsigned char c : text) std::fprintf(stderr, " %02X", c);
            std::fprintf(stderr, "\n");
        }
    }
    return flips == 0 ? 0 : 1;
}
