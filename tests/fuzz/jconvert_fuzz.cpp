// Fuzz target: detection, every converter, the file step and the file's
// encoding guess on any bytes, checked for memory errors (ASan, UBSan) and for
// the invariants below.
#include "jconvert/filetext.h"
#include "jconvert/guess.h"
#include "jconvert/jconvert.h"
#include "jconvert/unicode.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

using Converter = std::string (*)(std::string_view);
const Converter Converters[] = {JisToEuc, EucToJis, JisToSjis, EucToSjis, SjisToJis, SjisToEuc};

// Valid Shift_JIS made from any bytes: 7-bit bytes but ESC, half-width
// katakana when asked for (else no SO either, which JIS reads as the
// katakana shift), and JIS X 0208 pairs whose trail byte is folded into
// 0x40-0xFC without 0x7F. Other bytes are left out.
std::string ValidShiftJis(std::string_view bytes, bool withKana) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
        if ((b < 0x80 && b != 0x1B && (withKana || b != 0x0E)) ||
            (withKana && b >= 0xA1 && b <= 0xDF)) {
            text += static_cast<char>(b);
        } else if (lead && i + 1 < bytes.size()) {
            int trail = 0x40 + static_cast<std::uint8_t>(bytes[++i]) % 188;
            if (trail >= 0x7F) ++trail;
            text += static_cast<char>(b);
            text += static_cast<char>(trail);
        }
    }
    return text;
}

std::string WithoutBreaks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

// Geta marks in text, found byte by byte (and not by a search that the
// fuzzer would trace): each lost character wrote one, and a text may hold
// more of its own.
std::size_t GetaMarks(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos + 1 < text.size(); ++pos) {
        if (text[pos] == SjisGeta[0] && text[pos + 1] == SjisGeta[1]) {
            ++n;
            ++pos;
        }
    }
    return n;
}

// The conversions to Shift_JIS count what they lose beside the same bytes
// as their plain forms, and place the first one within their output.
void CheckLost(std::string_view text, std::string (*plain)(std::string_view),
               std::string (*counting)(std::string_view, LostCharacters&)) {
    LostCharacters lost;
    const std::string out = counting(text, lost);
    Require(out == plain(text), "the counting form gives the plain form's bytes");
    Require(lost.count <= GetaMarks(out), "every lost character left its mark");
    if (lost.count == 0) return;
    Require(lost.firstLine >= 1 && lost.firstColumn >= 1 && lost.firstLine <= out.size() + 1 &&
                lost.firstColumn <= out.size(),
            "the first lost character lies within the output");
    Require(lost.firstMalformed || lost.firstCodePoint >= 0x80,
            "a lost character is malformed or has its code point");
}

void CheckFileStep(std::string_view bytes) {
    const std::string text = TextFromFileBytes(bytes);
    Require(text.find('\0') == std::string::npos,
            "the file step drops everything from a zero byte");
    Require(text.empty() || text.ends_with("\r\n"), "the text is empty or ends with CR LF");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            Require(i + 1 < text.size() && text[i + 1] == '\n', "CR only in CR LF");
        if (text[i] == '\n') Require(i > 0 && text[i - 1] == '\r', "LF only in CR LF");
    }
    Require(WithoutBreaks(text) == WithoutBreaks(bytes.substr(0, bytes.find('\0'))),
            "the file step changes nothing but line breaks");
    Require(TextFromFileBytes(text) == text, "the file step leaves its own text as it is");
}

// UTF-8 decoded the plain way, for IsStrictUtf8 to be checked against: the
// lead's high one bits give the length, and the code point must need that
// many bytes, be no surrogate and be at most U+10FFFF.
bool DecodesAsUtf8(std::string_view bytes, bool& multiByte) {
    multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        const std::size_t length = static_cast<std::size_t>(std::countl_one(lead));
        if (length == 0) {
            ++i;
            continue;
        }
        if (length == 1 || length > 4 || bytes.size() - i < length) return false;
        char32_t codePoint = lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = codePoint << 6 | (next & 0x3Fu);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < least[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
            codePoint > 0x10FFFF) {
            return false;
        }
        multiByte = true;
        i += length;
    }
    return true;
}

void CheckGuess(std::string_view text, std::string_view view) {
    bool multiByte = false, decodedMultiByte = false;
    const bool valid = IsStrictUtf8(text, multiByte);
    Require(valid == DecodesAsUtf8(text, decodedMultiByte), "IsStrictUtf8 agrees with a decoder");
    Require(multiByte == decodedMultiByte, "IsStrictUtf8 sees the multi-byte sequences");

    const EncodingGuess guess = GuessFileEncoding(text);
    Require(guess.bomLength <= text.size(), "the byte order mark lies inside the text");
    const bool bom = guess.bomLength > 0;
    const std::size_t zero = text.find('\0');
    const bool utf16 =
        guess.encoding == FileEncoding::Utf16Le || guess.encoding == FileEncoding::Utf16Be;
    if (!bom && utf16) {
        Require(zero != std::string_view::npos && text.size() % 2 == 0,
                "UTF-16 without a mark has a zero byte and whole units");
    }
    // UTF-8 and legacy text are judged by the bytes before the first zero.
    const std::string_view beforeZero = text.substr(0, zero);
    if (guess.encoding == FileEncoding::Utf8) {
        bool beforeMulti = false;
        Require(
            IsStrictUtf8(beforeZero.substr(guess.bomLength), beforeMulti) && (bom || beforeMulti),
            "UTF-8 is valid before the first zero, after its mark or with a multi-byte sequence");
    }
    if (guess.encoding == FileEncoding::Utf8 || guess.encoding == FileEncoding::Legacy) {
        const EncodingGuess cut = GuessFileEncoding(beforeZero);
        Require(cut.encoding == guess.encoding && cut.bomLength == guess.bomLength,
                "nothing after the first zero changes the guess");
    }
    const std::string copy(view);
    const EncodingGuess ofView = GuessFileEncoding(view), ofCopy = GuessFileEncoding(copy);
    Require(ofView.encoding == ofCopy.encoding && ofView.bomLength == ofCopy.bomLength,
            "GuessFileEncoding reads only its view");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const int code = DetectCode(text);
    Require(code >= CodeAscii && code <= CodeEucOrSjis, "DetectCode gives a code identifier");

    // On a view that stops before the last byte, nothing may depend on that byte.
    const std::string_view view = text.substr(0, size > 0 ? size - 1 : 0);
    const std::string copy(view);
    Require(DetectCode(view) == DetectCode(copy), "DetectCode reads only its view");
    for (const Converter convert : Converters) {
        Require(convert(view) == convert(copy), "a converter reads only its view");
        convert(text); // for the sanitizers and the output-size assertions
    }
    Require(JisToEuc(text).find('\x1B') == std::string::npos, "every ESC is read as an escape");
    CheckLost(text, JisToSjis, JisToSjis);
    CheckLost(text, EucToSjis, EucToSjis);

    const int targets[] = {CodeJisNew, CodeEuc, CodeSjis, CodeAscii, CodeJisOld, 7};
    for (const int target : targets) {
        const std::string converted = ConvertCode(text, target);
        const bool unchanged = code == CodeAscii || code == CodeBinary || code == CodeEucOrSjis ||
                               code == target || (code == CodeJisOld && target == CodeJisNew) ||
                               (target != CodeJisNew && target != CodeEuc && target != CodeSjis);
        if (unchanged) Require(converted == text, "ConvertCode leaves the text unchanged");
    }

    CheckFileStep(text);
    CheckFileStep(view);
    CheckGuess(text, view);

    const std::string sjis = ValidShiftJis(text, true);
    Require(EucToSjis(SjisToEuc(sjis)) == sjis, "Shift_JIS -> EUC-JP -> Shift_JIS");
    const std::string sjisNoKana = ValidShiftJis(text, false);
    Require(JisToSjis(SjisToJis(sjisNoKana)) == sjisNoKana, "Shift_JIS -> JIS -> Shift_JIS");
    const std::string euc = SjisToEuc(sjisNoKana);
    Require(JisToEuc(EucToJis(euc)) == euc, "EUC-JP -> JIS -> EUC-JP");
    return 0;
}
