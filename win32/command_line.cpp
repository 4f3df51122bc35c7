#include "win32/command_line.h"

namespace {

// The byte at i, or 0 past the end, as a C string reads.
unsigned char ByteAt(std::string_view s, std::size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> params;
    std::size_t i = 0;
    for (;;) {
        // Blanks, and empty quotes before a parameter, lead to nothing.
        for (;;) {
            while (ByteAt(commandLine, i) != 0 && ByteAt(commandLine, i) <= ' ') ++i;
            if (ByteAt(commandLine, i) != '"' || ByteAt(commandLine, i + 1) != '"') break;
            i += 2;
        }
        if (ByteAt(commandLine, i) == 0) return params;
        std::string param;
        while (ByteAt(commandLine, i) > ' ') {
            if (ByteAt(commandLine, i) != '"') {
                param += commandLine[i++];
                continue;
            }
            ++i;
            while (ByteAt(commandLine, i) != 0 && ByteAt(commandLine, i) != '"') {
                param += commandLine[i++];
            }
            if (ByteAt(commandLine, i) == '"') ++i;
        }
        params.push_back(std::move(param));
    }
}
