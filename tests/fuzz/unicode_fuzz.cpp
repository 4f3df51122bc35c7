// Fuzz target: the Unicode conversions both ways, the lost characters and
// where the first one is placed, the round trip of code page 932 text, the
// guess and the insert pipeline, on any bytes, checked for memory errors
// (ASan, UBSan) and for the invariants below.
#include "jconvert/guess.h"
#include "jconvert/insert_text.h"
#include "jconvert/jconvert.h"
#include "jconvert/unicode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

bool IsSjisLead(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::size_t SjisLength(std::string_view text, std::size_t pos) {
    return IsSjisLead(static_cast<std::uint8_t>(text[pos])) ? 2 : 1;
}

std::size_t Utf8Length(std::string_view text, std::size_t pos) {
    const auto b = static_cast<std::uint8_t>(text[pos]);
    return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// Whether text holds mark at pos, by bytes, which keeps the fuzzer's
// comparison tracing out of this check.
bool MarkAt(std::string_view text, std::size_t pos, std::string_view mark) {
    if (text.size() - pos < mark.size()) return false;
    for (std::size_t k = 0; k < mark.size(); ++k) {
        if (text[pos + k] != mark[k]) return false;
    }
    return true;
}

std::size_t Count(std::string_view text, std::string_view mark,
                  std::size_t (*length)(std::string_view, std::size_t)) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += length(text, pos)) {
        n += MarkAt(text, pos, mark);
    }
    return n;
}

// The report's count is no more than the marks in the output, and its line
// and column lead to one of them (counted as the core counts them).
void CheckLost(std::string_view out, const LostCharacters& lost, std::string_view mark,
               std::size_t (*length)(std::string_view, std::size_t)) {
    Require(lost.count <= Count(out, mark, length), "every lost character left its mark");
    if (lost.count == 0) return;
    std::size_t line = 1, column = 1, pos = 0;
    while (pos < out.size() && (line < lost.firstLine || column < lost.firstColumn)) {
        const char c = out[pos];
        Require(line <= lost.firstLine, "the first lost character's line exists");
        if (c == '\r' || c == '\n') {
            Require(line < lost.firstLine, "the first lost character's column exists");
            ++line;
            column = 1;
            pos += c == '\r' && pos + 1 < out.size() && out[pos + 1] == '\n' ? 2 : 1;
        } else {
            ++column;
            pos += length(out, pos);
        }
    }
    Require(MarkAt(out, pos, mark), "the first lost character's place holds its mark");
}

// Whether a pair is a character, looked up once for all pairs.
bool Decodes(std::uint8_t lead, std::uint8_t trail) {
    static const std::vector<bool> decodes = [] {
        std::vector<bool> table(0x10000);
        for (int pair = 0; pair < 0x10000; ++pair) {
            LostCharacters lost;
            SjisToUtf8(std::string{static_cast<char>(pair >> 8), static_cast<char>(pair)}, lost);
            table[pair] = lost.count == 0;
        }
        return table;
    }();
    return decodes[lead << 8 | trail];
}

// Valid code page 932 text that the encoder writes back (the user-defined
// area, F0-F9, is left out): 7-bit bytes, 0x80, katakana and the pairs that
// decode, from any bytes.
std::string ValidCp932(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b <= 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            text += static_cast<char>(b);
        } else if (IsSjisLead(b) && !(b >= 0xF0 && b <= 0xF9) && i + 1 < bytes.size()) {
            int trail = 0x40 + static_cast<std::uint8_t>(bytes[++i]) % 188;
            if (trail >= 0x7F) ++trail;
            if (Decodes(b, static_cast<std::uint8_t>(trail))) {
                text += static_cast<char>(b);
                text += static_cast<char>(trail);
            }
        }
    }
    return text;
}

// Shift_JIS -> UTF-8 -> Shift_JIS keeps every character, and changes a pair
// only where code page 932 holds the character twice: a NEC selected IBM
// extension (ED, EE) goes to the IBM extension (FA-FC), or for ¬ to JIS X
// 0208 (81CA), and an IBM extension or a NEC row 13 character (87) that JIS
// X 0208 or NEC row 13 also holds goes to that earlier cell.
void CheckRoundTrip(std::string_view bytes) {
    const std::string sjis = ValidCp932(bytes);
    LostCharacters lost;
    const std::string utf8 = SjisToUtf8(sjis, lost);
    Require(lost.count == 0, "valid code page 932 text decodes without loss");
    const std::string back = UnicodeToSjis(utf8, UnicodeForm::Utf8, lost);
    Require(lost.count == 0, "decoded code page 932 text encodes without loss");
    Require(SjisToUtf8(back, lost) == utf8, "the round trip keeps every character");
    std::size_t a = 0, b = 0;
    while (a < sjis.size() && b < back.size()) {
        const std::size_t la = SjisLength(sjis, a), lb = SjisLength(back, b);
        const std::string_view from = std::string_view(sjis).substr(a, la);
        const std::string_view to = std::string_view(back).substr(b, lb);
        if (from != to) {
            const auto lead = static_cast<std::uint8_t>(from[0]);
            const auto newLead = static_cast<std::uint8_t>(to[0]);
            Require(la == 2 && lb == 2, "only pairs change in the round trip");
            Require(lead == 0x87 || lead == 0xED || lead == 0xEE || lead >= 0xFA,
                    "only duplicates change in the round trip");
            if (lead == 0xED || lead == 0xEE) {
                Require(newLead != 0xED && newLead != 0xEE, "NEC selected duplicates go elsewhere");
            } else {
                Require(to < from, "any other duplicate goes to its first cell");
            }
        }
        a += la;
        b += lb;
    }
    Require(a == sjis.size() && b == back.size(), "the round trip keeps the character count");
}

// EUC-JP's JIS X 0212 characters go to Shift_JIS as through Unicode: for
// text of 7-bit bytes and 0x8F with two bytes 0xA1-0xFE made from any
// bytes, EucToSjis gives what the decoder and the encoder give, and loses
// as many characters.
void CheckJis0212(std::string_view bytes) {
    std::string euc;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b < 0x80) {
            euc += static_cast<char>(b);
        } else if (i + 2 < bytes.size()) {
            euc += '\x8F';
            for (const std::size_t k : {i + 1, i + 2}) {
                euc += static_cast<char>(0xA1 + static_cast<std::uint8_t>(bytes[k]) % 94);
            }
            i += 2;
        }
    }
    LostCharacters direct, decoded, encoded;
    const std::string sjis = EucToSjis(euc, direct);
    const std::string viaUnicode =
        UnicodeToSjis(EucToUtf8(euc, decoded), UnicodeForm::Utf8, encoded);
    Require(sjis == viaUnicode, "JIS X 0212 goes to Shift_JIS as through Unicode");
    Require(direct.count == encoded.count, "JIS X 0212 loses as through Unicode");
}

void CheckGuessAndPipeline(std::string_view bytes) {
    const EncodingGuess guess = GuessFileEncoding(bytes);
    Require(guess.bomLength <= bytes.size(), "the mark lies within the bytes");
    bool multiByte = false;
    if (guess.encoding == FileEncoding::Utf8 && guess.bomLength == 0) {
        Require(IsStrictUtf8(bytes.substr(0, bytes.find('\0')), multiByte),
                "UTF-8 is guessed only for strict UTF-8 before the first zero");
    }
    ProposedEncoding(bytes);
    const std::optional<SourceEncoding> choices[] = {std::nullopt,
                                                     SourceEncoding::Utf8,
                                                     SourceEncoding::Utf16Le,
                                                     SourceEncoding::Utf16Be,
                                                     SourceEncoding::ShiftJis,
                                                     SourceEncoding::EucJp,
                                                     SourceEncoding::Jis};
    for (const auto& chosen : choices) {
        HostText host;
        try {
            host = InsertText(std::string(bytes), chosen);
        } catch (const UnsupportedText&) {
            Require(!chosen && (guess.encoding == FileEncoding::Utf32Le ||
                                guess.encoding == FileEncoding::Utf32Be),
                    "only UTF-32 without a choice is refused");
            continue;
        }
        // The legacy path keeps the bytes that its conversion gives (a JIS
        // text may, for one, end in a cut-off escape sequence that takes the
        // last CR LF along), whose pairs need not be characters: its lost
        // characters are only counted here.
        const std::string_view text = host.text;
        if (chosen == SourceEncoding::Utf8 || chosen == SourceEncoding::Utf16Le ||
            chosen == SourceEncoding::Utf16Be) {
            Require(text.find('\0') == std::string_view::npos, "the host gets no zero byte");
            Require(text.empty() || text.ends_with("\r\n"), "decoded text ends with CR LF");
            CheckLost(text, host.lost, SjisGeta, SjisLength);
        } else {
            // Found byte by byte, since the pairs around them need not be
            // characters.
            std::size_t marks = 0;
            for (std::size_t pos = 0; pos < text.size(); ++pos) {
                if (MarkAt(text, pos, SjisGeta)) {
                    ++marks;
                    ++pos;
                }
            }
            Require(host.lost.count <= marks,
                    "every lost character of a legacy text left its mark");
            if (chosen == SourceEncoding::ShiftJis)
                Require(host.lost.count == 0, "Shift_JIS loses nothing");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool multiByte = false;
    const bool strictUtf8 = IsStrictUtf8(bytes, multiByte);

    for (const UnicodeForm form : {UnicodeForm::Utf8, UnicodeForm::Utf16Le, UnicodeForm::Utf16Be}) {
        LostCharacters lost;
        const std::string sjis = UnicodeToSjis(bytes, form, lost);
        CheckLost(sjis, lost, SjisGeta, SjisLength);
        LostCharacters decodeLost;
        SjisToUtf8(sjis, decodeLost);
        Require(decodeLost.count == 0, "the encoder writes only code page 932 characters");
        if (form == UnicodeForm::Utf8 && strictUtf8) {
            Require(lost.count == 0 || !lost.firstMalformed, "strict UTF-8 has nothing malformed");
        }

        LostCharacters narrowLost;
        const std::string narrow = UnicodeToSjis(bytes, form, narrowLost, SjisRange::Jis0208);
        CheckLost(narrow, narrowLost, SjisGeta, SjisLength);
        Require(narrowLost.count >= lost.count, "JIS X 0208 holds no more than code page 932");
        for (std::size_t pos = 0; pos < narrow.size(); pos += SjisLength(narrow, pos)) {
            const auto b = static_cast<std::uint8_t>(narrow[pos]);
            Require(b != 0x80 && b < 0xF0, "the JIS X 0208 range keeps to JIS X 0208");
        }

        const std::string utf8 = UnicodeToUtf8(bytes, form, lost);
        CheckLost(utf8, lost, "\xEF\xBF\xBD", Utf8Length);
        Require(IsStrictUtf8(utf8, multiByte), "UTF-8 output is strict UTF-8");
        if (form == UnicodeForm::Utf8 && strictUtf8) {
            Require(utf8 == bytes && lost.count == 0, "strict UTF-8 passes unchanged");
        }
    }

    using Decoder = std::string (*)(std::string_view, LostCharacters&);
    for (const Decoder decode : {SjisToUtf8, EucToUtf8, JisToUtf8}) {
        LostCharacters lost;
        const std::string utf8 = decode(bytes, lost);
        Require(IsStrictUtf8(utf8, multiByte), "the legacy decoders write strict UTF-8");
        CheckLost(utf8, lost, "\xEF\xBF\xBD", Utf8Length);
    }

    CheckRoundTrip(bytes);
    CheckJis0212(bytes);
    CheckGuessAndPipeline(bytes);
    return 0;
}
