// Fuzz target: the start-up's parsing on any bytes, taken as a command line
// (split into parameters, then the "/w=" switch read from them) and as the
// program's path (its base name). Checked for memory errors and for the
// properties below.
#include "app/startup_logic.h"
#include "win32/command_line.h"
#include "win32/paths.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

void AsciiLower(std::string& bytes) {
    for (char& c : bytes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void AsciiUpper(std::string& bytes) {
    for (char& c : bytes) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::uint64_t Switch(const std::vector<std::string>& params) {
    return SwitchNumber(params, "/w=", AsciiLower);
}

void CheckSplit(std::string_view commandLine, const std::vector<std::string>& params) {
    // The command line is a C string: nothing after a zero byte counts.
    const std::string_view text = commandLine.substr(0, commandLine.find('\0'));
    std::string quoted;
    std::vector<std::string> nonEmpty;
    for (const std::string& param : params) {
        Require(param.find('"') == std::string::npos, "quotes are removed");
        Require(param.find('\0') == std::string::npos, "a parameter holds no zero byte");
        if (param.empty()) continue;
        nonEmpty.push_back(param);
        quoted += " \"" + param + "\"";
    }
    // Quoting each parameter gives it back (an empty one gives nothing).
    Require(SplitCommandLine(quoted) == nonEmpty, "quoted parameters split back to themselves");

    if (text.find('"') != std::string_view::npos) return;
    // Without quotes, parameters are the runs of bytes above 0x20.
    std::vector<std::string> runs;
    std::string run;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > ' ') {
            run += c;
        } else if (!run.empty()) {
            runs.push_back(std::move(run));
            run.clear();
        }
    }
    if (!run.empty()) runs.push_back(std::move(run));
    Require(params == runs, "without quotes, blanks and control bytes separate");
}

void CheckSwitch(const std::vector<std::string>& params) {
    const std::uint64_t number = Switch(params);
    Require(number <= 9999999999u, "at most ten digits");

    std::vector<std::string> upper = params;
    for (std::string& param : upper) AsciiUpper(param);
    Require(Switch(upper) == number, "the prefix matches in any case");

    if (params.empty()) return;
    std::vector<std::string> withOther = params;
    withOther.insert(withOther.begin() + 1, "x/w=1");
    Require(Switch(withOther) == number, "a parameter that does not match changes nothing");
    std::vector<std::string> withLater = params;
    withLater.push_back("/w=1");
    if (number != 0) Require(Switch(withLater) == number, "the first match decides");
}

void CheckBaseName(std::string_view path) {
    const std::string name = ExeBaseName(path);
    Require(ExeBaseName("C:\\folder\\" + std::string(path)) == name &&
                ExeBaseName("D:" + std::string(path)) == name,
            "a drive or folder before the path changes nothing");
    // "X" and the double-byte 0x95 0x5C (whose second byte is "\") are both
    // one character of a name; neither separates.
    const std::string afterX = ExeBaseName("C:\\X" + std::string(path));
    const std::string afterKanji = ExeBaseName("C:\\\x95\x5C" + std::string(path));
    Require(afterKanji == (afterX == "X" + name ? "\x95\x5C" + name : afterX),
            "a second byte 0x5C is no separator");
    // With an extension appended, the whole file name remains: the end of
    // the path. Of it, the name keeps every byte up to its last extension.
    const std::string file = ExeBaseName(std::string(path) + ".exe");
    Require(path.ends_with(file), "the file name is the end of the path");
    Require(std::string_view(file).starts_with(name), "the name is the file name's start");
    const std::string_view extension = std::string_view(file).substr(name.size());
    Require(extension.empty() ||
                (extension[0] == '.' && extension.find('.', 1) == std::string_view::npos),
            "only the last extension goes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> params = SplitCommandLine(bytes);
    CheckSplit(bytes, params);
    CheckSwitch(params);
    CheckBaseName(bytes);
    return 0;
}
