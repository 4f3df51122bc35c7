// The file step: a file's bytes to the text that the insert commands hand over.
#include "filetext.h"

#include "bytes.h"

#include <algorithm>

using jconvert_internal::ByteWriter;

std::string TextFromFileBytes(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    // A lone CR or LF grows to CR LF, and an unended last line gains one.
    ByteWriter out(2 * std::uint64_t{bytes.size()} + 2);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        out.Put(bytes.substr(pos, end - pos));
        out.Put(std::string_view("\r\n"));
        // CR LF is one break, and so is a CR or an LF on its own.
        pos = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return out.Finish();
}
