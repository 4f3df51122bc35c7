#include "app/startup_logic.h"

#include "jconvert/lead_byte.h"
#include "warning_request.h"

namespace {

// The byte at i, or 0 past the end, as the toolkit reads a C string.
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

std::uint64_t SwitchNumber(const std::vector<std::string>& params, std::string_view prefix,
                           LowerCaseFn lowerCase) {
    std::string lowerPrefix(prefix);
    lowerCase(lowerPrefix);
    for (std::size_t p = 1; p < params.size(); ++p) {
        const std::string& param = params[p];
        if (param.size() <= prefix.size()) continue;
        std::string lowerParam = param;
        lowerCase(lowerParam);
        if (!lowerParam.starts_with(lowerPrefix)) continue;

        // The first match decides, even when it holds no digit.
        std::uint64_t value = 0;
        bool anyDigit = false;
        for (char c : std::string_view(param).substr(prefix.size(), SwitchDigitLimit)) {
            if (c < '0' || c > '9') continue;
            value = value * 10 + (c - '0');
            anyDigit = true;
        }
        return anyDigit ? value : 0;
    }
    return 0;
}

std::string ExeBaseName(std::string_view path) {
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = ByteAt(path, i);
        if (IsSjisLeadByte(c) && i + 1 < path.size()) {
            ++i; // the second byte may be 0x5C, which is then no "\"
        } else if (c == '\\' || c == ':') {
            nameStart = i + 1;
        }
    }
    std::string_view name = path.substr(nameStart);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string WarningText() {
    return std::string(WarningRequestSjis) + "\r\n\r\n\r\n[Quenhal]\r\n2026\r\nQuenhal developers";
}
