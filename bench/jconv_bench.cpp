// Measures the conversion core against glibc iconv and ICU, side by side in
// one run and on the same buffers, and prints a Markdown table of medians.
//
//   jconv_bench --corpus DIR --jconv PATH [--reps N] [--only TEXT]
//
// DIR holds the corpora that scripts/bench.sh makes; --only keeps the rows
// whose operation or input contains TEXT.
#include "bench/libconv.h"
#include "bench/process.h"

#include "jconvert/filetext.h"
#include "jconvert/guess.h"
#include "jconvert/insert_text.h"
#include "jconvert/jconvert.h"
#include "jconvert/unicode.h"

#include <malloc.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Corpus {
    std::string name;
    std::string bytes;
};

// What a row compares ours with, besides the libraries. InsertSteps is what
// the insert does with a legacy file after the guess: the file step and
// ConvertCode to Shift_JIS; the ratio is then the share of that time that the
// row's operation adds. Utf8ToSjis is the conversion whose lost characters
// the row counts.
enum class Versus { Library, Sse2Scan, Memcpy, InsertSteps, Utf8ToSjis, Nothing };

struct Row {
    std::string operation;
    const Corpus* input;
    std::function<std::size_t(std::string_view)> ours; // returns the output size
    const char* from = nullptr;                        // library pair, if any
    const char* to = nullptr;
    Versus versus = Versus::Library;
};

struct ProcessRow {
    std::string operation;
    std::string input; // a corpus file
    std::vector<std::string> ours, iconv, icu;
};

// Keeps results alive so that the compiler cannot drop the work.
volatile std::size_t sink;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "jconv_bench: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ceiling for detection on 7-bit text: the position of the first byte
// >= 0x80, sixteen bytes at a time.
std::size_t FirstHighByte(std::string_view s) {
    std::size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= s.size(); i += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        if (int mask = _mm_movemask_epi8(block)) return i + __builtin_ctz(mask);
    }
#endif
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return i;
    return s.size();
}

// EUC-JP prose cut down to what keeps detection undecided to the very end:
// 7-bit bytes and the pairs whose two bytes both lie in 0xA1-0xDF, which
// read as EUC-JP and as Shift_JIS alike.
std::string UndecidedMix(std::string_view euc) {
    auto kanaRange = [](unsigned char c) { return c >= 0xA1 && c <= 0xDF; };
    std::string out;
    for (std::size_t i = 0; i < euc.size();) {
        auto b = static_cast<unsigned char>(euc[i]);
        if (b < 0x80) {
            out += euc[i++];
            continue;
        }
        if (i + 1 < euc.size() && kanaRange(b) && kanaRange(static_cast<unsigned char>(euc[i + 1])))
            out.append(euc.substr(i, 2));
        i += 2;
    }
    return out;
}

std::string WithoutCr(std::string_view s) {
    std::string out;
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), [](char c) { return c != '\r'; });
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

template <class F> double Seconds(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Rate(std::optional<double> mbps) {
    if (!mbps) return "—";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", *mbps);
    return buf;
}

std::string Ratio(double ours, double other, const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f× %s", ours / other, what);
    return buf;
}

class Bench {
  public:
    Bench(int reps, std::size_t largestInput) : reps_(reps), out_(8 * largestInput + (1 << 20)) {}

    void Run(const Row& row) {
        std::string_view in = row.input->bytes;
        std::vector<std::function<void()>> contenders{[&] { sink = sink + row.ours(in); }};
        int iconvAt = -1, icuAt = -1, refAt = -1;
        auto add = [&](int& at, std::function<void()> f) {
            at = static_cast<int>(contenders.size());
            contenders.push_back(std::move(f));
        };
        std::optional<IconvPass> iconv;
        std::optional<IcuPass> icu;
        if (row.from) {
            iconv.emplace(row.from, row.to);
            icu.emplace(row.from, row.to);
            if (iconv->Usable()) iconv->Convert(in, out_);
            if (iconv->Usable() && !iconv->Failed())
                add(iconvAt, [&] { sink = sink + iconv->Convert(in, out_); });
            else
                notes_.push_back("iconv cannot convert " + row.input->name + " from " + row.from +
                                 " to " + row.to);
            if (icu->Usable()) add(icuAt, [&] { sink = sink + icu->Convert(in, out_); });
        }
        if (row.versus == Versus::Sse2Scan) add(refAt, [&] { sink = sink + FirstHighByte(in); });
        if (row.versus == Versus::Memcpy) add(refAt, [&] { sink = sink + CopyOut(in); });
        if (row.versus == Versus::Utf8ToSjis) {
            add(refAt, [&] {
                LostCharacters lost;
                sink = sink + UnicodeToSjis(in, UnicodeForm::Utf8, lost).size();
            });
        }
        if (row.versus == Versus::InsertSteps) {
            add(refAt, [&] { sink = sink + ConvertCode(TextFromFileBytes(in), CodeSjis).size(); });
        }

        // One untimed pass each, then the timed passes interleaved so that
        // drift on a shared machine falls on all contenders alike.
        for (auto& c : contenders) c();
        std::vector<std::vector<double>> seconds(contenders.size());
        for (int r = 0; r < reps_; ++r)
            for (std::size_t i = 0; i < contenders.size(); ++i)
                seconds[i].push_back(Seconds(contenders[i]));

        auto rate = [&](int at) -> std::optional<double> {
            if (at < 0) return std::nullopt;
            return static_cast<double>(in.size()) / 1e6 / Median(seconds[at]);
        };
        double ours = *rate(0);
        std::string ratio = "—";
        if (iconvAt >= 0 || icuAt >= 0) {
            ratio = Ratio(ours, std::max(rate(iconvAt).value_or(0), rate(icuAt).value_or(0)),
                          "best library");
        } else if (row.versus == Versus::InsertSteps) {
            char share[64];
            std::snprintf(share, sizeof share, "+%.1f%% on the insert steps (",
                          100 * *rate(refAt) / ours);
            ratio = share + Rate(rate(refAt)) + ")";
        } else if (refAt >= 0) {
            const char* what = row.versus == Versus::Sse2Scan ? "SSE2 scan"
                               : row.versus == Versus::Memcpy ? "memcpy"
                                                              : "UTF-8 to Shift_JIS";
            ratio = Ratio(ours, *rate(refAt), what);
            ratio += " (" + Rate(rate(refAt)) + ")";
        }
        std::printf("| %s | %s | %s | %s | %s | %s |\n", row.operation.c_str(),
                    row.input->name.c_str(), Rate(ours).c_str(), Rate(rate(iconvAt)).c_str(),
                    Rate(rate(icuAt)).c_str(), ratio.c_str());
        std::fflush(stdout);
    }

    // memcpy into the libraries' buffer: the ceiling for any conversion.
    std::size_t CopyOut(std::string_view in) {
        std::memcpy(out_.data(), in.data(), in.size());
        return in.size();
    }

    void Note(std::string note) { notes_.push_back(std::move(note)); }

    void PrintNotes() const {
        for (const std::string& note : notes_) std::printf("\nNote: %s.", note.c_str());
        if (!notes_.empty()) std::printf("\n");
    }

  private:
    int reps_;
    std::vector<char> out_; // the libraries' output, reused and so warm
    std::vector<std::string> notes_;
};

// Times each command of the row in turn and gives its table line; notes
// what fails.
std::string MeasureProcesses(const ProcessRow& row, const std::string& dir, int reps,
                             std::vector<std::string>& notes, std::optional<double>& oursMbps) {
    const std::string path = dir + "/" + row.input;
    std::vector<const std::vector<std::string>*> commands{&row.ours, &row.iconv, &row.icu};
    std::vector<std::vector<ProcessRun>> runs(commands.size());
    for (int r = 0; r < reps; ++r)
        for (std::size_t i = 0; i < commands.size(); ++i) {
            std::vector<std::string> argv = *commands[i];
            argv.push_back(path);
            runs[i].push_back(RunToDevNull(argv));
        }

    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const auto size = static_cast<double>(file.tellg());
    std::vector<std::optional<double>> mbps(commands.size());
    std::vector<double> peak(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::vector<double> seconds;
        for (const ProcessRun& run : runs[i]) {
            seconds.push_back(run.seconds);
            peak[i] = std::max(peak[i], run.peakMiB);
        }
        if (std::all_of(runs[i].begin(), runs[i].end(), [](const ProcessRun& r) { return r.ok; }))
            mbps[i] = size / 1e6 / Median(seconds);
        else
            notes.push_back((*commands[i])[0] + " failed on " + row.input);
    }
    oursMbps = mbps[0];
    std::string ratio = "—";
    if (mbps[0] && (mbps[1] || mbps[2]))
        ratio = Ratio(*mbps[0], std::max(mbps[1].value_or(0), mbps[2].value_or(0)), "best library");
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %s | %s | %s | %s | %s | %.0f / %.0f / %.0f |\n",
                  row.operation.c_str(), row.input.c_str(), Rate(mbps[0]).c_str(),
                  Rate(mbps[1]).c_str(), Rate(mbps[2]).c_str(), ratio.c_str(), peak[0], peak[1],
                  peak[2]);
    return line;
}

bool Wanted(const std::string& only, const std::string& operation, const std::string& input) {
    return only.empty() || operation.find(only) != std::string::npos ||
           input.find(only) != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> opt{{"--reps", "7"}};
    for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
    if (!opt.count("--corpus") || !opt.count("--jconv")) {
        std::fprintf(stderr,
                     "usage: jconv_bench --corpus DIR --jconv PATH [--reps N] [--only TEXT]\n");
        return 2;
    }
    const std::string dir = opt["--corpus"];
    const int reps = std::max(1, std::atoi(opt["--reps"].c_str()));
    const std::string only = opt["--only"];

    // The whole-process rows go first, while this process is small: a child
    // starts its peak resident set from its parent's, which it shares until
    // it runs its program.
    const std::string jconv = opt["--jconv"];
    auto process = [&](const char* input, const char* from, const char* to,
                       std::vector<std::string> ours) {
        ours.insert(ours.begin(), jconv);
        std::string operation = "jconv";
        for (std::size_t i = 1; i < ours.size(); ++i) operation += " " + ours[i];
        return ProcessRow{operation,
                          input,
                          ours,
                          {"iconv", "-f", from, "-t", to},
                          // As in-process, ICU substitutes what it cannot map (the
                          // JIS-Roman yen sign has no place in its Shift_JIS).
                          {"uconv", "--callback", "substitute", "-f", from, "-t", to}};
    };
    // The guess's cost: jconv insert beside jconv insert --as with the code
    // that detection decides at the first bytes of these files, which
    // skips the guess and nothing else.
    const std::vector<ProcessRow> processRows = {
        process("ja.euc", "EUC-JP", "SHIFT_JIS", {"insert"}),
        process("ja.euc", "EUC-JP", "SHIFT_JIS", {"insert", "--as", "euc"}),
        process("ja.jis", "ISO-2022-JP", "SHIFT_JIS", {"insert"}),
        process("ja.jis", "ISO-2022-JP", "SHIFT_JIS", {"insert", "--as", "jis"}),
        process("ja.utf8", "UTF-8", "CP932", {"insert"}),
    };
    std::vector<std::string> processLines, processNotes;
    std::vector<std::optional<double>> processMbps(processRows.size());
    for (std::size_t i = 0; i < processRows.size(); ++i) {
        const ProcessRow& row = processRows[i];
        if (Wanted(only, row.operation, row.input))
            processLines.push_back(MeasureProcesses(row, dir, reps, processNotes, processMbps[i]));
    }

    // Our results are fresh strings of tens of MiB. glibc would map each one
    // anew and the rows would time the kernel zeroing pages; keeping them on
    // the heap lets ours write to warm memory as the libraries do. The
    // end-to-end rows show the whole cost, page faults included.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    auto file = [&](const char* name) { return Corpus{name, ReadFile(dir + "/" + name)}; };
    const Corpus sjis = file("ja.sjis"), euc = file("ja.euc"), jis = file("ja.jis");
    const Corpus kanaSjis = file("kana.sjis"), kanaEuc = file("kana.euc"),
                 ascii = file("ascii.txt");
    const Corpus utf8 = file("ja.utf8");
    const Corpus eucLf{"ja.euc, LF only", WithoutCr(euc.bytes)};
    const Corpus mix{"ja.euc, undecided pairs only", UndecidedMix(euc.bytes)};
    if (DetectCode(mix.bytes) != CodeEucOrSjis || DetectCode(ascii.bytes) != CodeAscii)
        std::fprintf(stderr, "jconv_bench: the detection corpora do not give the expected codes\n");

    std::size_t largest = 0;
    for (const Corpus* c : {&sjis, &euc, &jis, &kanaSjis, &kanaEuc, &ascii, &utf8})
        largest = std::max(largest, c->bytes.size());

    using Converter = std::string (*)(std::string_view);
    struct Pair {
        const char* name;
        Converter fn;
        const char* from;
        const char* to;
        const Corpus* ja;
    };
    const Pair pairs[] = {
        {"JisToEuc", JisToEuc, "ISO-2022-JP", "EUC-JP", &jis},
        {"EucToJis", EucToJis, "EUC-JP", "ISO-2022-JP", &euc},
        {"JisToSjis", JisToSjis, "ISO-2022-JP", "SHIFT_JIS", &jis},
        {"EucToSjis", EucToSjis, "EUC-JP", "SHIFT_JIS", &euc},
        {"SjisToJis", SjisToJis, "SHIFT_JIS", "ISO-2022-JP", &sjis},
        {"SjisToEuc", SjisToEuc, "SHIFT_JIS", "EUC-JP", &sjis},
    };
    auto sizeOf = [](Converter fn) { return [fn](std::string_view s) { return fn(s).size(); }; };
    auto toSjis = [](std::string_view s) { return ConvertCode(s, CodeSjis).size(); };

    std::vector<Row> rows;
    Bench bench(reps, largest);
    rows.push_back({"memcpy", &euc, [&](std::string_view s) { return bench.CopyOut(s); }, nullptr,
                    nullptr, Versus::Nothing});
    rows.push_back(
        {"SSE2 scan for bytes >= 0x80", &ascii, FirstHighByte, nullptr, nullptr, Versus::Nothing});
    rows.push_back({"DetectCode", &ascii,
                    [](std::string_view s) { return std::size_t(DetectCode(s)); }, nullptr, nullptr,
                    Versus::Sse2Scan});
    rows.push_back({"DetectCode", &mix,
                    [](std::string_view s) { return std::size_t(DetectCode(s)); }, nullptr, nullptr,
                    Versus::Nothing});
    // The guess on a legacy file ends at its first byte that is no UTF-8, and
    // on an ASCII file only at its end; on UTF-8 it checks every sequence.
    auto guess = [](std::string_view s) {
        return static_cast<std::size_t>(GuessFileEncoding(s).encoding);
    };
    rows.push_back({"GuessFileEncoding", &ascii, guess, nullptr, nullptr, Versus::Sse2Scan});
    for (const Corpus* c : {&ascii, &euc, &sjis})
        rows.push_back({"GuessFileEncoding", c, guess, nullptr, nullptr, Versus::InsertSteps});
    rows.push_back({"GuessFileEncoding", &utf8, guess, nullptr, nullptr, Versus::Nothing});
    for (const Pair& p : pairs) rows.push_back({p.name, p.ja, sizeOf(p.fn), p.from, p.to});
    for (const Pair& p : pairs) rows.push_back({p.name, &ascii, sizeOf(p.fn), p.from, p.to});
    rows.push_back({"SjisToEuc", &kanaSjis, sizeOf(SjisToEuc), "SHIFT_JIS", "EUC-JP"});
    rows.push_back({"SjisToJis", &kanaSjis, sizeOf(SjisToJis), "SHIFT_JIS", "ISO-2022-JP"});
    rows.push_back({"EucToSjis", &kanaEuc, sizeOf(EucToSjis), "EUC-JP", "SHIFT_JIS"});
    rows.push_back({"EucToJis", &kanaEuc, sizeOf(EucToJis), "EUC-JP", "ISO-2022-JP"});
    rows.push_back({"ConvertCode to Shift_JIS", &euc, toSjis, "EUC-JP", "SHIFT_JIS"});
    rows.push_back({"ConvertCode to Shift_JIS", &jis, toSjis, "ISO-2022-JP", "SHIFT_JIS"});
    rows.push_back({"ConvertCode to Shift_JIS", &sjis, toSjis, "SHIFT_JIS", "SHIFT_JIS"});
    rows.push_back({"ConvertCode to Shift_JIS", &ascii, toSjis, "EUC-JP", "SHIFT_JIS"});
    using Decoder = std::string (*)(std::string_view, LostCharacters&);
    auto decode = [](Decoder fn) {
        return [fn](std::string_view s) {
            LostCharacters lost;
            return fn(s, lost).size();
        };
    };
    auto fromUtf8 = [](std::string_view s) {
        LostCharacters lost;
        return UnicodeToSjis(s, UnicodeForm::Utf8, lost).size();
    };
    rows.push_back({"UTF-8 to Shift_JIS", &utf8, fromUtf8, "UTF-8", "CP932"});
    rows.push_back({"UTF-8 to Shift_JIS", &ascii, fromUtf8, "UTF-8", "CP932"});
    // What the code selection dialog counts for the whole file, beside the
    // conversion that loses those characters.
    auto lostCount = [](std::string_view s) { return LostCount(s, SourceEncoding::Utf8); };
    rows.push_back({"LostCount, UTF-8", &utf8, lostCount, nullptr, nullptr, Versus::Utf8ToSjis});
    rows.push_back({"LostCount, UTF-8", &ascii, lostCount, nullptr, nullptr, Versus::Utf8ToSjis});
    rows.push_back({"SjisToUtf8", &sjis, decode(SjisToUtf8), "CP932", "UTF-8"});
    rows.push_back({"SjisToUtf8", &ascii, decode(SjisToUtf8), "CP932", "UTF-8"});
    rows.push_back({"EucToUtf8", &euc, decode(EucToUtf8), "EUC-JP", "UTF-8"});
    rows.push_back({"JisToUtf8", &jis, decode(JisToUtf8), "ISO-2022-JP", "UTF-8"});
    auto fileStep = [](std::string_view s) { return TextFromFileBytes(s).size(); };
    rows.push_back({"file step", &euc, fileStep, nullptr, nullptr, Versus::Memcpy});
    rows.push_back({"file step", &eucLf, fileStep, nullptr, nullptr, Versus::Memcpy});

    std::printf("%d timed passes per cell, medians; MB/s of input (1 MB = 10^6 bytes); "
                "one core.\n\n",
                reps);
    std::printf("| operation | input (%.1f MiB) | MB/s | glibc iconv | ICU | ratio |\n",
                static_cast<double>(euc.bytes.size()) / 1048576);
    std::printf("|---|---|---:|---:|---:|---|\n");
    for (const Row& row : rows)
        if (Wanted(only, row.operation, row.input->name)) bench.Run(row);

    std::printf(
        "\nWhole process, output to /dev/null (iconv and uconv commands as the libraries):\n\n");
    std::printf("| operation | input | MB/s | iconv | uconv | ratio | peak MiB, ours / iconv / "
                "uconv |\n");
    std::printf("|---|---|---:|---:|---:|---|---|\n");
    for (const std::string& line : processLines) std::printf("%s", line.c_str());
    for (std::size_t i = 0; i + 1 < processRows.size(); i += 2) {
        if (!processMbps[i] || !processMbps[i + 1]) continue;
        std::printf("\nThe guess costs jconv insert %.1f%% on %s (%s MB/s, %s without).",
                    100 * (*processMbps[i + 1] / *processMbps[i] - 1), processRows[i].input.c_str(),
                    Rate(processMbps[i]).c_str(), Rate(processMbps[i + 1]).c_str());
    }
    std::printf("\n");
    for (std::string& note : processNotes) bench.Note(std::move(note));
    bench.PrintNotes();
    return 0;
}
