// Text converters between JIS, EUC-JP and Shift_JIS, and ConvertCode.
//
// Each converter is one loop of steps (RunSteps in bytes.h), whose bulk
// path takes 7-bit text, pairs and the escape sequences between them.
#include "jconvert/bulk.h"
#include "jconvert/bytes.h"
#include "jconvert/jconvert.h"
#include "jconvert/reference.h"
#include "jconvert/tables.h"
#include "jconvert/unicode_steps.h"

using jconvert_internal::ByteAt;
using jconvert_internal::ByteWriter;
using jconvert_internal::Decoded;
using jconvert_internal::EnterDoubleByte;
using jconvert_internal::EscapeMode;
using jconvert_internal::EscByte;
using jconvert_internal::EucToJisBulk;
using jconvert_internal::EucToSjisBulk;
using jconvert_internal::InRange;
using jconvert_internal::IsLineBreak;
using jconvert_internal::Jis0212Decode;
using jconvert_internal::JisKatakana;
using jconvert_internal::JisMode;
using jconvert_internal::JisToEucBulk;
using jconvert_internal::JisToSjisBulk;
using jconvert_internal::KatakanaByte;
using jconvert_internal::LeaveDoubleByte;
using jconvert_internal::LostTally;
using jconvert_internal::PutSjis;
using jconvert_internal::ReadShift;
using jconvert_internal::RunSteps;
using jconvert_internal::SjisCharLength;
using jconvert_internal::SjisToEucBulk;
using jconvert_internal::SjisToJisBulk;
using jconvert_internal::WriteOutput;

namespace {

bool IsHalfWidthKana(std::uint8_t b) {
    return InRange(b, 0xA1, 0xDF);
}

// Consumes the escape sequence at pos (ESC, selector, final byte) and
// returns the mode it selects.
//
// A text that ends inside an escape sequence (ESC, or ESC and one byte) has
// its fragment dropped and the mode left as it was: it is a cut-off control
// sequence, not text, and a complete sequence at the end appends nothing
// either. With no text after it, the mode would change nothing anyway.
template <JisKatakana Kana>
JisMode ReadEscape(std::string_view text, std::size_t& pos, JisMode mode) {
    if (text.size() - pos < 3) {
        pos = text.size();
        return mode;
    }
    pos += 3;
    return EscapeMode<Kana>(ByteAt(text, pos - 2), ByteAt(text, pos - 1), mode);
}

// Both JIS readers: the escape sequences (and for Kana, SO and SI) set the
// mode, single-byte text is copied as it stands, and readDoubleByte
// converts the unit at pos in double-byte mode and moves pos past it.
// BulkPath takes whole blocks of text in any mode and the changes of mode
// between them.
//
// The byte after an escape sequence is tested for ESC like any other, so
// sequences back to back (ESC ( B ESC $ B, or ESC $ B ESC ( B around an empty
// double-byte run) are all read as escapes. Taking the second ESC for a text
// byte would put the raw sequence into the output and could leave the rest
// of the text in the wrong mode.
template <bool Fast, JisKatakana Kana, auto BulkPath, typename ReadDoubleByte>
std::string ReadJis(std::string_view text, std::uint64_t worstCase, ReadDoubleByte readDoubleByte) {
    return WriteOutput(worstCase, [&](ByteWriter& out) {
        JisMode mode = JisMode::SingleByte;
        RunSteps<Fast, 1>(
            text, out,
            [&mode](const char* src, std::size_t len, char* dst, std::size_t& written) {
                return BulkPath(src, len, dst, written, mode);
            },
            [&](ByteWriter& out, std::size_t& pos) {
                const std::uint8_t b = ByteAt(text, pos);
                if (b == EscByte) {
                    mode = ReadEscape<Kana>(text, pos, mode);
                } else if (mode == JisMode::DoubleByte) {
                    readDoubleByte(out, pos);
                } else if (ReadShift<Kana>(b, mode)) {
                    ++pos;
                } else {
                    out.Put(mode == JisMode::Katakana ? KatakanaByte(b) : b);
                    ++pos;
                }
            });
    });
}

// Both JIS writers: 7-bit bytes are written in single-byte mode, and
// writeDoubleByte converts the unit at pos (a byte from 0x80 up) in
// double-byte mode and moves pos past it; BulkPath takes whole blocks of
// 7-bit bytes and of such units, with the escape sequences between them.
// The text may end in double-byte mode: nothing is appended at the end.
template <bool Fast, auto BulkPath, typename WriteDoubleByte>
std::string WriteJis(std::string_view text, std::uint64_t worstCase,
                     WriteDoubleByte writeDoubleByte) {
    return WriteOutput(worstCase, [&](ByteWriter& out) {
        JisMode mode = JisMode::SingleByte;
        RunSteps<Fast, 5>(
            text, out,
            [&mode](const char* src, std::size_t len, char* dst, std::size_t& written) {
                return BulkPath(src, len, dst, written, mode);
            },
            [&](ByteWriter& out, std::size_t& pos) {
                if (ByteAt(text, pos) < 0x80) {
                    if (mode == JisMode::DoubleByte) out.Put(LeaveDoubleByte);
                    mode = JisMode::SingleByte;
                    out.Put(ByteAt(text, pos++));
                } else {
                    if (mode == JisMode::SingleByte) out.Put(EnterDoubleByte);
                    mode = JisMode::DoubleByte;
                    writeDoubleByte(out, pos);
                }
            });
    });
}

// EucToSjis and SjisToEuc: 7-bit bytes are copied, convertOther converts
// the unit at pos (a byte from 0x80 up) and moves pos past it, and
// BulkPath converts text where 7-bit bytes and pairs mix.
template <bool Fast, auto BulkPath, typename ConvertOther>
std::string ConvertEucSjis(std::string_view text, std::uint64_t worstCase,
                           ConvertOther convertOther) {
    return WriteOutput(worstCase, [&](ByteWriter& out) {
        RunSteps<Fast, 1>(
            text, out,
            // Output and input keep in step here, byte for byte.
            [](const char* src, std::size_t len, char* dst, std::size_t& written) {
                written = BulkPath(src, len, dst);
                return written;
            },
            [&](ByteWriter& out, std::size_t& pos) {
                const std::uint8_t b = ByteAt(text, pos);
                if (b < 0x80) {
                    out.Put(b);
                    ++pos;
                } else {
                    convertOther(out, pos);
                }
            });
    });
}

// The stand-in for a character lost on the way to Shift_JIS.
void PutLost(ByteWriter& out, LostTally& tally, const Decoded& what) {
    tally.Add(out.Length(), what);
    out.Put(SjisGeta);
}

// A lead byte at pos that has no trail: the text ends after it, or a line
// break follows, which stays a line break.
bool LacksTrail(std::string_view text, std::size_t pos) {
    return pos + 1 >= text.size() || IsLineBreak(ByteAt(text, pos + 1));
}

// Worst-case growth, from which each output is sized once (n input bytes):
//   JisToEuc: a byte gives at most one byte: n.
//   JisToSjis and EucToSjis: a lead byte without its trail gives the two
//     bytes of the geta mark, and is followed by a line break or the end:
//     (3n + 1) / 2.
//   SjisToEuc: a katakana byte gives two bytes: 2n.
//   JIS writers: the worst text alternates one double-byte unit and one
//     7-bit byte, each opened by its escape sequence: 3 + 2 and 3 + 1
//     bytes. The unit takes 2 bytes in EUC-JP (3n, plus 2 for a lone lead
//     byte at the end) and only 1 for a Shift_JIS katakana ((9n + 1) / 2).

template <bool Fast> std::string JisToEucWith(std::string_view text) {
    return ReadJis<Fast, JisKatakana::AsSingleByte, JisToEucBulk>(
        text, text.size(), [text](ByteWriter& out, std::size_t& pos) {
            const std::uint8_t b = ByteAt(text, pos++);
            // Control codes, space and high bytes pass unchanged, one at a time.
            out.Put(InRange(b, 0x21, 0x7E) ? static_cast<std::uint8_t>(b | 0x80) : b);
        });
}

template <bool Fast> std::string JisToSjisWith(std::string_view text, LostTally& tally) {
    const std::uint64_t worstCase = (3 * std::uint64_t{text.size()} + 1) / 2;
    return ReadJis<Fast, JisKatakana::AsKatakana, JisToSjisBulk>(
        text, worstCase, [text, &tally](ByteWriter& out, std::size_t& pos) {
            // Line breaks keep the mode, as in JisToEuc; any other two bytes
            // make a pair.
            const std::uint8_t b = ByteAt(text, pos);
            if (IsLineBreak(b)) {
                out.Put(b);
            } else if (LacksTrail(text, pos)) {
                PutLost(out, tally, Decoded{0, 1, true});
            } else {
                out.Put(JisPairToSjis(b, ByteAt(text, pos + 1)));
                ++pos;
            }
            ++pos;
        });
}

template <bool Fast> std::string EucToJisWith(std::string_view text) {
    const std::uint64_t worstCase = 3 * std::uint64_t{text.size()} + 2;
    return WriteJis<Fast, EucToJisBulk>(text, worstCase, [text](ByteWriter& out, std::size_t& pos) {
        if (ByteAt(text, pos) == 0x8E) {
            out.Put(EucKanaToJis(text, pos));
            return;
        }
        out.Put(ByteAt(text, pos) & 0x7F);
        out.Put(ByteAt(text, pos + 1) & 0x7F);
        pos += 2;
    });
}

template <bool Fast> std::string SjisToJisWith(std::string_view text) {
    const std::uint64_t worstCase = (9 * std::uint64_t{text.size()} + 1) / 2;
    return WriteJis<Fast, SjisToJisBulk>(
        text, worstCase, [text](ByteWriter& out, std::size_t& pos) {
            if (IsHalfWidthKana(ByteAt(text, pos))) {
                out.Put(SjisKanaToJis(text, pos));
                return;
            }
            out.Put(SjisPairToJis(ByteAt(text, pos), ByteAt(text, pos + 1)));
            pos += 2;
        });
}

// A JIS X 0212 character, 0x8F and two bytes 0xA1-0xFE: Shift_JIS has no
// place of its own for JIS X 0212, so it goes where code page 932 holds it.
void PutJis0212(ByteWriter& out, LostTally& tally, std::uint8_t row, std::uint8_t cell) {
    const char32_t cp = Jis0212Decode[(row - 0xA1) * 94 + cell - 0xA1];
    PutSjis(out, Decoded{cp, 3, cp == 0}, SjisRange::Cp932, tally);
}

template <bool Fast> std::string EucToSjisWith(std::string_view text, LostTally& tally) {
    const std::uint64_t worstCase = (3 * std::uint64_t{text.size()} + 1) / 2;
    return ConvertEucSjis<Fast, EucToSjisBulk>(
        text, worstCase, [text, &tally](ByteWriter& out, std::size_t& pos) {
            const std::uint8_t b = ByteAt(text, pos);
            const std::uint8_t next = ByteAt(text, pos + 1);
            // A JIS X 0208 character, a lead 0xA1-0xFE with a trail from 0x80
            // up, is the usual unit; the others are told apart after it.
            if (!InRange(b, 0xA1, 0xFE) || next < 0x80) {
                if (b == 0x80 || b == 0xFF) {
                    out.Put(b);
                    ++pos;
                    return;
                }
                if (b == 0x8E) {
                    // The half-width katakana stays half-width.
                    out.Put(next);
                    pos += 2;
                    return;
                }
                if (b == 0x8F && pos + 2 < text.size() && InRange(next, 0xA1, 0xFE) &&
                    InRange(ByteAt(text, pos + 2), 0xA1, 0xFE)) {
                    PutJis0212(out, tally, next, ByteAt(text, pos + 2));
                    pos += 3;
                    return;
                }
                if (LacksTrail(text, pos)) {
                    PutLost(out, tally, Decoded{0, 1, true});
                    ++pos;
                    return;
                }
            }
            out.Put(JisPairToSjis(b & 0x7F, next & 0x7F));
            pos += 2;
        });
}

template <bool Fast> std::string SjisToEucWith(std::string_view text) {
    return ConvertEucSjis<Fast, SjisToEucBulk>(
        text, 2 * std::uint64_t{text.size()}, [text](ByteWriter& out, std::size_t& pos) {
            const std::uint8_t b = ByteAt(text, pos);
            if (IsHalfWidthKana(b)) {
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
        });
}

template <bool Fast>
std::string ConvertDetectedWith(std::string_view text, int detected, int target, LostTally& tally) {
    // Both kinds of JIS go through the same readers, and JIS is never
    // rewritten into JIS, so a text with ESC $ @ keeps it.
    switch (detected) {
    case CodeJisNew:
    case CodeJisOld:
        if (target == CodeEuc) return JisToEucWith<Fast>(text);
        if (target == CodeSjis) return JisToSjisWith<Fast>(text, tally);
        break;
    case CodeEuc:
        if (target == CodeJisNew) return EucToJisWith<Fast>(text);
        if (target == CodeSjis) return EucToSjisWith<Fast>(text, tally);
        break;
    case CodeSjis:
        if (target == CodeJisNew) return SjisToJisWith<Fast>(text);
        if (target == CodeEuc) return SjisToEucWith<Fast>(text);
        break;
    default: break;
    }
    return std::string(text);
}

// The Shift_JIS conversions with their lost characters, which only they lose.
template <typename Convert> std::string Counting(LostCharacters& lost, Convert convert) {
    LostTally tally;
    std::string out = convert(tally);
    lost = tally.Report(out, SjisCharLength);
    return out;
}

} // namespace

std::string JisToEuc(std::string_view text) {
    return JisToEucWith<true>(text);
}
std::string JisToSjis(std::string_view text) {
    LostTally tally;
    return JisToSjisWith<true>(text, tally);
}
std::string JisToSjis(std::string_view text, LostCharacters& lost) {
    return Counting(lost, [text](LostTally& tally) { return JisToSjisWith<true>(text, tally); });
}
std::string EucToJis(std::string_view text) {
    return EucToJisWith<true>(text);
}
std::string SjisToJis(std::string_view text) {
    return SjisToJisWith<true>(text);
}
std::string EucToSjis(std::string_view text) {
    LostTally tally;
    return EucToSjisWith<true>(text, tally);
}
std::string EucToSjis(std::string_view text, LostCharacters& lost) {
    return Counting(lost, [text](LostTally& tally) { return EucToSjisWith<true>(text, tally); });
}
std::string SjisToEuc(std::string_view text) {
    return SjisToEucWith<true>(text);
}
std::string ConvertCode(std::string_view text, int target) {
    LostTally tally;
    return ConvertDetectedWith<true>(text, DetectCode(text), target, tally);
}
std::string ConvertDetected(std::string_view text, int detected, int target) {
    LostTally tally;
    return ConvertDetectedWith<true>(text, detected, target, tally);
}
std::string ConvertDetected(std::string_view text, int detected, int target, LostCharacters& lost) {
    return Counting(lost, [&](LostTally& tally) {
        return ConvertDetectedWith<true>(text, detected, target, tally);
    });
}

namespace jconvert_reference {

std::string JisToEuc(std::string_view text) {
    return JisToEucWith<false>(text);
}
std::string JisToSjis(std::string_view text, LostCharacters& lost) {
    return Counting(lost, [text](LostTally& tally) { return JisToSjisWith<false>(text, tally); });
}
std::string JisToSjis(std::string_view text) {
    LostCharacters lost;
    return jconvert_reference::JisToSjis(text, lost);
}
std::string EucToJis(std::string_view text) {
    return EucToJisWith<false>(text);
}
std::string SjisToJis(std::string_view text) {
    return SjisToJisWith<false>(text);
}
std::string EucToSjis(std::string_view text, LostCharacters& lost) {
    return Counting(lost, [text](LostTally& tally) { return EucToSjisWith<false>(text, tally); });
}
std::string EucToSjis(std::string_view text) {
    LostCharacters lost;
    return jconvert_reference::EucToSjis(text, lost);
}
std::string SjisToEuc(std::string_view text) {
    return SjisToEucWith<false>(text);
}
std::string ConvertCode(std::string_view text, int target) {
    LostTally tally;
    return ConvertDetectedWith<false>(text, jconvert_reference::DetectCode(text), target, tally);
}

} // namespace jconvert_reference
