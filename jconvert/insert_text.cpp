#include "jconvert/insert_text.h"

#include "jconvert/filetext.h"
#include "jconvert/guess.h"
#include "jconvert/jconvert.h"

namespace {

// The bytes up to the first U+0000 (the file step's cut, made before
// decoding so that nothing past it is counted as lost).
std::string_view UpToZero(std::string_view bytes, UnicodeForm form) {
    if (form == UnicodeForm::Utf8) return bytes.substr(0, bytes.find('\0'));
    for (std::size_t pos = 0; pos + 1 < bytes.size(); pos += 2) {
        if (bytes[pos] == '\0' && bytes[pos + 1] == '\0') return bytes.substr(0, pos);
    }
    return bytes;
}

// Decodes the bytes after the byte order mark (bomLength bytes) and frees
// them before the file step. Shift_JIS holds no 0x00, 0x0D or 0x0A within a
// pair, so the file step on the result treats line breaks as the source
// had them; the lost characters keep their lines and columns through it.
HostText FromUnicode(std::string fileBytes, std::size_t bomLength, UnicodeForm form) {
    HostText host;
    const std::string_view text = UpToZero(std::string_view(fileBytes).substr(bomLength), form);
    std::string sjis = UnicodeToSjis(text, form, host.lost);
    std::string().swap(fileBytes);
    host.text = TextFromFileBytes(sjis);
    return host;
}

HostText FromLegacy(std::string fileBytes, std::optional<SourceEncoding> chosen) {
    std::string text = TextFromFileBytes(fileBytes);
    std::string().swap(fileBytes);
    if (!chosen) return {ConvertCode(text, CodeSjis), {}};
    switch (*chosen) {
    case SourceEncoding::Jis: return {JisToSjis(text), {}};
    case SourceEncoding::EucJp: return {EucToSjis(text), {}};
    default: return {std::move(text), {}};
    }
}

} // namespace

HostText InsertText(std::string fileBytes, std::optional<SourceEncoding> chosen) {
    const std::string_view bytes = fileBytes;
    if (chosen == SourceEncoding::Utf8) {
        const std::size_t bom = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        return FromUnicode(std::move(fileBytes), bom, UnicodeForm::Utf8);
    }
    if (chosen == SourceEncoding::Utf16) {
        if (bytes.starts_with("\xFE\xFF")) {
            return FromUnicode(std::move(fileBytes), 2, UnicodeForm::Utf16Be);
        }
        const std::size_t bom = bytes.starts_with("\xFF\xFE") ? 2 : 0;
        return FromUnicode(std::move(fileBytes), bom, UnicodeForm::Utf16Le);
    }
    if (chosen) return FromLegacy(std::move(fileBytes), chosen);
    const EncodingGuess guess = GuessFileEncoding(bytes);
    switch (guess.encoding) {
    case FileEncoding::Utf8:
        return FromUnicode(std::move(fileBytes), guess.bomLength, UnicodeForm::Utf8);
    case FileEncoding::Utf16Le:
        return FromUnicode(std::move(fileBytes), guess.bomLength, UnicodeForm::Utf16Le);
    case FileEncoding::Utf16Be:
        return FromUnicode(std::move(fileBytes), guess.bomLength, UnicodeForm::Utf16Be);
    case FileEncoding::Utf32Le:
    case FileEncoding::Utf32Be: throw UnsupportedText("UTF-32 text is not supported");
    case FileEncoding::Legacy: break;
    }
    return FromLegacy(std::move(fileBytes), std::nullopt);
}

std::optional<SourceEncoding> ProposedEncoding(std::string_view fileBytes) {
    switch (GuessFileEncoding(fileBytes).encoding) {
    case FileEncoding::Utf8: return SourceEncoding::Utf8;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be: return SourceEncoding::Utf16;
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
