// UTF-8 and UTF-16 to Shift_JIS (code page 932), and to UTF-8.
//
// Each conversion is one loop of steps, a step reading one character and
// writing it or the stand-in for a lost one. From UTF-8 with Fast set, the
// loop first hands the text to a bulk path that takes 7-bit bytes a block at
// a time and three-byte sequences (kana and kanji) by a table look-up, and
// stops at anything else; without it, the loop is the byte-by-byte
// reference.
#include "jconvert/bulk.h"
#include "jconvert/reference.h"
#include "jconvert/tables.h"
#include "jconvert/unicode_steps.h"

using jconvert_internal::BlockSize;
using jconvert_internal::ByteWriter;
using jconvert_internal::CopySevenBitRun;
using jconvert_internal::Cp932EncodeBlockOf;
using jconvert_internal::Cp932EncodeBlocks;
using jconvert_internal::Decoded;
using jconvert_internal::LostTally;
using jconvert_internal::PutSjis;
using jconvert_internal::PutUtf8;
using jconvert_internal::RunSteps;
using jconvert_internal::SevenBitPrefix;
using jconvert_internal::SevenBitUnitPrefix;
using jconvert_internal::SjisCharLength;
using jconvert_internal::SjisLimit;
using jconvert_internal::SjisOf;
using jconvert_internal::Utf16Step;
using jconvert_internal::Utf8CharLength;
using jconvert_internal::Utf8Replacement;
using jconvert_internal::Utf8Step;
using jconvert_internal::Utf8ThreeByteMarks;
using jconvert_internal::WriteOutput;

namespace {

// The bulk path from UTF-8: 7-bit runs, then three-byte sequences that the
// range holds as pairs (kana and kanji), in turn, until neither takes a byte. Writes no more than
// it takes, and a block of stores beyond.
std::size_t Utf8ToSjisBulk(const char* src, std::size_t len, char* dst, std::size_t& writtenOut,
                           std::uint32_t limit) {
    // A local count, which the stores through dst cannot alias.
    std::size_t taken = 0;
    std::size_t written = 0;
    for (;;) {
        const std::size_t start = taken;
        const std::size_t run = CopySevenBitRun(src + taken, len - taken, dst + written);
        taken += run;
        written += run;
        for (; len - taken >= 3; taken += 3) {
            const auto b0 = static_cast<std::uint8_t>(src[taken]);
            const auto b1 = static_cast<std::uint8_t>(src[taken + 1]);
            const auto b2 = static_cast<std::uint8_t>(src[taken + 2]);
            const std::uint32_t marks = (b0 & 0xF0u) | (b1 & 0xC0u) << 8 | (b2 & 0xC0u) << 16;
            const char32_t cp = (b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
            // Overlong forms go to the steps, as malformed; surrogates have
            // no table entry and go there too.
            if (marks != Utf8ThreeByteMarks || cp < 0x800) break;
            const std::uint32_t sjis = Cp932EncodeBlocks[Cp932EncodeBlockOf[cp >> 8]][cp & 0xFF];
            // Only pairs, so that where the next one goes does not wait for
            // this look-up; a katakana, none, or one past the range is left
            // to the steps.
            if (sjis <= 0xFF || sjis >= limit) break;
            dst[written] = static_cast<char>(sjis >> 8);
            dst[written + 1] = static_cast<char>(sjis);
            written += 2;
        }
        if (taken == start) {
            writtenOut = written;
            return taken;
        }
    }
}

// Worst-case growth: a malformed UTF-8 byte gives the two bytes of the geta
// mark (2n); in UTF-16 no unit grows, but an odd last byte gives a pair (n + 1).
template <bool Fast>
std::string ToSjis(std::string_view text, UnicodeForm form, LostCharacters& lost, SjisRange range) {
    const std::uint64_t n = text.size();
    LostTally tally;
    const std::uint32_t limit = SjisLimit(range);
    const auto bulk = [limit](const char* src, std::size_t len, char* dst, std::size_t& written) {
        return Utf8ToSjisBulk(src, len, dst, written, limit);
    };
    const auto step = [&](ByteWriter& out, std::size_t& pos) {
        const Decoded read = form == UnicodeForm::Utf8      ? Utf8Step(text, pos)
                             : form == UnicodeForm::Utf16Le ? Utf16Step<false>(text, pos)
                                                            : Utf16Step<true>(text, pos);
        pos += read.length;
        PutSjis(out, read, range, tally);
    };
    std::string result =
        WriteOutput(form == UnicodeForm::Utf8 ? 2 * n : n + 1, [&](ByteWriter& out) {
            // Only UTF-8 has a bulk path.
            if (form == UnicodeForm::Utf8)
                RunSteps<Fast, 1>(text, out, bulk, step);
            else
                RunSteps<false, 1>(text, out, bulk, step);
        });
    lost = tally.Report(result, SjisCharLength);
    return result;
}

// The count's bulk path from UTF-8: 7-bit runs, then three-byte sequences
// that code page 932 holds, in turn; returns how many bytes it took, none of
// them lost.
std::size_t Utf8KeptRun(const char* src, std::size_t len) {
    std::size_t taken = 0;
    for (;;) {
        const std::size_t start = taken;
        taken += SevenBitPrefix(src + taken, len - taken);
        for (; len - taken >= 3; taken += 3) {
            const auto b0 = static_cast<std::uint8_t>(src[taken]);
            const auto b1 = static_cast<std::uint8_t>(src[taken + 1]);
            const auto b2 = static_cast<std::uint8_t>(src[taken + 2]);
            const std::uint32_t marks = (b0 & 0xF0u) | (b1 & 0xC0u) << 8 | (b2 & 0xC0u) << 16;
            const char32_t cp = (b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
            // As in Utf8ToSjisBulk, whose loop this is without the stores.
            if (marks != Utf8ThreeByteMarks || cp < 0x800) break;
            if (Cp932EncodeBlocks[Cp932EncodeBlockOf[cp >> 8]][cp & 0xFF] == 0) break;
        }
        if (taken == start) return taken;
    }
}

// The same from UTF-16: 7-bit units a block at a time, then units that
// code page 932 holds, one look-up each, in turn.
template <bool BigEndian> std::size_t Utf16KeptRun(const char* src, std::size_t len) {
    std::size_t taken = 0;
    for (;;) {
        const std::size_t start = taken;
        taken += SevenBitUnitPrefix<BigEndian>(src + taken, len - taken);
        for (; len - taken >= 2; taken += 2) {
            const auto high = static_cast<std::uint8_t>(src[taken + (BigEndian ? 0 : 1)]);
            const auto low = static_cast<std::uint8_t>(src[taken + (BigEndian ? 1 : 0)]);
            // Surrogates have no table entry.
            if ((high | (low & 0x80)) != 0 && Cp932EncodeBlocks[Cp932EncodeBlockOf[high]][low] == 0)
                break;
        }
        if (taken == start) return taken;
    }
}

// ToSjis's steps without the output; the bulk path first, tried again a
// block on where it took nothing, as RunSteps does.
template <UnicodeForm Form> std::size_t CountLost(std::string_view text) {
    std::size_t lost = 0;
    std::size_t resume = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (pos >= resume) {
            const char* at = text.data() + pos;
            const std::size_t left = text.size() - pos;
            const std::size_t taken = Form == UnicodeForm::Utf8      ? Utf8KeptRun(at, left)
                                      : Form == UnicodeForm::Utf16Le ? Utf16KeptRun<false>(at, left)
                                                                     : Utf16KeptRun<true>(at, left);
            pos += taken;
            if (taken > 0) continue;
            resume = pos + BlockSize;
        }
        const Decoded read = Form == UnicodeForm::Utf8      ? Utf8Step(text, pos)
                             : Form == UnicodeForm::Utf16Le ? Utf16Step<false>(text, pos)
                                                            : Utf16Step<true>(text, pos);
        pos += read.length;
        // As PutSjis decides.
        lost += read.malformed ||
                (read.codePoint >= 0x80 && SjisOf(read.codePoint, SjisRange::Cp932) == 0);
    }
    return lost;
}

} // namespace

std::size_t UnicodeToSjisLostCount(std::string_view text, UnicodeForm form) {
    switch (form) {
    case UnicodeForm::Utf8: return CountLost<UnicodeForm::Utf8>(text);
    case UnicodeForm::Utf16Le: return CountLost<UnicodeForm::Utf16Le>(text);
    case UnicodeForm::Utf16Be: break;
    }
    return CountLost<UnicodeForm::Utf16Be>(text);
}

std::string UnicodeToSjis(std::string_view text, UnicodeForm form, LostCharacters& lost,
                          SjisRange range) {
    return ToSjis<true>(text, form, lost, range);
}

std::string jconvert_reference::UnicodeToSjis(std::string_view text, UnicodeForm form,
                                              LostCharacters& lost, SjisRange range) {
    return ToSjis<false>(text, form, lost, range);
}

std::string UnicodeToUtf8(std::string_view text, UnicodeForm form, LostCharacters& lost) {
    // A malformed byte gives the three bytes of U+FFFD.
    LostTally tally;
    std::string result = WriteOutput(3 * std::uint64_t{text.size()}, [&](ByteWriter& out) {
        for (std::size_t pos = 0; pos < text.size();) {
            const Decoded read = form == UnicodeForm::Utf8      ? Utf8Step(text, pos)
                                 : form == UnicodeForm::Utf16Le ? Utf16Step<false>(text, pos)
                                                                : Utf16Step<true>(text, pos);
            pos += read.length;
            if (read.malformed) {
                tally.Add(out.Length(), read);
                out.Put(Utf8Replacement);
            } else {
                PutUtf8(out, read.codePoint);
            }
        }
    });
    lost = tally.Report(result, Utf8CharLength);
    return result;
}
