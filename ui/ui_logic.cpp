/*
 * Turns text between the forms layer and Windows: ini values to integers, messages to box text,
 * filters to a NUL-separated list, and the open dialog's NUL-separated answer back to full paths.
 */
#include "ui/ui_logic.h"

#include "win32/paths.h"

#include <charconv>
#include <cstdint>

int IniValueToInteger(std::string_view value, int def) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!value.empty() && blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    // from_chars takes a minus but no plus, so one plus is dropped here. In "+-5" it stays, and
    // the parse fails to def.
    if (value.size() > 1 && value[0] == '+' && value[1] != '-') value.remove_prefix(1);
    std::int32_t result = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, result);
    if (value.empty() || error != std::errc() || stop != end) return def;
    return result;
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

std::string DialogFilter(const std::vector<FileFilter>& filters) {
    std::string list;
    for (const FileFilter& filter : filters) {
        list += filter.name;
        list += '\0';
        list += filter.pattern;
        list += '\0';
    }
    // One filter "Text", "*.txt" ends as "Text\0*.txt\0\0"; no filters give a single NUL.
    list += '\0';
    return list;
}

std::vector<std::string> ChosenFiles(std::string_view answer) {
    std::vector<std::string_view> parts;
    while (!answer.empty() && answer.front() != '\0') {
        const std::size_t end = answer.find('\0');
        parts.push_back(answer.substr(0, end));
        answer.remove_prefix(end == std::string_view::npos ? answer.size() : end + 1);
    }
    // A lone part is already a full path; an empty answer gives no files.
    if (parts.size() < 2) return {parts.begin(), parts.end()};
    const std::string folder(parts.front());
    // A root such as "C:\" brings its own backslash, so adding another would double it.
    const std::string separator = EndsWithSeparator(folder) ? "" : "\\";
    std::vector<std::string> files;
    for (std::size_t i = 1; i < parts.size(); ++i)
        files.push_back(folder + separator + std::string(parts[i]));
    return files;
}
