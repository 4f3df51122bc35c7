// The bulk paths against the byte-by-byte reference: every operation must
// give the same bytes, above all where a block or a word ends mid-text, where
// the deciding byte sits just past such an edge, and at the edge of the
// stretch that one bulk call takes.
#include "jconvert/filetext.h"
#include "jconvert/insert_text.h"
#include "tests/unit/hex.h"
#include "jconvert/jconvert.h"
#include "jconvert/reference.h"
#include "jconvert/unicode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace R = jconvert_reference;

namespace {

void Compare(const char* operation, const std::string& text, const std::string& fast,
             const std::string& reference) {
    if (fast == reference) return;
    ADD_FAILURE() << operation << " on " << ToHex(text) << "\n  fast:      " << ToHex(fast)
                  << "\n  reference: " << ToHex(reference);
}

void CompareLost(const char* operation, const std::string& text, const LostCharacters& fast,
                 const LostCharacters& reference) {
    if (fast.count == reference.count && fast.firstCodePoint == reference.firstCodePoint &&
        fast.firstMalformed == reference.firstMalformed && fast.firstLine == reference.firstLine &&
        fast.firstColumn == reference.firstColumn)
        return;
    ADD_FAILURE() << operation << " counts its lost characters otherwise on " << ToHex(text);
}

// Checks every operation on a copy of text in a buffer of exactly its size,
// so that the sanitizers catch a block read past its end.
void ExpectSame(const std::string& bytes) {
    const std::vector<char> buffer(bytes.begin(), bytes.end());
    const std::string_view text(buffer.data(), buffer.size());
    EXPECT_EQ(DetectCode(text), R::DetectCode(text)) << ToHex(bytes);
    Compare("JisToEuc", bytes, JisToEuc(text), R::JisToEuc(text));
    Compare("EucToJis", bytes, EucToJis(text), R::EucToJis(text));
    LostCharacters lost, referenceLost;
    Compare("JisToSjis", bytes, JisToSjis(text, lost), R::JisToSjis(text, referenceLost));
    CompareLost("JisToSjis", bytes, lost, referenceLost);
    Compare("EucToSjis", bytes, EucToSjis(text, lost), R::EucToSjis(text, referenceLost));
    CompareLost("EucToSjis", bytes, lost, referenceLost);
    Compare("SjisToJis", bytes, SjisToJis(text), R::SjisToJis(text));
    Compare("SjisToEuc", bytes, SjisToEuc(text), R::SjisToEuc(text));
    Compare("ConvertCode", bytes, ConvertCode(text, CodeSjis), R::ConvertCode(text, CodeSjis));
    Compare("TextFromFileBytes", bytes, TextFromFileBytes(text), R::TextFromFileBytes(text));
    for (const SjisRange range : {SjisRange::Cp932, SjisRange::Jis0208}) {
        Compare("UnicodeToSjis", bytes, UnicodeToSjis(text, UnicodeForm::Utf8, lost, range),
                R::UnicodeToSjis(text, UnicodeForm::Utf8, referenceLost, range));
        CompareLost("UnicodeToSjis", bytes, lost, referenceLost);
    }
    // The count alone, by its own bulk paths, against the reference's.
    for (const UnicodeForm form : {UnicodeForm::Utf8, UnicodeForm::Utf16Le, UnicodeForm::Utf16Be}) {
        R::UnicodeToSjis(text, form, referenceLost);
        EXPECT_EQ(UnicodeToSjisLostCount(text, form), referenceLost.count)
            << "UnicodeToSjisLostCount on " << ToHex(bytes);
    }
    // The insert's cut at the first U+0000 of UTF-16, found a block at a time.
    std::size_t zero = 0;
    while (zero + 1 < text.size() && (text[zero] != 0 || text[zero + 1] != 0)) zero += 2;
    if (zero + 1 >= text.size()) zero = text.size();
    R::UnicodeToSjis(text.substr(0, zero), UnicodeForm::Utf16Le, referenceLost);
    const std::string marked = "\xFF\xFE" + bytes;
    const std::vector<char> markedBuffer(marked.begin(), marked.end());
    EXPECT_EQ(LostCount(std::string_view(markedBuffer.data(), markedBuffer.size()),
                        SourceEncoding::Utf16Le),
              referenceLost.count)
        << "LostCount from UTF-16 on " << ToHex(bytes);
    Compare("SjisToUtf8", bytes, SjisToUtf8(text, lost), R::SjisToUtf8(text, referenceLost));
    CompareLost("SjisToUtf8", bytes, lost, referenceLost);
}

std::string Repeat(std::string_view unit, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += unit;
    out.resize(bytes);
    return out;
}

// Runs that the bulk paths take whole: 7-bit text, EUC-JP and Shift_JIS
// pairs, JIS double-byte text, CR LF lines, UTF-8 kana and kanji, UTF-16
// 7-bit text and kana; and 7-bit text that reads as JIS pairs with line
// breaks, or as katakana, after an escape sequence or SO.
const std::string_view Fillers[] = {
    "abcdefgh",
    "0!\r\n",
    "0123!_`~",
    "\xB0\xA1\xA4\xA2",
    "\x88\x9F\x82\xA0",
    "\x1B$B0!$\"",
    "ab\r\n",
    "\xE3\x81\x82\xE4\xBA\x9C",
    std::string_view("a\0b\0", 4),
    "\x42\x30\x44\x30",
};

// Units that make a bulk path stop or a step decide: escape sequences,
// katakana with and without marks, lone and odd lead bytes, line breaks,
// binary bytes, and pairs that mix both kinds of byte.
const std::string_view Deciders[] = {
    "\x1B$B",
    "\x1B$@",
    "\x1B(J",
    "\x1B(B",
    "\x1BK10!",
    "\x1B",
    "\x8E\xB6\x8E\xDE",
    "\x8E",
    "\xB6\xDE",
    "\xCA\xDF",
    "\xB1",
    "\x82",
    "\x82\x41",
    "\x81\x7F",
    "\xE0\xFD",
    "\xA4\xE0\x9C",
    "\x80",
    "\xFF",
    "\xA0",
    "\r",
    "\n",
    "\r\n",
    "\n\r",
    "\x07",
    std::string_view("\0", 1),
    // UTF-8: four-byte and two-byte sequences, a cut-off one, a surrogate,
    // the user-defined area, an IBM extension, a half-width katakana, an
    // overlong form of a character that code page 932 holds (§).
    "\xF0\x9F\x98\x80",
    "\xC2\xA5",
    "\xE3\x81",
    "\xED\xA0\x80",
    "\xEE\x80\x80",
    "\xE2\x85\xB0",
    "\xEF\xBD\xB1",
    "\xE0\x82\xA7",
    // UTF-16, read little-endian: U+0000, a surrogate pair, a lone high
    // surrogate, units that code page 932 does not hold (é just past 7 bits).
    std::string_view("\0\0", 2),
    std::string_view("\x3D\xD8\x00\xDE", 4),
    "\x3D\xD8",
    std::string_view("\x00\xAC", 2),
    std::string_view("\xE9\x00", 2),
    // EUC-JP's JIS X 0212: code page 932 holds 丨, not 鷗; no character; a
    // 0x8F that leads a pair. Lead bytes before a line break.
    "\x8F\xB0\xA9",
    "\x8F\xEC\xBF",
    "\x8F\xA1\xA1",
    "\x8F\xB0",
    "\x8F",
    "\xB0\r\n",
    "\xB0\n",
    // JIS: the katakana mode by escape sequence and by SO, left by SI.
    "\x1B(I",
    "\x0E",
    "\x0F",
    "\x0E\x31\x0F",
};

TEST(FastPaths, AgreeWhenTheDecidingByteSitsNearABlockEdge) {
    // Every offset from 0 to 40 puts the decider on each side of a 16-byte
    // block and an 8-byte word; the tails end the text inside a block.
    for (const std::string_view filler : Fillers) {
        for (const std::string_view decider : Deciders) {
            for (std::size_t before = 0; before <= 40; ++before) {
                for (const std::size_t after : {0, 1, 15, 17}) {
                    ExpectSame(Repeat(filler, before) + std::string(decider) +
                               Repeat(filler, after));
                }
            }
        }
    }
}

TEST(FastPaths, AgreeOnEveryPrefixOfMixedText) {
    // Japanese text in each encoding, as the man-page corpora mix it; each
    // prefix ends at another offset within a block.
    const std::string texts[] = {
        "file \xA4\xCB\xA4\xCF\xC2\xD0\xB1\xFE\xA4\xB9\xA4\xEB .AppleDouble "
        "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\r\n\x8E\xB6\x8E\xDE\xB0\xA1 x\r\n",
        "file \x82\xC9\x82\xCD\x91\xCE\x89\x9E\x82\xB7\x82\xE9 .AppleDouble "
        "\x83\x74\x83\x40\x83\x43\x83\x8B\r\n\xB6\xDE\xCA\xDF\x88\x9F x\r\n",
        "file \x1B$B$K$OBP1~$9$k\x1B(B .AppleDouble \x1B$B%U%!%$%k\x1B(B\r\n"
        "\x1B$B0!\r\n0!\x1B(J x\r\n",
    };
    for (const std::string& text : texts) {
        const std::string longer = text + text + text;
        for (std::size_t n = 0; n <= longer.size(); ++n) ExpectSame(longer.substr(0, n));
    }
}

TEST(FastPaths, AgreeAcrossTheStretchThatOneBulkCallTakes) {
    // A bulk call looks at no more than 4 KiB; put a decider on either side
    // of where the first call ends.
    for (const std::string_view filler : Fillers) {
        for (const std::string_view decider :
             {Deciders[0], Deciders[6], Deciders[11], Deciders[19]}) {
            for (std::size_t at = 4096 - 17; at <= 4096 + 1; ++at) {
                ExpectSame(Repeat(filler, at) + std::string(decider) + Repeat(filler, 9000 - at));
            }
        }
    }
}

TEST(FastPaths, AgreeOnRandomText) {
    // Bytes drawn from those that matter, in runs, so that blocks hold long
    // stretches of one kind with a stray byte among them.
    static const char bytes[] = "a \r\n\x1B$(B@J\x21\x7E\x7F\x80\x81\x8E\x8F\x9F\xA0\xA1\xB6\xDE"
                                "\xDF\xE0\xE3\xEF\xF0\xFD\xFE\xFF\x07\x0E\x0FI";
    const std::string_view alphabet(bytes, sizeof bytes - 1);
    std::mt19937 random(5);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const std::size_t size = random() % 300;
        while (text.size() < size) {
            const char b = alphabet[random() % alphabet.size()];
            text.append(1 + random() % 20, b);
            if (random() % 2) text += Fillers[random() % std::size(Fillers)];
        }
        ExpectSame(text);
        if (HasFailure()) return;
    }
}

} // namespace
