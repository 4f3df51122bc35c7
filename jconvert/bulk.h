// The bulk paths of the six converters. Each converts text from src to dst,
// at most len bytes of it, looking at whole blocks only, and returns how many
// bytes it took; it stops wherever a step must take over. The output is cut
// to its length afterwards, so a path may store up to BlockSize bytes beyond
// what it keeps. Where SSE2 is missing, only 7-bit text goes in bulk, a word
// at a time, and pairs go by steps.
#pragma once

#include "jconvert/blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jconvert_internal {

// The modes of JIS text, and how a reader takes half-width katakana (ESC
// ( I, or SO and SI): JisToSjis reads them, JisToEuc takes ESC ( I for
// single-byte mode and SO and SI for bytes.
enum class JisMode { SingleByte, DoubleByte, Katakana };
enum class JisKatakana { AsSingleByte, AsKatakana };

constexpr std::uint8_t ShiftOut = 0x0E;
constexpr std::uint8_t ShiftIn = 0x0F;

// The mode that the escape sequence ESC selector final selects; an unknown
// selector keeps the mode.
template <JisKatakana Kana>
JisMode EscapeMode(std::uint8_t selector, std::uint8_t final, JisMode mode) {
    if (selector == '$') return JisMode::DoubleByte;
    if (selector != '(') return mode;
    return Kana == JisKatakana::AsKatakana && final == 'I' ? JisMode::Katakana
                                                           : JisMode::SingleByte;
}

// SO enters the katakana mode from single-byte mode (and is dropped in it),
// SI leaves it: reads b as such into mode, and says whether it was one.
// Elsewhere they are bytes like any other.
template <JisKatakana Kana> bool ReadShift(std::uint8_t b, JisMode& mode) {
    if constexpr (Kana == JisKatakana::AsSingleByte) return false;
    if (b == ShiftOut && mode != JisMode::DoubleByte) {
        mode = JisMode::Katakana;
    } else if (b == ShiftIn && mode == JisMode::Katakana) {
        mode = JisMode::SingleByte;
    } else {
        return false;
    }
    return true;
}

// A byte in the katakana mode: 0x21-0x5F are the half-width katakana
// 0xA1-0xDF, any other byte stands as it is.
inline std::uint8_t KatakanaByte(std::uint8_t b) {
    return b >= 0x21 && b <= 0x5F ? static_cast<std::uint8_t>(b + 0x80) : b;
}

inline bool IsLineBreak(std::uint8_t b) {
    return b == '\r' || b == '\n';
}

// What the JIS writers write, and all that they write, to change mode.
constexpr std::string_view EnterDoubleByte = "\x1B$B";
constexpr std::string_view LeaveDoubleByte = "\x1B(J";

// Writes the escape sequence that changes the mode, as the steps do.
inline void WriteEscape(char* dst, std::size_t& written, JisMode& mode) {
    const bool leave = mode == JisMode::DoubleByte;
    (leave ? LeaveDoubleByte : EnterDoubleByte).copy(dst + written, 3);
    written += 3;
    mode = leave ? JisMode::SingleByte : JisMode::DoubleByte;
}

#ifdef __SSE2__

// The JIS readers' bulk path, a block a step: readBlock(v, mode, stops)
// gives the block converted as the mode stands, and sets stops where a unit
// needs more than that. An escape sequence there, and SO or SI that change
// the mode, are read in place; anything else is left to the steps. Writes
// no more than it takes.
template <JisKatakana Kana, typename ReadBlock>
std::size_t ReadJisBlocks(const char* src, std::size_t len, char* dst, std::size_t& writtenOut,
                          JisMode& modeOut, ReadBlock readBlock) {
    // Local copies, which the stores through dst cannot alias.
    JisMode mode = modeOut;
    std::size_t taken = 0;
    std::size_t written = 0;
    // An ESC at the end of the block has its selector two bytes on.
    while (len - taken >= BlockSize + 2) {
        unsigned stops = 0;
        Store(dst + written, readBlock(Load(src + taken), mode, stops));
        if (stops == 0) {
            taken += BlockSize;
            written += BlockSize;
            continue;
        }
        const std::size_t run = FirstBit(stops);
        taken += run;
        written += run;
        const auto b = static_cast<std::uint8_t>(src[taken]);
        if (b == EscByte) {
            mode = EscapeMode<Kana>(static_cast<std::uint8_t>(src[taken + 1]),
                                    static_cast<std::uint8_t>(src[taken + 2]), mode);
            taken += 3;
        } else if (ReadShift<Kana>(b, mode)) {
            ++taken;
        } else {
            break;
        }
    }
    modeOut = mode;
    writtenOut = written;
    return taken;
}

// The JIS writers' bulk path, a block a step: 7-bit bytes are copied in
// single-byte mode, and in double-byte mode doubleByte converts the block
// up to the first unit that runEnds marks (a 7-bit byte or a katakana). The
// escape sequence for each change of mode is written in between; at a
// katakana it stops, with the mode that it needs set as the step would.
// Writes at most 4 bytes for each byte it takes, and 3 more.
template <typename DoubleByte, typename RunEnds>
std::size_t WriteJisBlocks(const char* src, std::size_t len, char* dst, std::size_t& written,
                           JisMode& mode, DoubleByte doubleByte, RunEnds runEnds) {
    std::size_t taken = 0;
    written = 0;
    while (len - taken >= BlockSize) {
        const bool twoByte = mode == JisMode::DoubleByte;
        const Block v = Load(src + taken);
        Store(dst + written, twoByte ? doubleByte(v) : v);
        const unsigned ends = twoByte ? runEnds(v) : Bits(v);
        if (ends == 0) {
            taken += BlockSize;
            written += BlockSize;
            continue;
        }
        const std::size_t run = FirstBit(ends);
        taken += run;
        written += run;
        if (twoByte && static_cast<std::uint8_t>(src[taken]) >= 0x80) break;
        WriteEscape(dst, written, mode);
    }
    return taken;
}

inline std::size_t JisToEucBulk(const char* src, std::size_t len, char* dst, std::size_t& written,
                                JisMode& mode) {
    return ReadJisBlocks<JisKatakana::AsSingleByte>(
        src, len, dst, written, mode, [](Block v, JisMode mode, unsigned& stops) {
            stops = Bits(Equal(v, EscByte));
            if (mode != JisMode::DoubleByte) return v;
            // Every byte 0x21-0x7E gains its top bit, each byte a unit.
            const Block graphic =
                _mm_and_si128(_mm_cmpgt_epi8(v, Splat(0x20)), _mm_cmplt_epi8(v, Splat(0x7F)));
            return _mm_or_si128(v, _mm_and_si128(graphic, Splat(0x80)));
        });
}

inline std::size_t JisToSjisBulk(const char* src, std::size_t len, char* dst, std::size_t& written,
                                 JisMode& mode) {
    return ReadJisBlocks<JisKatakana::AsKatakana>(
        src, len, dst, written, mode, [](Block v, JisMode mode, unsigned& stops) {
            if (mode != JisMode::DoubleByte) {
                // Bytes 0x0E-0x1B, the least as signed once 0x72 is added,
                // stop the blocks: SO and SI, ESC, and control codes that
                // text does not hold, which the steps copy.
                stops = Bits(_mm_cmplt_epi8(_mm_add_epi8(v, Splat(0x72)), Splat(0x8E)));
                if (mode == JisMode::SingleByte) return v;
                return _mm_or_si128(v, _mm_and_si128(Between(v, 0x21, 0x5F), Splat(0x80)));
            }
            // A unit that holds a byte below 0x21 as signed (an ESC, a line
            // break, a byte from 0x80 up) stops the blocks: led by an ESC it
            // is an escape sequence, else the steps take it.
            const Block good = _mm_cmpgt_epi8(v, Splat(0x20));
            stops = ~Bits(_mm_cmpeq_epi16(good, _mm_set1_epi16(-1))) & EvenBits;
            return JisPairsToSjis(v);
        });
}

inline std::size_t EucToJisBulk(const char* src, std::size_t len, char* dst, std::size_t& written,
                                JisMode& mode) {
    // Leads 0x80-0xFF take any next byte along; 0x8E leads a katakana.
    return WriteJisBlocks(
        src, len, dst, written, mode, [](Block v) { return _mm_and_si128(v, Splat(0x7F)); },
        [](Block v) { return (~Bits(v) | Bits(Equal(v, 0x8E))) & EvenBits; });
}

inline std::size_t SjisToJisBulk(const char* src, std::size_t len, char* dst, std::size_t& written,
                                 JisMode& mode) {
    // Leads are the bytes from 0x80 up that are no katakana.
    return WriteJisBlocks(src, len, dst, written, mode, SjisPairsToJis, [](Block v) {
        return (~Bits(v) | Bits(Between(v, 0xA1, 0xDF))) & EvenBits;
    });
}

// EucToSjis and SjisToEuc go through blocks where 7-bit bytes and pairs mix,
// converting both at once, up to a katakana, which changes length. A pair
// may straddle two blocks: carry marks a block whose first byte is the trail
// of a pair that the block before began, and each block is given the bytes
// on either side of it (last, the block before; next, the block one byte
// on). The convertBlock(v, last, next, carry, leads, stops) converts block v,
// setting the bits of its lead bytes and of the bytes where a step must take
// over.
template <typename ConvertBlock>
std::size_t ConvertMixedBlocks(const char* src, std::size_t len, char* dst,
                               ConvertBlock convertBlock) {
    std::size_t done = 0;
    unsigned carry = 0;
    Block last = _mm_setzero_si128();
    // The byte after a block must be inside the text.
    for (; len - done > BlockSize; done += BlockSize) {
        const Block v = Load(src + done);
        if ((Bits(v) | carry) == 0) {
            Store(dst + done, v);
            continue;
        }
        unsigned leads = 0;
        unsigned stops = 0;
        Store(dst + done, convertBlock(v, last, Load(src + done + 1), carry, leads, stops));
        if (stops != 0) return done + FirstBit(stops);
        carry = leads >> (BlockSize - 1);
        last = v;
    }
    // A pair that the last block began is left to the steps.
    return done - carry;
}

inline std::size_t SjisToEucBulk(const char* src, std::size_t len, char* dst) {
    return ConvertMixedBlocks(
        src, len, dst,
        [](Block v, Block, Block next, unsigned carry, unsigned& leads, unsigned& stops) {
            // Shift_JIS leads: from 0x80 up, katakana excepted.
            const unsigned kana = Bits(Between(v, 0xA1, 0xDF));
            leads = PairLeads(Bits(v) & ~kana & ~carry);
            const unsigned trails = ((leads << 1) | carry) & 0xFFFF;
            stops = kana & ~trails;
            const Block topBit = Splat(0x80);
            const Block row = _mm_or_si128(JisRowOf(v, next), topBit);
            const Block cell = _mm_or_si128(JisCellOf(v), topBit);
            return Select(ByteMask(leads), row, Select(ByteMask(trails), cell, v));
        });
}

// EucToSjis takes the leads 0x81-0xFE as pairs. The steps take 0x8E, which
// leads a katakana, 0x8F, which may lead a JIS X 0212 character, and a lead
// before a 7-bit byte, which is no trail byte of EUC-JP (a line break among
// them, which cuts the lead off).
inline std::size_t EucToSjisBulk(const char* src, std::size_t len, char* dst) {
    return ConvertMixedBlocks(
        src, len, dst,
        [](Block v, Block last, Block next, unsigned carry, unsigned& leads, unsigned& stops) {
            // 0x81-0xFE, the bytes below -2 as signed once 1 is taken off.
            const Block leadClass = _mm_cmplt_epi8(_mm_sub_epi8(v, Splat(1)), Splat(0xFE));
            leads = PairLeads(Bits(leadClass) & ~carry);
            const Block prefixes = Equal(_mm_or_si128(v, Splat(1)), 0x8F); // 0x8E and 0x8F
            stops = leads & (Bits(prefixes) | ~Bits(next));
            const Block j = _mm_and_si128(v, Splat(0x7F));
            const Block before = _mm_or_si128(_mm_slli_si128(v, 1), _mm_srli_si128(last, 15));
            // Of the byte before a trail, only its parity counts.
            const Block trail = SjisTrailOf(before, j);
            // Each lead's trail is the byte after it, the first byte with carry.
            const Block leadMask = ByteMask(leads);
            const Block trailMask = _mm_or_si128(
                _mm_slli_si128(leadMask, 1), _mm_cvtsi32_si128(-static_cast<int>(carry) & 0xFF));
            return Select(leadMask, SjisLeadOf(j), Select(trailMask, trail, v));
        });
}
#else

// Single-byte JIS text up to an ESC (or, with the katakana mode, SO), read
// in place, a word at a time; the other modes are left to the steps.
template <JisKatakana Kana>
std::size_t ReadJisWords(const char* src, std::size_t len, char* dst, std::size_t& written,
                         JisMode& mode) {
    std::size_t taken = 0;
    written = 0;
    while (len - taken >= BlockSize + 2) {
        if (static_cast<std::uint8_t>(src[taken]) == EscByte) {
            mode = EscapeMode<Kana>(static_cast<std::uint8_t>(src[taken + 1]),
                                    static_cast<std::uint8_t>(src[taken + 2]), mode);
            taken += 3;
            continue;
        }
        if (mode != JisMode::SingleByte) break;
        const std::size_t run = CopyWords(src + taken, len - taken, dst + written, [](Word w) {
            return !AnyEqual(w, EscByte) &&
                   (Kana == JisKatakana::AsSingleByte || !AnyEqual(w, ShiftOut));
        });
        if (run == 0) break;
        taken += run;
        written += run;
    }
    return taken;
}

// A 7-bit run a word at a time, after the escape sequence that it needs;
// taken only where it fills a whole word.
inline std::size_t WriteJisWords(const char* src, std::size_t len, char* dst, std::size_t& written,
                                 JisMode& mode) {
    written = 0;
    if (len < BlockSize || (LoadWord(src) & HighBits) != 0) return 0;
    if (mode == JisMode::DoubleByte) WriteEscape(dst, written, mode);
    const std::size_t run = CopySevenBit(src, len, dst + written);
    written += run;
    return run;
}

constexpr auto JisToEucBulk = ReadJisWords<JisKatakana::AsSingleByte>;
constexpr auto JisToSjisBulk = ReadJisWords<JisKatakana::AsKatakana>;
constexpr auto EucToJisBulk = WriteJisWords;
constexpr auto SjisToJisBulk = WriteJisWords;
constexpr auto SjisToEucBulk = CopySevenBit;
constexpr auto EucToSjisBulk = CopySevenBit;

#endif

} // namespace jconvert_internal
