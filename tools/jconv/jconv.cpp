// jconv: shows what the add-on would do to a file, on the command line.
#include "insert_text.h"
#include "jconvert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view Usage =
    "usage: jconv detect [FILE]\n"
    "       jconv convert --to jis|euc|sjis [FILE]\n"
    "       jconv convert --from jis|euc|sjis --to jis|euc|sjis [FILE]\n"
    "       jconv insert [--as sjis|jis|euc] FILE\n"
    "       jconv --version\n"
    "\n"
    "detect   prints the detected code: ascii, binary, jis, jis-old, euc, sjis\n"
    "         or euc-or-sjis\n"
    "convert  --to converts from the detected code (other texts pass unchanged);\n"
    "         with --from, converts from the code given\n"
    "insert   writes the bytes the add-on hands to the editor for FILE: lines\n"
    "         ended with CR LF, then Shift_JIS from the detected code, or from\n"
    "         the code given with --as\n"
    "\n"
    "FILE absent or - reads standard input. Output goes to standard output.\n";

const char* CodeName(int code) {
    switch (code) {
    case CodeAscii: return "ascii";
    case CodeBinary: return "binary";
    case CodeJisNew: return "jis";
    case CodeJisOld: return "jis-old";
    case CodeEuc: return "euc";
    case CodeSjis: return "sjis";
    case CodeEucOrSjis: return "euc-or-sjis";
    }
    return "?";
}

std::optional<int> CodeFromName(std::string_view name) {
    if (name == "jis") return CodeJisNew;
    if (name == "euc") return CodeEuc;
    if (name == "sjis") return CodeSjis;
    return std::nullopt;
}

SourceEncoding SourceFromCode(int code) {
    if (code == CodeJisNew) return SourceEncoding::Jis;
    if (code == CodeEuc) return SourceEncoding::EucJp;
    return SourceEncoding::ShiftJis;
}

enum class Action { Help, Version, Detect, Convert, Insert };

struct Command {
    Action action = Action::Help;
    std::optional<int> from, to;
    std::optional<SourceEncoding> as;
    std::string file = "-";
};

struct UsageError {
    std::string reason;
};

// Reads "--name CODE" into option; i is at the option and moves past its value.
void ReadCodeOption(const std::vector<std::string_view>& args, std::size_t& i,
                    std::optional<int>& option) {
    const std::string_view name = args[i];
    if (option) throw UsageError{std::string(name) + " given twice"};
    if (++i == args.size()) throw UsageError{std::string(name) + " needs a code"};
    option = CodeFromName(args[i]);
    if (!option)
        throw UsageError{"unknown code '" + std::string(args[i]) + "' for " + std::string(name)};
}

Command ParseCommand(const std::vector<std::string_view>& args) {
    Command command;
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
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.starts_with("-");
        if (isOption && arg == "--") {
            optionsEnded = true;
        } else if (isOption && command.action == Action::Convert && arg == "--to") {
            ReadCodeOption(args, i, command.to);
        } else if (isOption && command.action == Action::Convert && arg == "--from") {
            ReadCodeOption(args, i, command.from);
        } else if (isOption && command.action == Action::Insert && arg == "--as") {
            std::optional<int> code;
            ReadCodeOption(args, i, code);
            command.as = SourceFromCode(*code);
        } else if (isOption) {
            throw UsageError{"unknown option '" + std::string(arg) + "' for " +
                             std::string(args[0])};
        } else if (haveFile) {
            throw UsageError{"more than one FILE given"};
        } else {
            command.file = arg;
            haveFile = true;
        }
    }
    if (command.action == Action::Convert && !command.to) throw UsageError{"convert needs --to"};
    return command;
}

// Reads the whole file, or standard input for "-"; on failure sets error.
std::optional<std::string> ReadInput(const std::string& file, std::string& error) {
    std::FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // The bytes are read straight into the string, which is never filled
    // first. A regular file fits the first size, with room to see its end; a
    // pipe doubles it as it fills.
    struct stat info {};
    std::size_t room = 1 << 16;
    if (fstat(fileno(in), &info) == 0 && S_ISREG(info.st_mode)) {
        room += static_cast<std::size_t>(info.st_size);
    }
    std::string data;
    std::size_t used = 0;
    for (bool full = true; full; room *= 2) {
        data.resize_and_overwrite(room, [&](char* bytes, std::size_t size) {
            used += std::fread(bytes + used, 1, size - used, in);
            full = used == size;
            return used;
        });
    }
    const bool failed = std::ferror(in);
    const int readErrno = errno;
    if (in != stdin) std::fclose(in);
    if (failed) {
        error = std::strerror(readErrno);
        return std::nullopt;
    }
    return data;
}

std::string Convert(const Command& command, std::string_view text) {
    if (!command.from) return ConvertCode(text, *command.to);
    if (*command.from == *command.to) return std::string(text);
    switch (*command.from) {
    case CodeJisNew: return *command.to == CodeEuc ? JisToEuc(text) : JisToSjis(text);
    case CodeEuc: return *command.to == CodeJisNew ? EucToJis(text) : EucToSjis(text);
    default: return *command.to == CodeJisNew ? SjisToJis(text) : SjisToEuc(text);
    }
}

// One write for the whole output where the system takes it.
bool WriteOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    Command command;
    try {
        command = ParseCommand(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "jconv: %s\n%.*s", e.reason.c_str(), static_cast<int>(Usage.size()),
                     Usage.data());
        return 2;
    }
    if (command.action == Action::Help) {
        return WriteOutput(Usage) ? 0 : 1;
    }
    if (command.action == Action::Version) {
        return WriteOutput("jconv " JCONV_VERSION "\n") ? 0 : 1;
    }

    std::string error;
    std::optional<std::string> data = ReadInput(command.file, error);
    if (!data) {
        std::fprintf(stderr, "jconv: cannot open %s: %s\n", command.file.c_str(), error.c_str());
        return 1;
    }

    std::string output;
    switch (command.action) {
    case Action::Detect: output = std::string(CodeName(DetectCode(*data))) + "\n"; break;
    case Action::Convert: output = Convert(command, *data); break;
    default: output = InsertText(std::move(*data), command.as); break;
    }
    if (!WriteOutput(output)) {
        std::fprintf(stderr, "jconv: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
