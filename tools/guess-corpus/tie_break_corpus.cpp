// Measures the tie-break between EUC-JP and Shift_JIS (BreakEucOrSjisTie) on
// real Japanese text: every short line of each source in EUC-JP and
// Shift_JIS, each also with its katakana made half-width. Of the lines with a
// non-ASCII byte it prints how many DetectCode decides (and how many of those
// rightly), how many it leaves CodeEucOrSjis, and how many of those the
// tie-break decides rightly, per source and over all, with examples of lines
// it gets wrong.
//
//   tie_break_corpus [--examples N] [--sample DIR] [--tuned NAME] NAME=FOLDER...
//
// The folders are those of guess_corpus. --tuned names the source that the
// tie-break's costs were made from: a row "held out" sums the others.
// Exits with 1 when a target is missed, over all sources or over those held
// out: 99.5% of the undecided EUC-JP lines decided rightly, 99.9% of the
// Shift_JIS ones, and 99% of the half-width katakana lines of each.
// --sample writes the unit test's fixture: an even spread of the undecided
// lines of each form.
#include "jconvert/jconvert.h"
#include "jconvert/tie_break.h"
#include "jconvert/unicode.h"
#include "tools/guess-corpus/corpus_text.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The sample keeps at most this many lines of each form.
constexpr std::size_t SampleLimit = 250;

struct Form {
    const char* name;
    const char* file;    // the sample's file name
    const char* charset; // iconv's name
    bool kana;           // made from the half-width katakana text
    EucOrSjis encoding;
    int code;                // what DetectCode says when it decides rightly
    unsigned targetPerMille; // of the undecided lines, at least this many decided rightly
};

const Form Forms[] = {
    {"EUC-JP", "lines.euc", "EUC-JP", false, EucOrSjis::EucJp, CodeEuc, 995},
    {"Shift_JIS", "lines.sjis", "CP932", false, EucOrSjis::ShiftJis, CodeSjis, 999},
    {"EUC-JP, half-width katakana", "lines-kana.euc", "EUC-JP", true, EucOrSjis::EucJp, CodeEuc,
     990},
    {"Shift_JIS, half-width katakana", "lines-kana.sjis", "CP932", true, EucOrSjis::ShiftJis,
     CodeSjis, 990},
};

struct Source {
    std::string name;
    std::vector<std::string> text, kana; // the lines
};

struct Tally {
    std::size_t lines = 0;          // with a non-ASCII byte
    std::size_t decided = 0;        // by DetectCode
    std::size_t decidedRightly = 0; // of those, as the form
    std::size_t open = 0;           // left CodeEucOrSjis
    std::size_t oneValid = 0;       // of those, with one reading well-formed
    std::size_t close = 0;
    std::size_t right = 0; // the tie-break's
    std::size_t closeRight = 0;
    std::vector<std::string> wrong;
    std::vector<std::string> openLines;

    void Add(const Tally& t) {
        lines += t.lines;
        decided += t.decided;
        decidedRightly += t.decidedRightly;
        open += t.open;
        oneValid += t.oneValid;
        close += t.close;
        right += t.right;
        closeRight += t.closeRight;
        wrong.insert(wrong.end(), t.wrong.begin(), t.wrong.end());
        openLines.insert(openLines.end(), t.openLines.begin(), t.openLines.end());
    }

    bool Met(const Form& form) const { return right * 1000 >= open * form.targetPerMille; }
};

void Count(Tally& tally, const Form& form, const std::string& line) {
    if (!corpus::HasHighByte(line)) return;
    ++tally.lines;
    const int code = DetectCode(line);
    if (code != CodeEucOrSjis) {
        ++tally.decided;
        tally.decidedRightly += code == form.code;
        return;
    }
    ++tally.open;
    tally.openLines.push_back(line);
    const TieBreak tie = BreakEucOrSjisTie(line);
    const bool right = tie.encoding == form.encoding;
    tally.oneValid += tie.oneReadingValid;
    tally.close += tie.close;
    tally.closeRight += tie.close && right;
    tally.right += right;
    if (!right) tally.wrong.push_back(line);
}

std::string Percent(std::size_t part, std::size_t whole) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", whole ? 100.0 * part / whole : 100.0);
    return buf;
}

// A line as its form reads it, and as the other encoding does.
void PrintExamples(const Form& form, const std::vector<std::string>& wrong, std::size_t limit) {
    if (wrong.empty() || limit == 0) return;
    std::printf("\n%s lines the tie-break gets wrong (%zu", form.name, wrong.size());
    if (wrong.size() > limit) std::printf(", %zu shown, evenly spread", limit);
    std::printf("):\n\n");
    const std::size_t shown = std::min(limit, wrong.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string& line = wrong[i * wrong.size() / shown];
        LostCharacters lost;
        const bool euc = form.encoding == EucOrSjis::EucJp;
        const std::string right = euc ? EucToUtf8(line, lost) : SjisToUtf8(line, lost);
        const std::string taken = euc ? SjisToUtf8(line, lost) : EucToUtf8(line, lost);
        std::printf("    %s    taken for %s: %s\n", right.c_str(), euc ? "Shift_JIS" : "EUC-JP",
                    taken.c_str());
    }
}

void WriteSample(const std::string& dir, const Form& form, const std::vector<std::string>& lines) {
    std::ofstream out(dir + "/" + form.file, std::ios::binary);
    const std::size_t kept = std::min(SampleLimit, lines.size());
    for (std::size_t i = 0; i < kept; ++i) out << lines[i * lines.size() / kept] << '\n';
}

int Usage() {
    std::fprintf(stderr, "usage: tie_break_corpus [--examples N] [--sample DIR] [--tuned NAME] "
                         "NAME=FOLDER...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t examples = 8;
    std::string sampleDir, tuned;
    std::vector<Source> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--examples" && i + 1 < argc) {
            examples = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--sample" && i + 1 < argc) {
            sampleDir = argv[++i];
        } else if (arg == "--tuned" && i + 1 < argc) {
            tuned = argv[++i];
        } else if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            const std::string dir = arg.substr(eq + 1);
            sources.push_back({arg.substr(0, eq), corpus::ReadTexts(dir + "/text.utf8").lines,
                               corpus::ReadTexts(dir + "/kana.utf8").lines});
        } else {
            return Usage();
        }
    }
    if (sources.empty()) return Usage();

    std::printf("Short lines with a non-ASCII byte: how many DetectCode decides (and rightly), "
                "how many it leaves euc-or-sjis, and how many of those the tie-break decides "
                "rightly (one reading well-formed: the other dropped out; close: within a few "
                "bits).\n\n");
    std::printf("| source | form | lines | DetectCode decides | rightly | euc-or-sjis | one "
                "reading well-formed | close (right) | tie-break right | share |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    auto row = [](const std::string& name, const Form& form, const Tally& t) {
        std::printf("| %s | %s | %zu | %zu | %zu | %zu | %zu | %zu (%zu) | %zu | %s |\n",
                    name.c_str(), form.name, t.lines, t.decided, t.decidedRightly, t.open,
                    t.oneValid, t.close, t.closeRight, t.right, Percent(t.right, t.open).c_str());
    };

    bool met = true;
    std::vector<Tally> all(std::size(Forms)), heldOut(std::size(Forms));
    for (std::size_t f = 0; f < std::size(Forms); ++f) {
        const Form& form = Forms[f];
        iconv_t cd = iconv_open(form.charset, "UTF-8");
        if (cd == iconv_t(-1)) {
            std::fprintf(stderr, "tie_break_corpus: iconv has no %s\n", form.charset);
            return 1;
        }
        for (const Source& source : sources) {
            Tally tally;
            for (const std::string& line : form.kana ? source.kana : source.text) {
                Count(tally, form, corpus::Encode(cd, line));
            }
            row(source.name, form, tally);
            if (source.name != tuned) heldOut[f].Add(tally);
            all[f].Add(tally);
        }
        iconv_close(cd);
    }
    std::vector<std::pair<std::string, const std::vector<Tally>*>> sums = {{"all", &all}};
    if (!tuned.empty()) sums.insert(sums.begin(), {"held out (all but " + tuned + ")", &heldOut});
    for (const auto& [name, tallies] : sums) {
        for (std::size_t f = 0; f < std::size(Forms); ++f) {
            row(name, Forms[f], (*tallies)[f]);
            met = met && (*tallies)[f].Met(Forms[f]);
        }
    }

    for (std::size_t f = 0; f < std::size(Forms); ++f)
        PrintExamples(Forms[f], all[f].wrong, examples);

    if (!sampleDir.empty()) {
        for (std::size_t f = 0; f < std::size(Forms); ++f) {
            WriteSample(sampleDir, Forms[f], all[f].openLines);
        }
    }

    std::printf("\nTargets, over all sources and over those held out:");
    for (std::size_t f = 0; f < std::size(Forms); ++f) {
        const Form& form = Forms[f];
        const bool formMet = all[f].Met(form) && heldOut[f].Met(form);
        std::printf("%s %s %s and %s of %.1f%% (%s)", f ? ";" : "", form.name,
                    Percent(all[f].right, all[f].open).c_str(),
                    Percent(heldOut[f].right, heldOut[f].open).c_str(), form.targetPerMille / 10.0,
                    formMet ? "met" : "MISSED");
    }
    std::printf(".\n");
    return met ? 0 : 1;
}
