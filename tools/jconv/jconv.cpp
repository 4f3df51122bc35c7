// jconv: shows what the add-on would do to a file, on the command line.
#include "jconvert/guess.h"
#include "jconvert/insert_text.h"
#include "jconvert/jconvert.h"
#include "jconvert/unicode.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs one command over a whole input held in memory: it names the code, converts the bytes, or
// makes the text an insertion would use. The arguments are first parsed into a Command; the input
// is then read and handed to the function for the action, which fills an Output with bytes and a
// record of lost characters. Unicode forms are looked for before the legacy detector is asked, and
// a code given by option skips the guess in a conversion. Warnings go to standard error and leave
// the exit code at 0, while usage errors give 2 and input, conversion or output failures give 1.
// Nothing reaches standard output until the work has succeeded.
constexpr std::string_view Usage =
    "usage: jconv detect [FILE]\n"
    "       jconv convert --to jis|euc|sjis|utf-8 [FILE]\n"
    "       jconv convert --from CODE --to jis|euc|sjis|utf-8 [FILE]\n"
    "       jconv insert [--as sjis|jis|euc|utf-8|utf-16] [--head N] FILE\n"
    "       jconv --version\n"
    "\n"
    "detect   prints the guessed code: utf-8, utf-16le, utf-16be, utf-32le or\n"
    "         utf-32be (by byte order mark, UTF-16 that reads as text, or\n"
    "         strictly valid UTF-8), else ascii, binary, jis, jis-old, euc,\n"
    "         sjis or euc-or-sjis\n"
    "convert  --to converts from the guessed code; a legacy text that is not\n"
    "         jis, euc or sjis passes unchanged to those, and is read as\n"
    "         Shift_JIS for utf-8. With --from, converts from the code given:\n"
    "         jis, euc, sjis, utf-8, utf-16le or utf-16be\n"
    "insert   writes the bytes the add-on hands to the editor for FILE: the\n"
    "         text in Shift_JIS from the guessed code, or from the code given\n"
    "         with --as (utf-16: in the file's byte order, else little-endian),\n"
    "         cut at the first zero, lines ended with CR LF.\n"
    "         --head N writes what the code selection dialog previews: the\n"
    "         first N lines of that text, made from the first 65536 bytes of\n"
    "         FILE alone, the last one left unfinished where those bytes end\n"
    "         inside it; without --as, for the code the dialog proposes\n"
    "         (euc where it proposes none). How many characters the whole file\n"
    "         loses goes to standard error\n"
    "\n"
    "A character that the output cannot hold, or a malformed sequence, is\n"
    "written as the geta mark (U+3013; U+FFFD in UTF-8 output) and one warning\n"
    "on standard error gives their count and where the first one is. A byte\n"
    "order mark is not written. UTF-32 is not converted (exit 1).\n"
    "FILE absent or - reads standard input. Output goes to standard output.\n";

// The names printed here are those that the usage text lists for detect, so the two change
// together.
const char* DetectedCodeName(int code) {
    switch (code) {
    case CodeAscii: return "ascii";
    case CodeBinary: return "binary";
    case CodeJisNew: return "jis";
    case CodeJisOld: return "jis-old";
    case CodeEuc: return "euc";
    case CodeSjis: return "sjis";
    case CodeEucOrSjis: return "euc-or-sjis";
    }
    // The code is a plain int, so a value outside the cases can arrive; it still gets a printable
    // name rather than a null pointer.
    return "?";
}

// The encodings named on the command line.
enum class Code { Jis, Euc, Sjis, Utf8, Utf16, Utf16Le, Utf16Be };

// One table serves all three code options. Which of its names an option accepts is decided by the
// separate lists of codes below.
struct CodeName {
    std::string_view name;
    Code code;
};
// The lookup compares whole names with case, so "UTF-8" is refused. Each name and each code stands
// here once, which lets the search run on after a match.
constexpr CodeName CodeNames[] = {
    {"jis", Code::Jis},          {"euc", Code::Euc},      {"sjis", Code::Sjis},
    {"utf-8", Code::Utf8},       {"utf-16", Code::Utf16}, {"utf-16le", Code::Utf16Le},
    {"utf-16be", Code::Utf16Be},
};

// What each option takes.
constexpr Code ToCodes[] = {Code::Jis, Code::Euc, Code::Sjis, Code::Utf8};
// UTF-16 must be named with its byte order here, because FormOf has no form for plain Code::Utf16.
constexpr Code FromCodes[] = {Code::Jis,  Code::Euc,     Code::Sjis,
                              Code::Utf8, Code::Utf16Le, Code::Utf16Be};
// The opposite of --from: only plain utf-16 is taken, and SourceOf gets the byte order from the
// file itself.
constexpr Code AsCodes[] = {Code::Sjis, Code::Jis, Code::Euc, Code::Utf8, Code::Utf16};

// Convert and Insert also decide which options ParseCommand accepts.
enum class Action { Help, Version, Detect, Convert, Insert };

// The defaults matter: a Command returned untouched asks for help, and one without a FILE reads
// standard input.
struct Command {
    Action action = Action::Help;
    // Empty means that the option was not given, which is also how a repeated option is noticed.
    // After parsing, to is set for every Convert.
    std::optional<Code> from, to, as;
    std::optional<std::size_t> headLines; // insert --head
    std::string file = "-";
};

// Thrown while the arguments are parsed and caught in main, which prints the reason above the
// usage text and returns 2.
struct UsageError {
    std::string reason;
};

// Reads "--head N" into lines, N a whole number from 1; i is at the option
// and moves past its value.
void ReadHeadOption(const std::vector<std::string_view>& args, std::size_t& i,
                    std::optional<std::size_t>& lines) {
    if (lines) throw UsageError{"--head given twice"};
    // The step to the value comes before the bounds test, so "--head" as the last argument ends
    // here and args[i] below is within range.
    if (++i == args.size()) throw UsageError{"--head needs a number of lines"};
    const std::string_view value = args[i];
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    // All three tests are needed: "12x" parses as 12 but stops before the end, "0" parses fully
    // but is no line count, and "-3", an empty value or a number too large for size_t gives an
    // error. A success therefore leaves n at 1 or more.
    if (error != std::errc() || end != value.data() + value.size() || n == 0) {
        throw UsageError{"--head needs a number of lines from 1, not '" + std::string(value) + "'"};
    }
    lines = n;
}

// Reads "--name CODE" into option, CODE one of allowed; i is at the option
// and moves past its value.
template <std::size_t N>
void ReadCodeOption(const std::vector<std::string_view>& args, std::size_t& i,
                    std::optional<Code>& option, const Code (&allowed)[N]) {
    // Taken before i moves on, since the messages below need the option's name and not its value.
    const std::string_view name = args[i];
    if (option) throw UsageError{std::string(name) + " given twice"};
    if (++i == args.size()) throw UsageError{std::string(name) + " needs a code"};
    for (const CodeName& known : CodeNames) {
        if (known.name != args[i]) continue;
        for (const Code code : allowed) {
            if (code == known.code) option = code;
        }
    }
    // The option was empty on entry, so empty here means no match. A name that is known but not
    // allowed ends here too: "--to utf-16le" is found in CodeNames, matches nothing in ToCodes and
    // is reported as unknown.
    if (!option)
        throw UsageError{"unknown code '" + std::string(args[i]) + "' for " + std::string(name)};
}

// Turns the arguments, without the program name, into a Command, or throws UsageError at the first
// thing it cannot accept. It does not touch the file system.
Command ParseCommand(const std::vector<std::string_view>& args) {
    Command command;
    // This pass runs before any checking, so help and version win wherever they stand, even beside
    // a mistake, after "--" or in the place of an option's value. When both are given, the first
    // one counts.
    for (const std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") return command;
        if (arg == "--version") {
            command.action = Action::Version;
            return command;
        }
    }
    if (args.empty()) throw UsageError{"no command given"};
    if (args[0] == "detect") {
        command.action = Action::Detect;
    } else if (args[0] == "convert") {
        command.action = Action::Convert;
    } else if (args[0] == "insert") {
        command.action = Action::Insert;
    } else {
        throw UsageError{"unknown command '" + std::string(args[0]) + "'"};
    }

    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" has size 1 and so counts as a FILE, standing for standard input. After "--"
        // everything is a FILE, which lets a name such as "-x" be given.
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.starts_with("-");
        if (isOption && arg == "--") {
            optionsEnded = true;
        } else if (isOption && command.action == Action::Convert && arg == "--to") {
            ReadCodeOption(args, i, command.to, ToCodes);
        } else if (isOption && command.action == Action::Convert && arg == "--from") {
            ReadCodeOption(args, i, command.from, FromCodes);
        } else if (isOption && command.action == Action::Insert && arg == "--as") {
            ReadCodeOption(args, i, command.as, AsCodes);
        } else if (isOption && command.action == Action::Insert && arg == "--head") {
            ReadHeadOption(args, i, command.headLines);
        } else if (isOption) {
            // An option that belongs to another command ends here as well, for example "--to"
            // after insert.
            throw UsageError{"unknown option '" + std::string(arg) + "' for " +
                             std::string(args[0])};
        } else if (haveFile) {
            throw UsageError{"more than one FILE given"};
        } else {
            command.file = arg;
            haveFile = true;
        }
    }
    // Convert dereferences to without a test and relies on this check.
    if (command.action == Action::Convert && !command.to) throw UsageError{"convert needs --to"};
    return command;
}

// Reads the whole file, or standard input for "-"; on failure sets error.
std::optional<std::string> ReadInput(const std::string& file, std::string& error) {
    // Standard input is used as it is already open, and for that reason it is not closed below.
    std::FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // The bytes are read straight into the string, which is never filled
    // first. A regular file fits the first size, with room to see its end; a
    // pipe doubles it as it fills.
    struct stat info {};
    // The first size is 65536 bytes plus the length of a regular file. A file of 100 bytes gets
    // room for 65636, so the first read comes up short and the loop ends after one round.
    std::size_t room = 1 << 16;
    if (fstat(fileno(in), &info) == 0 && S_ISREG(info.st_mode)) {
        room += static_cast<std::size_t>(info.st_size);
    }
    std::string data;
    std::size_t used = 0;
    // A read that fills the room may have more behind it, so another round follows; a short one
    // means end of input or an error. A pipe of exactly 65536 bytes fills the first round, and a
    // second round with 131072 reads nothing and ends.
    for (bool full = true; full; room *= 2) {
        // The string's size is used after each round, so growing it keeps the bytes read so far.
        // Returning used cuts the string to what was really read, and the unfilled rest is never
        // exposed.
        data.resize_and_overwrite(room, [&](char* bytes, std::size_t size) {
            used += std::fread(bytes + used, 1, size - used, in);
            full = used == size;
            return used;
        });
    }
    const bool failed = std::ferror(in);
    // Saved before fclose, which may set errno itself.
    const int readErrno = errno;
    if (in != stdin) std::fclose(in);
    if (failed) {
        error = std::strerror(readErrno);
        return std::nullopt;
    }
    return data;
}

// The output of a command, and what it could not carry over.
struct Output {
    std::string bytes;
    LostCharacters lost;
    bool utf8 = false; // lost characters are U+FFFD rather than the geta mark
};

// Any code but Jis and Euc comes out as CodeSjis, so callers sort out the Unicode codes first.
int LegacyCode(Code code) {
    return code == Code::Jis ? CodeJisNew : code == Code::Euc ? CodeEuc : CodeSjis;
}

// Only the conversions to Shift_JIS lose characters, and fill in lost.
std::string LegacyToLegacy(int from, int to, std::string_view text, LostCharacters& lost) {
    // Equal codes give a plain copy: the text is not checked, and lost stays as it was.
    if (from == to) return std::string(text);
    switch (from) {
    case CodeJisNew: return to == CodeEuc ? JisToEuc(text) : JisToSjis(text, lost);
    case CodeEuc: return to == CodeJisNew ? EucToJis(text) : EucToSjis(text, lost);
    default: return to == CodeJisNew ? SjisToJis(text) : SjisToEuc(text);
    }
}

// A legacy text to UTF-8; from is a DetectCode identifier, and what is not
// JIS or EUC-JP is read as Shift_JIS, as the add-on would insert it.
std::string LegacyToUtf8(int from, std::string_view text, LostCharacters& lost) {
    switch (from) {
    case CodeJisNew:
    case CodeJisOld: return JisToUtf8(text, lost);
    case CodeEuc: return EucToUtf8(text, lost);
    default: return SjisToUtf8(text, lost);
    }
}

// Unicode to the target, after a byte order mark of the form is dropped.
// JIS and EUC-JP go through Shift_JIS, keeping to what JIS X 0208 holds.
Output FromUnicode(UnicodeForm form, Code to, std::string_view text) {
    // None of these marks contains a zero byte, so building the view from a plain literal gets its
    // full length: three bytes for UTF-8, two for UTF-16.
    const std::string_view bom = form == UnicodeForm::Utf8      ? "\xEF\xBB\xBF"
                                 : form == UnicodeForm::Utf16Le ? "\xFF\xFE"
                                                                : "\xFE\xFF";
    if (text.starts_with(bom)) text.remove_prefix(bom.size());
    Output out;
    if (to == Code::Utf8) {
        out.bytes = UnicodeToUtf8(text, form, out.lost);
        out.utf8 = true;
        return out;
    }
    // The narrower range makes a character outside JIS X 0208 count as lost in this first step,
    // where its position in the input is still known.
    const SjisRange range = to == Code::Sjis ? SjisRange::Cp932 : SjisRange::Jis0208;
    out.bytes = UnicodeToSjis(text, form, out.lost, range);
    if (to != Code::Sjis) {
        LostCharacters none; // Shift_JIS loses nothing on the way to JIS or EUC-JP
        out.bytes = LegacyToLegacy(CodeSjis, LegacyCode(to), out.bytes, none);
    }
    return out;
}

// An empty result covers both legacy text and UTF-32; Convert tells them apart afterwards.
std::optional<UnicodeForm> FormOf(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::Utf8: return UnicodeForm::Utf8;
    case FileEncoding::Utf16Le: return UnicodeForm::Utf16Le;
    case FileEncoding::Utf16Be: return UnicodeForm::Utf16Be;
    default: return std::nullopt;
    }
}

// The legacy codes give an empty result, which sends Convert on to the legacy conversions.
std::optional<UnicodeForm> FormOf(Code code) {
    switch (code) {
    case Code::Utf8: return UnicodeForm::Utf8;
    case Code::Utf16Le: return UnicodeForm::Utf16Le;
    case Code::Utf16Be: return UnicodeForm::Utf16Be;
    default: return std::nullopt;
    }
}

// The order of choices is: a code given with --from, then a Unicode form that was guessed, then
// DetectCode for the legacy rest. With --from no guess is made, so the bytes are read as that code
// whatever they look like.
Output Convert(const Command& command, std::string_view text) {
    const Code to = *command.to;
    if (command.from) {
        if (const auto form = FormOf(*command.from)) return FromUnicode(*form, to, text);
        const int from = LegacyCode(*command.from);
        if (to != Code::Utf8) {
            Output out;
            out.bytes = LegacyToLegacy(from, LegacyCode(to), text, out.lost);
            return out;
        }
        // The third value sets utf8, so that the warning names U+FFFD as the replacement.
        Output out{{}, {}, true};
        out.bytes = LegacyToUtf8(from, text, out.lost);
        return out;
    }
    const EncodingGuess guess = GuessFileEncoding(text);
    if (const auto form = FormOf(guess.encoding)) return FromUnicode(*form, to, text);
    // Only UTF-32 is left at this point: the three forms that FormOf knows have returned, and
    // Legacy goes on below.
    if (guess.encoding != FileEncoding::Legacy) {
        throw UnsupportedText("UTF-32 text is not supported");
    }
    if (to != Code::Utf8) {
        Output out;
        out.bytes = ConvertDetected(text, DetectCode(text), LegacyCode(to), out.lost);
        return out;
    }
    Output out{{}, {}, true};
    out.bytes = LegacyToUtf8(DetectCode(text), text, out.lost);
    return out;
}

// Detection names UTF-32 in either byte order, although Convert refuses it.
const char* DetectedName(std::string_view text) {
    switch (GuessFileEncoding(text).encoding) {
    case FileEncoding::Utf8: return "utf-8";
    case FileEncoding::Utf16Le: return "utf-16le";
    case FileEncoding::Utf16Be: return "utf-16be";
    case FileEncoding::Utf32Le: return "utf-32le";
    case FileEncoding::Utf32Be: return "utf-32be";
    case FileEncoding::Legacy: break;
    }
    // DetectCode is asked only once the guess has settled on legacy text.
    return DetectedCodeName(DetectCode(text));
}

// The choice that --as names for the file, UTF-16 in the file's own order.
std::optional<SourceEncoding> SourceOf(std::optional<Code> as, std::string_view file) {
    // An empty choice is passed on as it is: InsertText receives it directly, while Preview fills
    // it in.
    if (!as) return std::nullopt;
    switch (*as) {
    case Code::Jis: return SourceEncoding::Jis;
    case Code::Euc: return SourceEncoding::EucJp;
    case Code::Utf8: return SourceEncoding::Utf8;
    case Code::Utf16: return Utf16ChoiceFor(file);
    // Of the codes that --as accepts, only Sjis reaches this line.
    default: return SourceEncoding::ShiftJis;
    }
}

// What the code selection dialog previews for the file: the choice given,
// else the one it proposes, else EUC-JP, which it inserts from when nothing
// is chosen. Says on standard error how many characters the whole file
// loses for that choice.
std::string Preview(const Command& command, std::string_view file) {
    std::optional<SourceEncoding> choice = SourceOf(command.as, file);
    if (!choice) choice = ProposedEncoding(file).value_or(SourceEncoding::EucJp);
    // The choice and this count use the whole file, so the warning can report losses that the
    // previewed lines do not show. It is printed here because Preview returns only text and leaves
    // the Output's lost record empty.
    if (const std::size_t lost = LostCount(file, *choice)) {
        std::fprintf(stderr,
                     "jconv: warning: %zu character%s of the whole file could not be converted "
                     "and would become the geta mark\n",
                     lost, lost == 1 ? "" : "s");
    }
    const std::string_view head = file.substr(0, PreviewHeadBytes);
    // The second argument says whether the head is the entire file. With a limit of 65536 bytes, a
    // file of exactly that size passes true and one of 65537 passes false, its last line perhaps
    // cut. headLines must be set, which main checks before calling.
    return PreviewText(head, head.size() == file.size(), *choice, *command.headLines);
}

// One line for all the lost characters of a run.
void WarnOfLost(const Output& out) {
    const LostCharacters& lost = out.lost;
    if (lost.count == 0) return;
    char what[32] = "a malformed sequence";
    if (!lost.firstMalformed) {
        // Four digits at least, so U+E9 shows as U+00E9; the longest code point, U+10FFFF, fits
        // the buffer easily.
        std::snprintf(what, sizeof what, "U+%04X", static_cast<unsigned>(lost.firstCodePoint));
    }
    std::fprintf(stderr,
                 "jconv: warning: %zu character%s could not be converted and became %s; the "
                 "first at line %zu, column %zu: %s\n",
                 lost.count, lost.count == 1 ? "" : "s", out.utf8 ? "U+FFFD" : "the geta mark",
                 lost.firstLine, lost.firstColumn, what);
}

// One write for the whole output where the system takes it.
bool WriteOutput(std::string_view bytes) {
    // A write may take only part of the bytes, as a pipe can, so the rest is offered again. Empty
    // output succeeds without a call.
    while (!bytes.empty()) {
        const ssize_t wrote = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        // A result of zero counts as failure too; otherwise the loop could repeat forever without
        // progress.
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The views point into argv, which lasts as long as the program, so no argument is copied.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    Command command;
    try {
        command = ParseCommand(args);
    } catch (const UsageError& e) {
        // A string_view does not promise a closing zero, so the length is passed along with the
        // pointer.
        std::fprintf(stderr, "jconv: %s\n%.*s", e.reason.c_str(), static_cast<int>(Usage.size()),
                     Usage.data());
        return 2;
    }
    if (command.action == Action::Help) {
        return WriteOutput(Usage) ? 0 : 1;
    }
    if (command.action == Action::Version) {
        // The literals join at compile time, so JCONV_VERSION has to be defined as a quoted
        // string.
        return WriteOutput("jconv " JCONV_VERSION "\n") ? 0 : 1;
    }

    std::string error;
    std::optional<std::string> data = ReadInput(command.file, error);
    if (!data) {
        std::fprintf(stderr, "jconv: cannot open %s: %s\n", command.file.c_str(), error.c_str());
        return 1;
    }

    // Stays outside the try block because the warning and the write below use it.
    Output output;
    try {
        switch (command.action) {
        case Action::Detect: output.bytes = std::string(DetectedName(*data)) + "\n"; break;
        case Action::Convert: output = Convert(command, *data); break;
        default: {
            if (command.headLines) {
                output.bytes = Preview(command, *data);
                break;
            }
            // Worked out before the next line moves the data away, since for utf-16 it looks at
            // the file's bytes.
            const std::optional<SourceEncoding> choice = SourceOf(command.as, *data);
            HostText host = InsertText(std::move(*data), choice);
            if (host.notText) {
                std::fprintf(stderr,
                             "jconv: warning: %s does not look like text; only what comes before "
                             "its first zero byte goes in\n",
                             command.file.c_str());
            }
            output.bytes = std::move(host.text);
            // utf8 stays false here, so the warning speaks of the geta mark, in line with the
            // Shift_JIS output.
            output.lost = host.lost;
            break;
        }
        }
    } catch (const UnsupportedText& e) {
        std::fprintf(stderr, "jconv: %s: %s\n", command.file.c_str(), e.what());
        return 1;
    }
    // Lost characters are only warned of: the output is still written, and the exit code can still
    // be 0.
    WarnOfLost(output);
    if (!WriteOutput(output.bytes)) {
        std::fprintf(stderr, "jconv: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
