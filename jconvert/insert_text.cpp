#include "jconvert/insert_text.h"

#include "jconvert/blocks.h"
#include "jconvert/filetext.h"
#include "jconvert/guess.h"
#include "jconvert/jconvert.h"
#include "jconvert/lead_byte.h"
#include "jconvert/whole_units.h"

using jconvert_internal::NonZeroUnitPrefix;
using jconvert_internal::WholeEucUnits;
using jconvert_internal::WholeJisUnits;
using jconvert_internal::WholeUnicodeUnits;

namespace {

// The bytes up to the first U+0000 (the file step's cut, made before
// decoding so that nothing past it is counted as lost).
std::string_view UpToZero(std::string_view bytes, UnicodeForm form) {
    if (form == UnicodeForm::Utf8) return bytes.substr(0, bytes.find('\0'));
    for (std::size_t pos = NonZeroUnitPrefix(bytes.data(), bytes.size()); pos + 1 < bytes.size();
         pos += 2) {
        if (bytes[pos] == '\0' && bytes[pos + 1] == '\0') return bytes.substr(0, pos);
    }
    return bytes;
}

// The file step. With openEnd the bytes are a file's head with more after
// them (and no zero byte): their last line may go on, so the break that the
// step gives an unended last line is left off.
std::string FileStep(std::string_view bytes, bool openEnd) {
    std::string text = TextFromFileBytes(bytes);
    if (openEnd && !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') {
        text.resize(text.size() - 2);
    }
    return text;
}

// Each function below takes openEnd for a file's head, of which it converts
// the whole units only, and clears it where a zero ends the file within the
// head, which then is whole.

// Decodes the bytes after the byte order mark (bomLength bytes) and frees
// them before the file step. Shift_JIS holds no 0x00, 0x0D or 0x0A within a
// pair, so the file step on the result treats line breaks as the source
// had them; the lost characters keep their lines and columns through it.
HostText FromUnicode(std::string fileBytes, std::size_t bomLength, UnicodeForm form,
                     bool& openEnd) {
    HostText host;
    const std::string_view afterMark = std::string_view(fileBytes).substr(bomLength);
    std::string_view text = UpToZero(afterMark, form);
    host.notText = text.size() != afterMark.size();
    openEnd = openEnd && !host.notText;
    if (openEnd) text = text.substr(0, WholeUnicodeUnits(text, form));
    std::string sjis = UnicodeToSjis(text, form, host.lost);
    std::string().swap(fileBytes);
    host.text = FileStep(sjis, openEnd);
    return host;
}

HostText FromLegacy(std::string fileBytes, std::optional<SourceEncoding> chosen, bool& openEnd) {
    const bool cut = fileBytes.find('\0') != std::string::npos;
    openEnd = openEnd && !cut;
    std::string text = FileStep(fileBytes, openEnd);
    std::string().swap(fileBytes);
    const int detected = DetectCode(text);
    HostText host;
    host.notText = cut || detected == CodeBinary;
    // The file step came first, so the lost characters are placed in the
    // text as the host gets it.
    if (!chosen) {
        host.text = ConvertDetected(text, detected, CodeSjis, host.lost);
        return host;
    }
    switch (*chosen) {
    case SourceEncoding::Jis:
        if (openEnd) text.resize(WholeJisUnits(text));
        host.text = JisToSjis(text, host.lost);
        break;
    case SourceEncoding::EucJp:
        if (openEnd) text.resize(WholeEucUnits(text));
        host.text = EucToSjis(text, host.lost);
        break;
    // Shift_JIS passes unchanged: PreviewText leaves off a lead byte cut
    // from its trail as it reads the lines.
    default: host.text = std::move(text);
    }
    return host;
}

// How a Unicode choice reads a file's bytes.
struct UnicodeReading {
    UnicodeForm form;
    std::size_t bomLength;
};

std::optional<UnicodeReading> ChosenUnicode(std::string_view bytes, SourceEncoding chosen) {
    if (chosen == SourceEncoding::Utf8) {
        return UnicodeReading{UnicodeForm::Utf8, bytes.starts_with("\xEF\xBB\xBF") ? 3u : 0u};
    }
    if (chosen == SourceEncoding::Utf16Le) {
        return UnicodeReading{UnicodeForm::Utf16Le, bytes.starts_with("\xFF\xFE") ? 2u : 0u};
    }
    if (chosen == SourceEncoding::Utf16Be) {
        return UnicodeReading{UnicodeForm::Utf16Be, bytes.starts_with("\xFE\xFF") ? 2u : 0u};
    }
    return std::nullopt;
}

HostText FromChoice(std::string fileBytes, SourceEncoding chosen, bool& openEnd) {
    if (const auto unicode = ChosenUnicode(fileBytes, chosen)) {
        return FromUnicode(std::move(fileBytes), unicode->bomLength, unicode->form, openEnd);
    }
    return FromLegacy(std::move(fileBytes), chosen, openEnd);
}

// Where the first `lines` lines of a Shift_JIS text end, each with its
// break, read as the lost characters' places are counted (a lead byte and
// the byte after it are one character; a line ends at CR LF, a lone CR or a
// lone LF). With openEnd the text may go on, and a lead byte or a CR at its
// very end is left off: its trail, or an LF, may follow.
std::size_t FirstLinesEnd(std::string_view text, std::size_t lines, bool openEnd) {
    std::size_t pos = 0;
    for (std::size_t ended = 0; ended < lines && pos < text.size();) {
        const auto b = static_cast<unsigned char>(text[pos]);
        const bool lastByte = pos + 1 == text.size();
        if (openEnd && lastByte && (IsSjisLeadByte(b) || b == '\r')) break;
        const bool crLf = b == '\r' && !lastByte && text[pos + 1] == '\n';
        ended += b == '\r' || b == '\n';
        pos += lastByte ? 1 : IsSjisLeadByte(b) || crLf ? 2 : 1;
    }
    return pos;
}

} // namespace

HostText InsertText(std::string fileBytes, std::optional<SourceEncoding> chosen) {
    bool openEnd = false;
    if (chosen) return FromChoice(std::move(fileBytes), *chosen, openEnd);
    const EncodingGuess guess = GuessFileEncoding(fileBytes);
    switch (guess.encoding) {
    case FileEncoding::Utf8:
        return FromUnicode(std::move(fileBytes), guess.bomLength, UnicodeForm::Utf8, openEnd);
    case FileEncoding::Utf16Le:
        return FromUnicode(std::move(fileBytes), guess.bomLength, UnicodeForm::Utf16Le, openEnd);
    case FileEncoding::Utf16Be:
        return FromUnicode(std::move(fileBytes), guess.bomLength, UnicodeForm::Utf16Be, openEnd);
    case FileEncoding::Utf32Le:
    case FileEncoding::Utf32Be: throw UnsupportedText("UTF-32 text is not supported");
    case FileEncoding::Legacy: break;
    }
    return FromLegacy(std::move(fileBytes), std::nullopt, openEnd);
}

std::optional<SourceEncoding> ProposedEncoding(std::string_view fileBytes) {
    switch (GuessFileEncoding(fileBytes).encoding) {
    case FileEncoding::Utf8: return SourceEncoding::Utf8;
    case FileEncoding::Utf16Le: return SourceEncoding::Utf16Le;
    case FileEncoding::Utf16Be: return SourceEncoding::Utf16Be;
    case FileEncoding::Legacy: break;
    default: return std::nullopt;
    }
    switch (DetectCode(TextFromFileBytes(fileBytes))) {
    case CodeJisNew:
    case CodeJisOld: return SourceEncoding::Jis;
    case CodeEuc: return SourceEncoding::EucJp;
    case CodeSjis: return SourceEncoding::ShiftJis;
    default: return std::nullopt;
    }
}

SourceEncoding Utf16ChoiceFor(std::string_view fileBytes) {
    if (fileBytes.starts_with("\xFE\xFF")) return SourceEncoding::Utf16Be;
    if (fileBytes.starts_with("\xFF\xFE")) return SourceEncoding::Utf16Le;
    // Without a mark, only a file with a zero byte can be guessed UTF-16.
    if (fileBytes.find('\0') == std::string_view::npos) return SourceEncoding::Utf16Le;
    return GuessFileEncoding(fileBytes).encoding == FileEncoding::Utf16Be ? SourceEncoding::Utf16Be
                                                                          : SourceEncoding::Utf16Le;
}

std::string PreviewText(std::string_view head, bool wholeFile, SourceEncoding choice,
                        std::size_t lines) {
    bool openEnd = !wholeFile;
    const std::string text = FromChoice(std::string(head), choice, openEnd).text;
    return text.substr(0, FirstLinesEnd(text, lines, openEnd));
}

std::size_t LostCount(std::string_view fileBytes, SourceEncoding choice) {
    if (choice == SourceEncoding::ShiftJis) return 0;
    const auto unicode = ChosenUnicode(fileBytes, choice);
    if (!unicode) {
        // On the text after the file step, as inserted: once it widens a
        // line break, a JIS escape sequence may take along other bytes.
        bool openEnd = false;
        return FromLegacy(std::string(fileBytes), choice, openEnd).lost.count;
    }
    const std::string_view text = UpToZero(fileBytes.substr(unicode->bomLength), unicode->form);
    return UnicodeToSjisLostCount(text, unicode->form);
}
