// The file step: a file's bytes to the text that the insert commands hand over.
#include "jconvert/filetext.h"

#include "jconvert/blocks.h"
#include "jconvert/bytes.h"
#include "jconvert/reference.h"

using jconvert_internal::ByteAt;
using jconvert_internal::ByteWriter;
using jconvert_internal::FileTextBlocks;
using jconvert_internal::RunSteps;
using jconvert_internal::WriteOutput;

namespace {

// Every line break (CR LF, a lone CR or a lone LF) is written as CR LF, and
// an unended last line gains one.
template <bool Fast> std::string FileText(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    return WriteOutput(2 * std::uint64_t{bytes.size()} + 2, [bytes](ByteWriter& out) {
        RunSteps<Fast, 2>(bytes, out, FileTextBlocks, [bytes](ByteWriter& out, std::size_t& pos) {
            const char c = bytes[pos];
            if (c == '\r' || c == '\n') {
                out.Put(std::string_view("\r\n"));
                pos += c == '\r' && ByteAt(bytes, pos + 1) == '\n' ? 2 : 1;
            } else {
                out.Put(static_cast<std::uint8_t>(c));
                ++pos;
            }
        });
        if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') {
            out.Put(std::string_view("\r\n"));
        }
    });
}

} // namespace

std::string TextFromFileBytes(std::string_view bytes) {
    return FileText<true>(bytes);
}

std::string jconvert_reference::TextFromFileBytes(std::string_view bytes) {
    return FileText<false>(bytes);
}
