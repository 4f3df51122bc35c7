// Shift_JIS, EUC-JP and ISO-2022-JP to UTF-8, as the WHATWG Encoding
// Standard's decoders read them. A step reads one character and gives its
// UTF-8 bytes from the table, or nothing for a sequence that is no
// character, which becomes U+FFFD. A byte that cannot continue the sequence
// before it but may start one of its own (a 7-bit byte after a lead byte) is
// read again as such.
//
// From Shift_JIS with Fast set, the loop first hands the text to a bulk path
// that takes 7-bit bytes a block at a time and pairs and half-width katakana
// by table look-ups, stopping at anything else; without it, the loop is the
// byte-by-byte reference.
#include "jconvert/bulk.h"
#include "jconvert/reference.h"
#include "jconvert/tables.h"
#include "jconvert/unicode_steps.h"

#include <bit>
#include <cstring>

using jconvert_internal::ByteAt;
using jconvert_internal::ByteWriter;
using jconvert_internal::CopySevenBitRun;
using jconvert_internal::Cp932DecodeUtf8;
using jconvert_internal::Decoded;
using jconvert_internal::InRange;
using jconvert_internal::Jis0212Decode;
using jconvert_internal::LostTally;
using jconvert_internal::RunSteps;
using jconvert_internal::Utf8CharLength;
using jconvert_internal::Utf8Replacement;
using jconvert_internal::WriteOutput;

namespace {

// A character's UTF-8 bytes as the tables hold them: the first in the lowest
// byte, their count in the top byte; 0 for no character.
using PackedUtf8 = std::uint32_t;

constexpr PackedUtf8 Pack(char32_t cp) {
    if (cp < 0x80) return 1u << 24 | cp;
    if (cp < 0x800) return 2u << 24 | (0x80 | (cp & 0x3F)) << 8 | (0xC0 | cp >> 6);
    return 3u << 24 | (0x80 | (cp & 0x3F)) << 16 | (0x80 | (cp >> 6 & 0x3F)) << 8 |
           (0xE0 | cp >> 12);
}

// Half-width katakana: bytes 0xA1-0xDF are U+FF61-U+FF9F.
constexpr PackedUtf8 Kana(std::uint8_t b) {
    return Pack(0xFF61 + b - 0xA1);
}

// Writes four bytes whatever the length, to keep the path free of branches:
// the output has room for a block beyond what it keeps.
void StorePacked(char* dst, PackedUtf8 v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, &v, 4);
    } else {
        for (int k = 0; k < 4; ++k) dst[k] = static_cast<char>(v >> 8 * k);
    }
}

void PutPacked(ByteWriter& out, PackedUtf8 v) {
    StorePacked(out.Room(4), v);
    out.Advance(v >> 24);
}

struct LegacyRead {
    PackedUtf8 utf8; // 0 for no character
    std::size_t length;
};

bool IsSjisLead(std::uint8_t b) {
    return InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC);
}

bool IsSjisTrail(std::uint8_t b) {
    return InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0xFC);
}

std::size_t SjisPointer(std::uint8_t lead, std::uint8_t trail) {
    return (lead - (lead < 0xA0 ? 0x81u : 0xC1u)) * 188 + trail - (trail < 0x7F ? 0x40u : 0x41u);
}

LegacyRead SjisStep(std::string_view text, std::size_t pos) {
    const std::uint8_t b = ByteAt(text, pos);
    if (b <= 0x80) return {Pack(b), 1};
    if (InRange(b, 0xA1, 0xDF)) return {Kana(b), 1};
    if (!IsSjisLead(b) || pos + 1 >= text.size()) return {0, 1};
    const std::uint8_t trail = ByteAt(text, pos + 1);
    if (IsSjisTrail(trail)) {
        if (const PackedUtf8 v = Cp932DecodeUtf8[SjisPointer(b, trail)]) return {v, 2};
    }
    return {0, trail < 0x80 ? 1u : 2u};
}

LegacyRead EucStep(std::string_view text, std::size_t pos) {
    const std::uint8_t b = ByteAt(text, pos);
    if (b < 0x80) return {Pack(b), 1};
    const bool more = pos + 1 < text.size();
    const std::uint8_t next = ByteAt(text, pos + 1);
    if (b == 0x8E && more && InRange(next, 0xA1, 0xDF)) return {Kana(next), 2};
    if (b == 0x8F && more && InRange(next, 0xA1, 0xFE)) {
        // JIS X 0212: row next, cell third.
        if (pos + 2 >= text.size()) return {0, 2};
        const std::uint8_t third = ByteAt(text, pos + 2);
        if (!InRange(third, 0xA1, 0xFE)) return {0, third < 0x80 ? 2u : 3u};
        const char32_t cp = Jis0212Decode[(next - 0xA1) * 94 + third - 0xA1];
        return {cp != 0 ? Pack(cp) : 0, 3};
    }
    if (InRange(b, 0xA1, 0xFE) && more && InRange(next, 0xA1, 0xFE)) {
        return {Cp932DecodeUtf8[(b - 0xA1) * 94 + next - 0xA1], 2};
    }
    const bool lead = b == 0x8E || b == 0x8F || InRange(b, 0xA1, 0xFE);
    return {0, lead && more && next >= 0x80 ? 2u : 1u};
}

// The bulk path from Shift_JIS: 7-bit runs, then pairs and half-width
// katakana whose characters take three bytes in UTF-8, in turn, until
// neither takes a byte. Writes at most 3 bytes for each byte it takes, and
// a block beyond.
std::size_t SjisToUtf8Bulk(const char* src, std::size_t len, char* dst, std::size_t& writtenOut) {
    // A local count, which the stores through dst cannot alias.
    std::size_t taken = 0;
    std::size_t written = 0;
    for (;;) {
        const std::size_t start = taken;
        const std::size_t run = CopySevenBitRun(src + taken, len - taken, dst + written);
        taken += run;
        written += run;
        while (len - taken >= 2) {
            const auto b = static_cast<std::uint8_t>(src[taken]);
            const auto trail = static_cast<std::uint8_t>(src[taken + 1]);
            // Lead bytes 0x81-0x9F and 0xE0-0xFC, with bit 5 flipped, lie
            // together in 0xA1-0xDC, in the order of their rows.
            const unsigned row = static_cast<std::uint8_t>((b ^ 0x20) - 0xA1);
            const unsigned cell = trail - 0x40u - (trail >= 0x80);
            PackedUtf8 v = 0;
            if (row < 0x3C && cell < 188 && trail != 0x7F) {
                v = Cp932DecodeUtf8[row * 188 + cell];
                // Only three-byte characters, so that where the next one
                // goes does not wait for this look-up; none, or one of two
                // bytes (Greek, Cyrillic, a few signs), is left to the steps.
                if (v >> 24 != 3) break;
                taken += 2;
            } else if (InRange(b, 0xA1, 0xDF)) {
                v = Kana(b);
                taken += 1;
            } else {
                break;
            }
            StorePacked(dst + written, v);
            written += 3;
        }
        if (taken == start) {
            writtenOut = written;
            return taken;
        }
    }
}

// Shift_JIS and EUC-JP, a step at a time; with SjisBulk, after the bulk path
// from Shift_JIS. A byte gives at most the three bytes of U+FFFD or a katakana.
template <bool SjisBulk, typename Step>
std::string DecodeLegacy(std::string_view text, LostCharacters& lost, Step step) {
    LostTally tally;
    std::string result = WriteOutput(3 * std::uint64_t{text.size()}, [&](ByteWriter& out) {
        RunSteps<SjisBulk, 3>(text, out, SjisToUtf8Bulk, [&](ByteWriter& out, std::size_t& pos) {
            const LegacyRead read = step(text, pos);
            if (read.utf8 != 0) {
                PutPacked(out, read.utf8);
            } else {
                tally.Add(out.Length(), Decoded{0, read.length, true});
                out.Put(Utf8Replacement);
            }
            pos += read.length;
        });
    });
    lost = tally.Report(result, Utf8CharLength);
    return result;
}

// ISO-2022-JP's states: the four that read text, and the three within a
// character or an escape sequence.
enum class JisState { Ascii, Roman, Katakana, LeadByte, TrailByte, EscapeStart, Escape };

class JisDecoder {
  public:
    explicit JisDecoder(std::string_view text) : text_(text) {}

    std::string Run(LostCharacters& lost) {
        std::string result = WriteOutput(3 * std::uint64_t{text_.size()} + 3, [&](ByteWriter& out) {
            out_ = &out;
            ReadAll();
        });
        lost = tally_.Report(result, Utf8CharLength);
        return result;
    }

  private:
    void ReadAll() {
        // Reading on at the end of the text lets the states that are within
        // a sequence see where it ends.
        for (;;) {
            const bool end = pos_ >= text_.size();
            const std::uint8_t b = ByteAt(text_, pos_);
            switch (state_) {
            case JisState::EscapeStart: EscapeStart(end, b); break;
            case JisState::Escape: Escape(end, b); break;
            case JisState::TrailByte: TrailByte(end, b); break;
            default:
                if (end) return;
                Text(b);
                break;
            }
        }
    }

    void Error() {
        tally_.Add(out_->Length(), Decoded{0, 1, true});
        out_->Put(Utf8Replacement);
    }

    void Text(std::uint8_t b) {
        ++pos_;
        if (b == 0x1B) {
            state_ = JisState::EscapeStart;
            return;
        }
        wroteSinceEscape_ = true;
        const bool ascii = b < 0x80 && b != 0x0E && b != 0x0F;
        switch (state_) {
        case JisState::Roman:
            // JIS X 0201 Roman: yen sign and overline in place of 5C and 7E.
            if (b == 0x5C) return PutPacked(*out_, Pack(0xA5));
            if (b == 0x7E) return PutPacked(*out_, Pack(0x203E));
            [[fallthrough]];
        case JisState::Ascii:
            if (ascii) return out_->Put(b);
            break;
        case JisState::Katakana:
            if (InRange(b, 0x21, 0x5F)) return PutPacked(*out_, Pack(0xFF61 - 0x21 + b));
            break;
        default:
            if (InRange(b, 0x21, 0x7E)) {
                lead_ = b;
                state_ = JisState::TrailByte;
                return;
            }
            break;
        }
        Error();
    }

    void TrailByte(bool end, std::uint8_t b) {
        if (end) {
            state_ = JisState::LeadByte;
            return Error();
        }
        ++pos_;
        if (b == 0x1B) {
            state_ = JisState::EscapeStart;
            return Error();
        }
        state_ = JisState::LeadByte;
        if (InRange(b, 0x21, 0x7E)) {
            if (const PackedUtf8 v = Cp932DecodeUtf8[(lead_ - 0x21) * 94 + b - 0x21]) {
                return PutPacked(*out_, v);
            }
        }
        Error();
    }

    void EscapeStart(bool end, std::uint8_t b) {
        if (!end && (b == '$' || b == '(')) {
            lead_ = b;
            state_ = JisState::Escape;
            ++pos_;
            return;
        }
        // The byte is read again in the mode that was current.
        wroteSinceEscape_ = true;
        state_ = textState_;
        Error();
    }

    void Escape(bool end, std::uint8_t b) {
        JisState chosen = JisState::Escape;
        if (!end && lead_ == '(' && b == 'B') chosen = JisState::Ascii;
        if (!end && lead_ == '(' && b == 'J') chosen = JisState::Roman;
        if (!end && lead_ == '(' && b == 'I') chosen = JisState::Katakana;
        if (!end && lead_ == '$' && (b == '@' || b == 'B')) chosen = JisState::LeadByte;
        if (chosen != JisState::Escape) {
            ++pos_;
            state_ = textState_ = chosen;
            // Two escape sequences with nothing between them are an error.
            const bool wrote = wroteSinceEscape_;
            wroteSinceEscape_ = false;
            if (!wrote) Error();
            return;
        }
        // Both bytes after the ESC are read again as text.
        --pos_;
        wroteSinceEscape_ = true;
        state_ = textState_;
        Error();
    }

    std::string_view text_;
    ByteWriter* out_ = nullptr; // while Run writes
    LostTally tally_;
    std::size_t pos_ = 0;
    JisState state_ = JisState::Ascii;
    JisState textState_ = JisState::Ascii; // the mode the last escape sequence chose
    std::uint8_t lead_ = 0;
    bool wroteSinceEscape_ = true;
};

} // namespace

std::string SjisToUtf8(std::string_view text, LostCharacters& lost) {
    return DecodeLegacy<true>(text, lost, SjisStep);
}

std::string jconvert_reference::SjisToUtf8(std::string_view text, LostCharacters& lost) {
    return DecodeLegacy<false>(text, lost, SjisStep);
}

std::string EucToUtf8(std::string_view text, LostCharacters& lost) {
    return DecodeLegacy<false>(text, lost, EucStep);
}

std::string JisToUtf8(std::string_view text, LostCharacters& lost) {
    return JisDecoder(text).Run(lost);
}
