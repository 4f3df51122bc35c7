#include "insert_text.h"

#include "filetext.h"
#include "jconvert.h"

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
