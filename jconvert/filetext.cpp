// The file step: a file's bytes to the text that the insert commands hand over.
#include "filetext.h"

#include "blocks.h"
#include "bytes.h"
#include "reference.h"

#include <algorithm>

using jconvert_internal::BlockSize;
using jconvert_internal::ByteAt;
using jconvert_internal::ByteWriter;
using jconvert_internal::FileTextBlocks;
using jconvert_internal::RunLimit;

namespace {

// Every line break (CR LF, a lone CR or a lone LF) is written as CR LF, and
// an unended last line gains one. With Fast set, the text goes a block at a
// time; without it, this is the byte-by-byte reference.
template <bool Fast> std::string FileText(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    ByteWriter out(2 * std::uint64_t{bytes.size()} + 2);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if constexpr (Fast) {
            const std::size_t len = std::min(bytes.size() - pos, RunLimit);
            char* dst = out.Room(std::min(2 * len, out.Left()) + BlockSize);
            std::size_t written = 0;
            const std::size_t taken = FileTextBlocks(bytes.data() + pos, len, dst, written);
            out.Advance(written);
            pos += taken;
            if (taken > 0) continue;
        }
        const char c = bytes[pos];
        if (c == '\r' || c == '\n') {
            out.Put(std::string_view("\r\n"));
            pos += c == '\r' && ByteAt(bytes, pos + 1) == '\n' ? 2 : 1;
        } else {
            out.Put(static_cast<std::uint8_t>(c));
            ++pos;
        }
    }
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') {
        out.Put(std::string_view("\r\n"));
    }
    return out.Finish();
}

} // namespace

std::string TextFromFileBytes(std::string_view bytes) {
    return FileText<true>(bytes);
}

std::string jconvert_reference::TextFromFileBytes(std::string_view bytes) {
    return FileText<false>(bytes);
}
