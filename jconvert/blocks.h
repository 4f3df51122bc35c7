// Block primitives for the bulk paths: SSE2 where the target has it, a
// machine word at a time elsewhere. They read only whole blocks inside the
// length they are given and leave the rest to the byte-by-byte steps.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace jconvert_internal {

// The longest stretch handed to one bulk call, so that the output room it
// needs stays small.
constexpr std::size_t RunLimit = 4096;

constexpr std::uint8_t EscByte = 0x1B;

#ifdef __SSE2__

constexpr std::size_t BlockSize = 16;
using Block = __m128i;

inline Block Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const Block*>(p));
}
inline void Store(char* p, Block v) {
    _mm_storeu_si128(reinterpret_cast<Block*>(p), v);
}
inline Block Splat(std::uint8_t b) {
    return _mm_set1_epi8(static_cast<char>(b));
}
// Bit i set when byte i of mask is set.
inline unsigned Bits(Block mask) {
    return static_cast<unsigned>(_mm_movemask_epi8(mask));
}
inline Block Equal(Block v, std::uint8_t b) {
    return _mm_cmpeq_epi8(v, Splat(b));
}
// Unsigned comparisons, from SSE2's unsigned minimum and maximum.
inline Block AtMost(Block v, std::uint8_t limit) {
    return _mm_cmpeq_epi8(_mm_min_epu8(v, Splat(limit)), v);
}
inline Block AtLeast(Block v, std::uint8_t limit) {
    return _mm_cmpeq_epi8(_mm_max_epu8(v, Splat(limit)), v);
}
inline Block Between(Block v, std::uint8_t low, std::uint8_t high) {
    return AtMost(_mm_sub_epi8(v, Splat(low)), static_cast<std::uint8_t>(high - low));
}
inline Block Select(Block mask, Block ifSet, Block ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// Offset of the first set bit, BlockSize when there is none.
inline std::size_t FirstBit(unsigned bits) {
    return static_cast<std::size_t>(std::countr_zero(bits | (1u << BlockSize)));
}

// A block that starts at a lead byte holds eight pairs, one in each 16-bit
// lane: the lead bytes stand at the even offsets.
constexpr unsigned EvenBits = 0x5555;
inline Block LeadByteLanes() {
    return _mm_set1_epi16(0x00FF);
}
// The lead (or trail) byte of each pair, copied to both bytes of its lane.
inline Block Leads(Block v) {
    const Block lead = _mm_and_si128(v, LeadByteLanes());
    return _mm_or_si128(lead, _mm_slli_epi16(lead, 8));
}
inline Block Trails(Block v) {
    const Block trail = _mm_srli_epi16(v, 8);
    return _mm_or_si128(trail, _mm_slli_epi16(trail, 8));
}

// The arithmetic of JisPairToSjis and SjisPairToJis (chars.cpp) on a whole
// block, wrapping as it does there: given blocks of lead and trail bytes
// matched place by place, each gives the result's lead or trail byte for all.
inline Block SjisLeadOf(Block j1) {
    // (j1 + 1) / 2, plus 0x70 up to row 0x5E and 0xB0 from row 0x5F on
    const Block half = _mm_and_si128(_mm_srli_epi16(_mm_add_epi8(j1, Splat(1)), 1), Splat(0x7F));
    return _mm_add_epi8(_mm_add_epi8(half, Splat(0xB0)),
                        _mm_and_si128(AtMost(j1, 0x5E), Splat(0xC0)));
}
inline Block SjisTrailOf(Block j1, Block j2) {
    // odd rows: 0x1F up to cell 0x5F and 0x20 above it; even rows: 0x7E
    const Block oddRow = _mm_cmpeq_epi8(_mm_and_si128(j1, Splat(1)), Splat(1));
    const Block oddOffset = _mm_add_epi8(Splat(0x20), AtMost(j2, 0x5F));
    return _mm_add_epi8(j2, Select(oddRow, oddOffset, Splat(0x7E)));
}
inline Block JisRowOf(Block s1, Block s2) {
    // 2 * (s1 - 0x70), or 2 * (s1 - 0xB0) from 0xA0 on; one less below trail 0x9F
    const Block diff =
        _mm_sub_epi8(s1, _mm_add_epi8(Splat(0x70), _mm_and_si128(AtLeast(s1, 0xA0), Splat(0x40))));
    return _mm_add_epi8(_mm_add_epi8(diff, diff), AtMost(s2, 0x9E));
}
inline Block JisCellOf(Block s2) {
    // s2 - 0x7E from 0x9F on, else s2 - 0x20 from 0x80 on and s2 - 0x1F below
    const Block oddOffset = _mm_sub_epi8(Splat(0x1F), _mm_cmplt_epi8(s2, _mm_setzero_si128()));
    return _mm_sub_epi8(s2, Select(AtLeast(s2, 0x9F), Splat(0x7E), oddOffset));
}

// JisPairToSjis and SjisPairToJis on the eight pairs of a block.
inline Block JisPairsToSjis(Block v) {
    const Block j1 = Leads(v);
    return Select(LeadByteLanes(), SjisLeadOf(j1), SjisTrailOf(j1, Trails(v)));
}
inline Block SjisPairsToJis(Block v) {
    const Block s2 = Trails(v);
    return Select(LeadByteLanes(), JisRowOf(Leads(v), s2), JisCellOf(s2));
}

// The lead bytes of a block that starts at a unit boundary, where 7-bit bytes
// and pairs mix. leadClass marks the bytes that lead a pair when a unit
// starts at them; since the byte after a lead is its trail whatever it
// holds, the leads are every other byte of each run of such bytes, from the
// run's first on. Adding a run's first bit clears the run by its carry,
// which finds the runs that start at an even offset.
inline unsigned PairLeads(unsigned leadClass) {
    const unsigned starts = leadClass & ~(leadClass << 1);
    const unsigned evenRuns = leadClass & ~(leadClass + (starts & EvenBits));
    const unsigned oddRuns = leadClass & ~evenRuns;
    return (evenRuns & EvenBits) | (oddRuns & ~EvenBits & 0xFFFF);
}

// A byte of 0xFF for each set bit of bits, byte i for bit i.
inline Block ByteMask(unsigned bits) {
    const Block bitOfByte =
        _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    Block spread = _mm_cvtsi32_si128(static_cast<int>(bits));
    spread = _mm_unpacklo_epi8(spread, spread);
    spread = _mm_unpacklo_epi16(spread, spread);
    spread = _mm_unpacklo_epi32(spread, spread);
    return _mm_cmpeq_epi8(_mm_and_si128(spread, bitOfByte), bitOfByte);
}

// 7-bit bytes copied a block at a time up to the first byte from 0x80 up,
// whose block is stored whole: returns how many bytes it took.
inline std::size_t CopySevenBitRun(const char* src, std::size_t len, char* dst) {
    std::size_t done = 0;
    for (; len - done >= BlockSize; done += BlockSize) {
        const Block v = Load(src + done);
        Store(dst + done, v);
        if (const unsigned bits = Bits(v)) return done + FirstBit(bits);
    }
    return done;
}

// Bytes that detection passes over one at a time without a decision: 0x08 to
// 0x7F, ESC excepted. Returns how many stand at the start of p.
inline std::size_t QuietPrefix(const char* p, std::size_t len) {
    const auto loud = [](Block v) {
        return _mm_or_si128(_mm_cmpgt_epi8(Splat(0x08), v), Equal(v, EscByte));
    };
    std::size_t done = 0;
    // Four blocks a step while the text stays quiet, the common case.
    for (; len - done >= 4 * BlockSize; done += 4 * BlockSize) {
        const char* q = p + done;
        const Block any = _mm_or_si128(_mm_or_si128(loud(Load(q)), loud(Load(q + 16))),
                                       _mm_or_si128(loud(Load(q + 32)), loud(Load(q + 48))));
        if (Bits(any)) break;
    }
    for (; len - done >= BlockSize; done += BlockSize) {
        if (const unsigned bits = Bits(loud(Load(p + done)))) return done + FirstBit(bits);
    }
    return done;
}

// How many 7-bit bytes stand at the start of p, four blocks a step while
// the text stays 7-bit and then a block at a time.
inline std::size_t SevenBitPrefix(const char* p, std::size_t len) {
    std::size_t done = 0;
    for (; len - done >= 4 * BlockSize; done += 4 * BlockSize) {
        const char* q = p + done;
        const Block any = _mm_or_si128(_mm_or_si128(Load(q), Load(q + 16)),
                                       _mm_or_si128(Load(q + 32), Load(q + 48)));
        if (Bits(any)) break;
    }
    for (; len - done >= BlockSize; done += BlockSize) {
        if (const unsigned bits = Bits(Load(p + done))) return done + FirstBit(bits);
    }
    return done;
}

// How many bytes of 7-bit UTF-16 units (each a high byte of 0 and a low one
// below 0x80) stand at the start of p, a block at a time.
template <bool BigEndian> std::size_t SevenBitUnitPrefix(const char* p, std::size_t len) {
    // The bits that a 7-bit unit leaves clear, as a lane loads it.
    const Block others = _mm_set1_epi16(static_cast<short>(BigEndian ? 0x80FF : 0xFF80));
    std::size_t done = 0;
    for (; len - done >= BlockSize; done += BlockSize) {
        const Block clear =
            _mm_cmpeq_epi8(_mm_and_si128(Load(p + done), others), _mm_setzero_si128());
        if (Bits(clear) != 0xFFFF) break;
    }
    return done;
}

// How many bytes of 16-bit units other than 0 stand at the start of p, in
// whole blocks.
inline std::size_t NonZeroUnitPrefix(const char* p, std::size_t len) {
    std::size_t done = 0;
    for (; len - done >= BlockSize; done += BlockSize) {
        if (Bits(_mm_cmpeq_epi16(Load(p + done), _mm_setzero_si128())) != 0) break;
    }
    return done;
}

// The file step a block at a time: each line break that it rewrites (a CR
// without LF after it, or an LF without CR before it) becomes CR LF, and the
// bytes between are copied. Stops where fewer than two blocks are left, as a
// copy may read up to a block past the one it copies from, but takes a CR LF
// across the edge whole, so that no step sees its LF alone. Writes at most 2
// bytes for each byte it takes, and a block of stores beyond.
inline std::size_t FileTextBlocks(const char* src, std::size_t len, char* dst,
                                  std::size_t& written) {
    std::size_t taken = 0;
    written = 0;
    unsigned crBefore = 0; // 1 when the block before ended in CR
    while (len - taken >= 2 * BlockSize) {
        const char* block = src + taken;
        const unsigned cr = Bits(Equal(Load(block), '\r'));
        const unsigned lf = Bits(Equal(Load(block), '\n'));
        const unsigned lfAfter = Bits(Equal(Load(block + 1), '\n'));
        std::size_t from = 0;
        for (unsigned rewritten = (cr & ~lfAfter) | (lf & ~((cr << 1) | crBefore)); rewritten != 0;
             rewritten &= rewritten - 1) {
            const std::size_t at = FirstBit(rewritten);
            Store(dst + written, Load(block + from));
            written += at - from;
            dst[written++] = '\r';
            dst[written++] = '\n';
            from = at + 1;
        }
        Store(dst + written, Load(block + from));
        written += BlockSize - from;
        taken += BlockSize;
        crBefore = cr >> (BlockSize - 1);
    }
    if (crBefore && src[taken] == '\n') {
        dst[written++] = '\n';
        ++taken;
    }
    return taken;
}

#else // a machine word at a time

constexpr std::size_t BlockSize = sizeof(std::size_t);
using Word = std::size_t;
constexpr Word LowBits = ~Word{0} / 0xFF; // 0x01 in every byte
constexpr Word HighBits = LowBits * 0x80;

inline Word LoadWord(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
// Exact for the question "any such byte?", which is all that is asked.
inline bool AnyBelow(Word w, std::uint8_t n) {
    return ((w - LowBits * n) & ~w & HighBits) != 0;
}
inline bool AnyEqual(Word w, std::uint8_t b) {
    return AnyBelow(w ^ (LowBits * b), 1);
}

// Copies whole words from src to dst while keep(word) holds.
template <typename Keep>
std::size_t CopyWords(const char* src, std::size_t len, char* dst, Keep keep) {
    std::size_t done = 0;
    for (; len - done >= BlockSize; done += BlockSize) {
        const Word w = LoadWord(src + done);
        if (!keep(w)) break;
        std::memcpy(dst + done, &w, sizeof w);
    }
    return done;
}

inline std::size_t CopySevenBit(const char* src, std::size_t len, char* dst) {
    return CopyWords(src, len, dst, [](Word w) { return (w & HighBits) == 0; });
}
inline std::size_t CopySevenBitRun(const char* src, std::size_t len, char* dst) {
    return CopySevenBit(src, len, dst);
}
// The 7-bit bytes at the start of p, in whole words.
inline std::size_t SevenBitPrefix(const char* p, std::size_t len) {
    std::size_t done = 0;
    while (len - done >= BlockSize && (LoadWord(p + done) & HighBits) == 0) done += BlockSize;
    return done;
}
template <bool BigEndian> std::size_t SevenBitUnitPrefix(const char* p, std::size_t len) {
    // The bits that a 7-bit unit leaves clear: all of the high byte, the top
    // one of the low byte.
    unsigned char othersBytes[sizeof(Word)];
    for (std::size_t i = 0; i < sizeof(Word); ++i) {
        othersBytes[i] = (i % 2 == 0) == BigEndian ? 0xFF : 0x80;
    }
    Word others;
    std::memcpy(&others, othersBytes, sizeof others);
    std::size_t done = 0;
    while (len - done >= BlockSize && (LoadWord(p + done) & others) == 0) done += BlockSize;
    return done;
}
inline std::size_t NonZeroUnitPrefix(const char* p, std::size_t len) {
    constexpr Word LowUnitBits = ~Word{0} / 0xFFFF; // 0x0001 in every unit
    std::size_t done = 0;
    for (; len - done >= BlockSize; done += BlockSize) {
        const Word w = LoadWord(p + done);
        if (((w - LowUnitBits) & ~w & LowUnitBits * 0x8000) != 0) break;
    }
    return done;
}
inline std::size_t QuietPrefix(const char* p, std::size_t len) {
    std::size_t done = 0;
    for (; len - done >= BlockSize; done += BlockSize) {
        const Word w = LoadWord(p + done);
        if ((w & HighBits) != 0 || AnyBelow(w, 0x08) || AnyEqual(w, EscByte)) break;
    }
    return done;
}
// The file step: lines copied a word at a time, and CR LF written for each
// break that must change, while a word is left to look at. Writes at most 2
// bytes for each byte it takes.
inline std::size_t FileTextBlocks(const char* src, std::size_t len, char* dst,
                                  std::size_t& written) {
    std::size_t taken = 0;
    written = 0;
    while (len - taken >= BlockSize) {
        const std::size_t run = CopyWords(src + taken, len - taken, dst + written, [](Word w) {
            return !AnyEqual(w, '\r') && !AnyEqual(w, '\n');
        });
        taken += run;
        written += run;
        if (len - taken < BlockSize) break;
        const char c = src[taken];
        if (c != '\r' && c != '\n') break;
        dst[written++] = '\r';
        dst[written++] = '\n';
        taken += c == '\r' && src[taken + 1] == '\n' ? 2 : 1;
    }
    return taken;
}

#endif

} // namespace jconvert_internal
