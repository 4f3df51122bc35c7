/*
 * Reads a file into a string in 64 KB chunks; a failure to open or read throws a runtime_error
 * naming the file, and the handle's owner closes it on either way out.
 */
#include "win32/whole_file.h"

#include "win32/handles.h"

#include <stdexcept>

namespace {

// The format must contain "%s", or replace throws out_of_range instead.
[[noreturn]] void Fail(const char* format, const std::string& fileName) {
    std::string message(format);
    message.replace(message.find("%s"), 2, fileName);
    throw std::runtime_error(message);
}

} // namespace

std::string ReadWholeFile(const std::string& fileName) {
    const UniqueHandle file{CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.get() == INVALID_HANDLE_VALUE) Fail("ファイル %s は開けません", fileName);
    std::string bytes;
    // Room for the whole file at once: growing by doubling would hold up
    // to twice its size.
    LARGE_INTEGER size{};
    // The size only reserves room; if it is unavailable, the loop still reads to the end.
    if (GetFileSizeEx(file.get(), &size) &&
        static_cast<unsigned long long>(size.QuadPart) < bytes.max_size())
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[65536];
    DWORD got = 0;
    // A successful read of zero bytes marks the end, so an empty file stops after one pass.
    do {
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr))
            Fail("ファイル %s は読めません", fileName);
        bytes.append(chunk, got);
    } while (got > 0);
    return bytes;
}
