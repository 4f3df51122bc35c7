#include "jconvert/insert_text.h"

#include "jconvert/filetext.h"
#include "jconvert/jconvert.h"

std::optional<SourceEncoding> SourceEncodingForCode(int code) {
    switch (code) {
    case CodeJisNew:
    case CodeJisOld: return SourceEncoding::Jis;
    case CodeEuc: return SourceEncoding::EucJp;
    case CodeSjis: return SourceEncoding::ShiftJis;
    default: return std::nullopt;
    }
}

std::optional<SourceEncoding> GuessSourceEncoding(std::string_view fileBytes) {
    return SourceEncodingForCode(DetectCode(TextFromFileBytes(fileBytes)));
}

std::string InsertText(std::string fileBytes, std::optional<SourceEncoding> chosen) {
    std::string text = TextFromFileBytes(fileBytes);
    std::string().swap(fileBytes);
    if (!chosen) return ConvertCode(text, CodeSjis);
    switch (*chosen) {
    case SourceEncoding::Jis: return JisToSjis(text);
    case SourceEncoding::EucJp: return EucToSjis(text);
    case SourceEncoding::ShiftJis: break;
    }
    return text;
}
