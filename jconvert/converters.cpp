// Text converters between JIS, EUC-JP and Shift_JIS, and ConvertCode.
#include "bytes.h"
#include "jconvert.h"

#include <algorithm>

using jconvert_internal::ByteAt;
using jconvert_internal::ByteWriter;
using jconvert_internal::InRange;

namespace {

constexpr std::uint8_t Esc = 0x1B;
constexpr std::string_view EnterDoubleByte = "\x1B$B";
constexpr std::string_view LeaveDoubleByte = "\x1B(J";

enum class JisMode { SingleByte, DoubleByte };

bool IsHalfWidthKana(std::uint8_t b) {
    return InRange(b, 0xA1, 0xDF);
}

// End of the run of bytes below 0x80 that starts at pos.
std::size_t SevenBitRunEnd(std::string_view text, std::size_t pos) {
    while (pos < text.size() && ByteAt(text, pos) < 0x80) ++pos;
    return pos;
}

// Consumes the escape sequence at pos (ESC, selector, final byte) and
// returns the mode it selects; the final byte is not examined.
//
// A text that ends inside an escape sequence (ESC, or ESC and one byte) has
// its fragment dropped and the mode left as it was: it is a cut-off control
// sequence, not text, and a complete sequence at the end appends nothing
// either. With no text after it, the mode would change nothing anyway.
JisMode ReadEscape(std::string_view text, std::size_t& pos, JisMode mode) {
    if (text.size() - pos < 3) {
        pos = text.size();
        return mode;
    }
    const std::uint8_t selector = ByteAt(text, pos + 1);
    pos += 3;
    if (selector == '$') return JisMode::DoubleByte;
    if (selector == '(') return JisMode::SingleByte;
    return mode;
}

// Both JIS readers: the escape sequences set the mode, and readDoubleByte
// converts the unit at pos in double-byte mode and moves pos past it.
// Single-byte text up to the next ESC is copied as it stands.
//
// The byte after an escape sequence is tested for ESC like any other, so
// sequences back to back (ESC ( B ESC $ B, or ESC $ B ESC ( B around an empty
// double-byte run) are all read as escapes. Taking the second ESC for a text
// byte would put the raw sequence into the output and could leave the rest
// of the text in the wrong mode.
template <typename ReadDoubleByte>
std::string ReadJis(std::string_view text, std::uint64_t worstCase, ReadDoubleByte readDoubleByte) {
    ByteWriter out(worstCase);
    JisMode mode = JisMode::SingleByte;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (ByteAt(text, pos) == Esc) {
            mode = ReadEscape(text, pos, mode);
        } else if (mode == JisMode::SingleByte) {
            const std::size_t end = std::min(text.find(static_cast<char>(Esc), pos), text.size());
            out.Put(text.substr(pos, end - pos));
            pos = end;
        } else {
            readDoubleByte(out, pos);
        }
    }
    return out.Finish();
}

// Both JIS writers: 7-bit bytes are written in single-byte mode, and
// writeDoubleByte converts the unit at pos (a byte from 0x80 up) in
// double-byte mode and moves pos past it. The text may end in double-byte
// mode: nothing is appended at the end.
template <typename WriteDoubleByte>
std::string WriteJis(std::string_view text, std::uint64_t worstCase,
                     WriteDoubleByte writeDoubleByte) {
    ByteWriter out(worstCase);
    JisMode mode = JisMode::SingleByte;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (ByteAt(text, pos) < 0x80) {
            if (mode == JisMode::DoubleByte) out.Put(LeaveDoubleByte);
            mode = JisMode::SingleByte;
            const std::size_t end = SevenBitRunEnd(text, pos);
            out.Put(text.substr(pos, end - pos));
            pos = end;
        } else {
            if (mode == JisMode::SingleByte) out.Put(EnterDoubleByte);
            mode = JisMode::DoubleByte;
            writeDoubleByte(out, pos);
        }
    }
    return out.Finish();
}

} // namespace

// Worst-case growth, from which each output is sized once (n input bytes):
//   JIS readers: a byte gives at most one byte, except that a lone last
//     byte in double-byte mode gives a pair: n + 1 for JisToSjis.
//   EucToSjis: the same, a lone last lead byte gives a pair: n + 1.
//   SjisToEuc: a katakana byte gives two bytes: 2n.
//   JIS writers: the worst text alternates one double-byte unit and one
//     7-bit byte, each opened by its escape sequence: 3 + 2 and 3 + 1
//     bytes. The unit takes 2 bytes in EUC-JP (3n, plus 2 for a lone lead
//     byte at the end) and only 1 for a Shift_JIS katakana ((9n + 1) / 2).

std::string JisToEuc(std::string_view text) {
    return ReadJis(text, text.size(), [text](ByteWriter& out, std::size_t& pos) {
        const std::uint8_t b = ByteAt(text, pos++);
        // Control codes, space and high bytes pass unchanged, one at a time.
        out.Put(InRange(b, 0x21, 0x7E) ? static_cast<std::uint8_t>(b | 0x80) : b);
    });
}

std::string JisToSjis(std::string_view text) {
    const std::uint64_t worstCase = std::uint64_t{text.size()} + 1;
    return ReadJis(text, worstCase, [text](ByteWriter& out, std::size_t& pos) {
        // Any two bytes make a pair here, line breaks included.
        out.Put(JisPairToSjis(ByteAt(text, pos), ByteAt(text, pos + 1)));
        pos += 2;
    });
}

std::string EucToJis(std::string_view text) {
    const std::uint64_t worstCase = 3 * std::uint64_t{text.size()} + 2;
    return WriteJis(text, worstCase, [text](ByteWriter& out, std::size_t& pos) {
        if (ByteAt(text, pos) == 0x8E) {
            out.Put(EucKanaToJis(text, pos));
            return;
        }
        out.Put(ByteAt(text, pos) & 0x7F);
        out.Put(ByteAt(text, pos + 1) & 0x7F);
        pos += 2;
    });
}

std::string SjisToJis(std::string_view text) {
    const std::uint64_t worstCase = (9 * std::uint64_t{text.size()} + 1) / 2;
    return WriteJis(text, worstCase, [text](ByteWriter& out, std::size_t& pos) {
        if (IsHalfWidthKana(ByteAt(text, pos))) {
            out.Put(SjisKanaToJis(text, pos));
            return;
        }
        out.Put(SjisPairToJis(ByteAt(text, pos), ByteAt(text, pos + 1)));
        pos += 2;
    });
}

std::string EucToSjis(std::string_view text) {
    ByteWriter out(std::uint64_t{text.size()} + 1);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::uint8_t b = ByteAt(text, pos);
        if (b < 0x80) {
            const std::size_t end = SevenBitRunEnd(text, pos);
            out.Put(text.substr(pos, end - pos));
            pos = end;
        } else if (b == 0x80 || b == 0xFF) {
            out.Put(b);
            ++pos;
        } else if (b == 0x8E) {
            // The half-width katakana stays half-width.
            out.Put(ByteAt(text, pos + 1));
            pos += 2;
        } else {
            out.Put(JisPairToSjis(b & 0x7F, ByteAt(text, pos + 1) & 0x7F));
            pos += 2;
        }
    }
    return out.Finish();
}

std::string SjisToEuc(std::string_view text) {
    ByteWriter out(2 * std::uint64_t{text.size()});
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::uint8_t b = ByteAt(text, pos);
        if (b < 0x80) {
            const std::size_t end = SevenBitRunEnd(text, pos);
            out.Put(text.substr(pos, end - pos));
            pos = end;
        } else if (IsHalfWidthKana(b)) {
            // Half-width here too, and a sound mark stays a byte of its own.
            out.Put(0x8E);
            out.Put(b);
            ++pos;
        } else {
            const BytePair jis = SjisPairToJis(b, ByteAt(text, pos + 1));
            out.Put(jis[0] | 0x80);
            out.Put(jis[1] | 0x80);
            pos += 2;
        }
    }
    return out.Finish();
}

std::string ConvertCode(std::string_view text, int target) {
    // Both kinds of JIS go through the same readers, and JIS is never
    // rewritten into JIS, so a text with ESC $ @ keeps it.
    switch (DetectCode(text)) {
    case CodeJisNew:
    case CodeJisOld:
        if (target == CodeEuc) return JisToEuc(text);
        if (target == CodeSjis) return JisToSjis(text);
        break;
    case CodeEuc:
        if (target == CodeJisNew) return EucToJis(text);
        if (target == CodeSjis) return EucToSjis(text);
        break;
    case CodeSjis:
        if (target == CodeJisNew) return SjisToJis(text);
        if (target == CodeEuc) return SjisToEuc(text);
        break;
    default: break;
    }
    return std::string(text);
}
