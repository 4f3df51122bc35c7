// Measures GuessFileEncoding on real Japanese text: every page and every
// short line of each source, in UTF-8 and in each legacy form, and prints
// Markdown tables of how many texts each form has, how many legacy texts are
// valid UTF-8 as well, how many the guess flips to UTF-8, and how many UTF-8
// texts it recognises, with examples.
//
//   guess_corpus [--examples N] [--sample DIR] NAME=FOLDER...
//
// Each FOLDER holds text.utf8 and kana.utf8 (the same text with its katakana
// made half-width), pages separated by a line that holds a form feed, as
// scripts/guess-corpus.sh makes them. The legacy forms are made here with
// glibc's iconv, each text on its own, leaving out what a form cannot hold.
// Exits with 1 when a target is missed: a legacy text flipped, a UTF-8 page
// not recognised, or fewer than 99.5% of the UTF-8 lines with a non-ASCII
// character recognised, over all sources together.
// --sample writes the unit test's fixture: every line of a legacy form that
// is valid UTF-8 too (up to a limit), and an even spread of each source's
// UTF-8 lines.
#include "jconvert/guess.h"
#include "tools/guess-corpus/corpus_text.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using corpus::Encode;
using corpus::HasHighByte;
using corpus::ReadTexts;
using corpus::Texts;

namespace {

// The sample keeps at most this many lines of each form.
constexpr std::size_t SampleLimit = 40;

struct Form {
    const char* name;
    const char* file;    // the sample's file name
    const char* charset; // iconv's name; nullptr for UTF-8 itself
    bool kana;           // made from the half-width katakana text
};

const Form Forms[] = {
    {"UTF-8", "lines.utf8", nullptr, false},
    {"Shift_JIS", "lines.sjis", "CP932", false},
    {"EUC-JP", "lines.euc", "EUC-JP", false},
    {"JIS", "lines.jis", "ISO-2022-JP", false},
    {"Shift_JIS, half-width katakana", "lines-kana.sjis", "CP932", true},
    {"EUC-JP, half-width katakana", "lines-kana.euc", "EUC-JP", true},
};

struct Source {
    std::string name;
    Texts text, kana;
};

struct Tally {
    std::size_t texts = 0;
    std::size_t highBytes = 0; // texts with a byte of 0x80 or more
    std::size_t validUtf8 = 0; // with a multi-byte sequence
    std::size_t guessedUtf8 = 0;
    std::vector<std::string> validExamples; // legacy texts valid as UTF-8
    std::vector<std::string> missed;        // UTF-8 texts not recognised, or flipped legacy ones
};

void Count(Tally& tally, const std::string& text, bool utf8Form) {
    ++tally.texts;
    if (!HasHighByte(text)) return;
    ++tally.highBytes;
    bool multiByte = false;
    const bool valid = IsStrictUtf8(text, multiByte) && multiByte;
    const bool guessedUtf8 = GuessFileEncoding(text).encoding != FileEncoding::Legacy;
    tally.validUtf8 += valid;
    tally.guessedUtf8 += guessedUtf8;
    if (!utf8Form && valid) tally.validExamples.push_back(text);
    if (utf8Form != guessedUtf8) tally.missed.push_back(text);
}

struct Result {
    Tally pages, lines;
};

std::string Percent(std::size_t part, std::size_t whole) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", whole ? 100.0 * part / whole : 100.0);
    return buf;
}

// A legacy text as the UTF-8 that it was made from, for the examples.
std::string Shown(const std::string& bytes, const Form& form) {
    if (!form.charset) return bytes;
    iconv_t cd = iconv_open("UTF-8", form.charset);
    const std::string utf8 = Encode(cd, bytes);
    iconv_close(cd);
    return utf8;
}

void PrintExamples(const char* what, const std::vector<std::string>& texts, const Form& form,
                   std::size_t limit, bool withUtf8Reading) {
    if (texts.empty() || limit == 0) return;
    std::printf("\n%s (%zu", what, texts.size());
    if (texts.size() > limit) std::printf(", %zu shown, evenly spread", limit);
    std::printf("):\n\n");
    const std::size_t shown = std::min(limit, texts.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string& text = texts[i * texts.size() / shown];
        std::printf("    %s", Shown(text, form).c_str());
        if (withUtf8Reading) std::printf("    read as UTF-8: %s", text.c_str());
        std::printf("\n");
    }
}

void WriteSample(const std::string& dir, const Form& form, const std::vector<std::string>& lines) {
    std::ofstream out(dir + "/" + form.file, std::ios::binary);
    const std::size_t kept = std::min(SampleLimit, lines.size());
    for (std::size_t i = 0; i < kept; ++i) out << lines[i * lines.size() / kept] << '\n';
}

// UTF-16 without a byte order mark, each way round: how many texts the
// guess reads in their own order, and how many texts that are not UTF-16
// but have a stray zero byte after them it takes for UTF-16.
struct Utf16Tally {
    std::size_t texts = 0, right = 0;
    std::size_t strayZero = 0, misread = 0;
    std::vector<std::string> missed;
};

void CountUtf16(Utf16Tally& tally, iconv_t le, iconv_t be, const std::string& utf8) {
    for (const auto& [cd, order] :
         {std::pair{le, FileEncoding::Utf16Le}, {be, FileEncoding::Utf16Be}}) {
        ++tally.texts;
        const bool right = GuessFileEncoding(Encode(cd, utf8)).encoding == order;
        tally.right += right;
        if (!right) tally.missed.push_back(utf8);
    }
}

void CountStrayZero(Utf16Tally& tally, std::string text) {
    // An even length, so that the zero byte stands in a unit either way.
    text += text.size() % 2 ? std::string(1, '\0') : std::string(" \0", 2);
    ++tally.strayZero;
    const FileEncoding guess = GuessFileEncoding(text).encoding;
    tally.misread += guess == FileEncoding::Utf16Le || guess == FileEncoding::Utf16Be;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t examples = 8;
    std::string sampleDir;
    std::vector<Source> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--examples" && i + 1 < argc) {
            examples = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--sample" && i + 1 < argc) {
            sampleDir = argv[++i];
        } else if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            const std::string dir = arg.substr(eq + 1);
            sources.push_back(
                {arg.substr(0, eq), ReadTexts(dir + "/text.utf8"), ReadTexts(dir + "/kana.utf8")});
        } else {
            std::fprintf(stderr,
                         "usage: guess_corpus [--examples N] [--sample DIR] NAME=FOLDER...\n");
            return 2;
        }
    }
    if (sources.empty()) {
        std::fprintf(stderr, "usage: guess_corpus [--examples N] [--sample DIR] NAME=FOLDER...\n");
        return 2;
    }

    // results[form][source]; the last source column is the sum of all.
    std::map<const Form*, std::vector<Result>> results;
    for (const Form& form : Forms) {
        iconv_t cd = form.charset ? iconv_open(form.charset, "UTF-8") : iconv_t(-1);
        if (form.charset && cd == iconv_t(-1)) {
            std::fprintf(stderr, "guess_corpus: iconv has no %s\n", form.charset);
            return 1;
        }
        auto encoded = [&](const std::string& text) {
            return form.charset ? Encode(cd, text) : text;
        };
        std::vector<Result>& row = results[&form];
        Result total;
        for (const Source& source : sources) {
            const Texts& texts = form.kana ? source.kana : source.text;
            Result r;
            for (const std::string& page : texts.pages)
                Count(r.pages, encoded(page), !form.charset);
            for (const std::string& line : texts.lines)
                Count(r.lines, encoded(line), !form.charset);
            for (auto [sum, part] : {std::pair{&total.pages, &r.pages}, {&total.lines, &r.lines}}) {
                sum->texts += part->texts;
                sum->highBytes += part->highBytes;
                sum->validUtf8 += part->validUtf8;
                sum->guessedUtf8 += part->guessedUtf8;
                sum->validExamples.insert(sum->validExamples.end(), part->validExamples.begin(),
                                          part->validExamples.end());
                sum->missed.insert(sum->missed.end(), part->missed.begin(), part->missed.end());
            }
            row.push_back(std::move(r));
        }
        row.push_back(std::move(total));
        if (form.charset) iconv_close(cd);
    }

    auto sourceName = [&](std::size_t i) { return i < sources.size() ? sources[i].name : "all"; };
    const std::size_t columns = sources.size() + 1;

    std::printf("UTF-8 texts: how many hold a non-ASCII character, and how many of those the guess "
                "takes for UTF-8.\n\n");
    std::printf("| source | pages | recognised | lines with non-ASCII | recognised | share |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    const std::vector<Result>& utf8 = results[&Forms[0]];
    for (std::size_t i = 0; i < columns; ++i) {
        const Result& r = utf8[i];
        std::printf("| %s | %zu | %zu | %zu | %zu | %s |\n", sourceName(i).c_str(),
                    r.pages.highBytes, r.pages.guessedUtf8, r.lines.highBytes, r.lines.guessedUtf8,
                    Percent(r.lines.guessedUtf8, r.lines.highBytes).c_str());
    }

    std::printf("\nLegacy texts: how many are valid UTF-8 with a multi-byte sequence as well, and "
                "how many the guess flips to UTF-8.\n\n");
    std::printf("| source | form | pages | valid UTF-8 too | flipped | lines | valid UTF-8 too | "
                "flipped |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    std::size_t flips = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        for (const Form& form : Forms) {
            if (!form.charset) continue;
            const Result& r = results[&form][i];
            std::printf("| %s | %s | %zu | %zu | %zu | %zu | %zu | %zu |\n", sourceName(i).c_str(),
                        form.name, r.pages.texts, r.pages.validUtf8, r.pages.guessedUtf8,
                        r.lines.texts, r.lines.validUtf8, r.lines.guessedUtf8);
            if (i == sources.size()) flips += r.pages.guessedUtf8 + r.lines.guessedUtf8;
        }
    }

    const Result& all = utf8[sources.size()];
    PrintExamples("UTF-8 pages not recognised", all.pages.missed, Forms[0], examples, false);
    PrintExamples("UTF-8 lines not recognised", all.lines.missed, Forms[0], examples, false);
    for (const Form& form : Forms) {
        if (!form.charset) continue;
        const Result& r = results[&form][sources.size()];
        const std::string name = form.name;
        PrintExamples((name + " lines valid as UTF-8 too").c_str(), r.lines.validExamples, form,
                      examples, true);
        PrintExamples((name + " texts flipped to UTF-8").c_str(), r.lines.missed, form, examples,
                      true);
        PrintExamples((name + " pages flipped to UTF-8").c_str(), r.pages.missed, form, examples,
                      true);
    }

    if (!sampleDir.empty()) {
        for (const Form& form : Forms) {
            const Tally& lines = results[&form][sources.size()].lines;
            if (!form.charset) {
                // Lines with a non-ASCII character from each source alike,
                // chosen by place alone.
                std::vector<std::string> spread;
                for (const Source& source : sources) {
                    std::vector<std::string> nonAscii;
                    for (const std::string& line : source.text.lines) {
                        if (HasHighByte(line)) nonAscii.push_back(line);
                    }
                    const std::size_t kept =
                        std::min(SampleLimit / sources.size(), nonAscii.size());
                    for (std::size_t i = 0; i < kept; ++i) {
                        spread.push_back(nonAscii[i * nonAscii.size() / kept]);
                    }
                }
                WriteSample(sampleDir, form, spread);
            } else if (!lines.validExamples.empty()) {
                WriteSample(sampleDir, form, lines.validExamples);
            }
        }
    }
    // UTF-16 without a mark: pages as they are, lines as files of one line
    // (with CR LF, whose zero bytes make a file a candidate at all); texts
    // of the other forms with a stray zero byte.
    iconv_t le = iconv_open("UTF-16LE", "UTF-8"), be = iconv_open("UTF-16BE", "UTF-8");
    Utf16Tally pages16, lines16;
    for (const Source& source : sources) {
        for (const Texts* texts : {&source.text, &source.kana}) {
            for (const std::string& page : texts->pages) CountUtf16(pages16, le, be, page);
            for (const std::string& line : texts->lines) CountUtf16(lines16, le, be, line + "\r\n");
        }
    }
    iconv_close(le);
    iconv_close(be);
    for (const Form& form : Forms) {
        iconv_t cd = form.charset ? iconv_open(form.charset, "UTF-8") : iconv_t(-1);
        for (const Source& source : sources) {
            const Texts& texts = form.kana ? source.kana : source.text;
            for (const std::string& page : texts.pages)
                CountStrayZero(pages16, form.charset ? Encode(cd, page) : page);
            for (const std::string& line : texts.lines)
                CountStrayZero(lines16, form.charset ? Encode(cd, line) : line);
        }
        if (form.charset) iconv_close(cd);
    }
    std::printf("\nUTF-16 without a byte order mark, little- and big-endian, the text and its "
                "half-width katakana form: how many the guess reads in their order; and texts of "
                "every form above with a stray zero byte after them: how many it takes for "
                "UTF-16.\n\n");
    std::printf(
        "| texts | UTF-16 | in their order | share | with a stray zero | taken for UTF-16 |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const auto& [name, t] : {std::pair{"pages", &pages16}, {"lines", &lines16}}) {
        std::printf("| %s | %zu | %zu | %s | %zu | %zu |\n", name, t->texts, t->right,
                    Percent(t->right, t->texts).c_str(), t->strayZero, t->misread);
    }
    PrintExamples("UTF-16 lines not read in their order", lines16.missed, Forms[0], examples,
                  false);

    // The targets: no legacy text flipped, every UTF-8 page recognised, and
    // 99.5% of the UTF-8 lines with a non-ASCII character, over all sources.
    const bool pagesMet = all.pages.guessedUtf8 == all.pages.highBytes;
    const bool linesMet = all.lines.guessedUtf8 * 1000 >= all.lines.highBytes * 995;
    std::printf("\nTargets: %zu legacy texts flipped to UTF-8 (%s); UTF-8 pages recognised: %zu of "
                "%zu (%s); UTF-8 lines: %s (%s).\n",
                flips, flips == 0 ? "met" : "MISSED", all.pages.guessedUtf8, all.pages.highBytes,
                pagesMet ? "met" : "MISSED",
                Percent(all.lines.guessedUtf8, all.lines.highBytes).c_str(),
                linesMet ? "met" : "MISSED");
    return flips == 0 && pagesMet && linesMet ? 0 : 1;
}
