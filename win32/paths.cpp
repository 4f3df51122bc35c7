/*
 * Scans Shift_JIS paths from the front, because only the bytes before it tell whether a byte is a
 * separator or the second half of a character. FileNameStart finds where the name begins, and
 * ExeBaseName and ApplicationTitle cut their results from there.
 */
#include "win32/paths.h"

#include "jconvert/lead_byte.h"

namespace {

// Where the file name starts: after the last "\" or ":".
std::size_t FileNameStart(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (IsSjisLeadByte(c))
            ++i;
        else if (c == '\\' || c == ':')
            start = i + 1;
    }
    return start;
}

} // namespace

bool EndsWithSeparator(std::string_view path) {
    // Holds the verdict on the latest character, so the last one decides; an empty path gives
    // false.
    bool separator = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        separator = path[i] == '\\';
        if (IsSjisLeadByte(static_cast<unsigned char>(path[i]))) ++i;
    }
    return separator;
}

std::string ExeBaseName(std::string_view path) {
    std::string_view name = path.substr(FileNameStart(path));
    // A plain byte search will do, as Shift_JIS second bytes start at 0x40, above the dot.
    // "a.b.exe" gives "a.b".
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string ApplicationTitle(std::string_view exePath) {
    std::string title;
    for (std::size_t i = FileNameStart(exePath); i < exePath.size() && exePath[i] != '.'; ++i) {
        const auto c = static_cast<unsigned char>(exePath[i]);
        const bool first = title.empty();
        // A lead byte with nothing after it falls to the other branch and is copied alone.
        if (IsSjisLeadByte(c) && i + 1 < exePath.size()) {
            auto trail = static_cast<unsigned char>(exePath[++i]);
            // Full-width Latin capitals (0x8260-0x8279) have their small
            // letters 0x21 further on, as CharLowerBuffA would give them.
            if (!first && c == 0x82 && trail >= 0x60 && trail <= 0x79) trail += 0x21;
            title += static_cast<char>(c);
            title += static_cast<char>(trail);
        } else {
            // "MYAPP.EXE" becomes "Myapp".
            title += static_cast<char>(!first && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
    }
    return title;
}
