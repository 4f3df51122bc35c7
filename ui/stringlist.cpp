/*
 * Opens a text file, reads its bytes in pieces, lets TextFromFileBytes turn them into text and
 * cuts that into lines. Fail turns a failed open or read into an exception that names the file.
 */
#include "ui/stringlist.h"

#include "jconvert/filetext.h"
#include "ui/window.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace {

struct FileCloser {
    void operator()(HANDLE file) const {
        // CreateFileA reports failure with this value and not with null, so unique_ptr, which
        // skips only null, would pass it on.
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};
using UniqueFile = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileCloser>;

[[noreturn]] void Fail(const char* format, const std::string& fileName) {
    std::string message(format);
    // The format must contain %s: without it find gives npos and replace throws out_of_range.
    message.replace(message.find("%s"), 2, fileName);
    throw std::runtime_error(message);
}

std::string ReadAll(HANDLE file, const std::string& fileName) {
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    // A read that succeeds with no bytes marks the end of the file.
    do {
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr))
            Fail("ファイル %s は読めません", fileName);
        bytes.append(chunk, got);
    } while (got > 0);
    return bytes;
}

} // namespace

void TStringList::LoadFromFile(const std::string& fileName) {
    const UniqueFile file{CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.get() == INVALID_HANDLE_VALUE) Fail("ファイル %s は開けません", fileName);
    const std::string text = TextFromFileBytes(ReadAll(file.get(), fileName));
    Strings.clear();
    // The file step has put CR LF after every line, the last one included.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        Strings.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

std::string TStringList::Text() const {
    std::string text;
    for (const auto& line : Strings) text.append(line).append("\r\n");
    return text;
}
