// The byte-by-byte forms of the jconvert operations, without the bulk
// paths: the measure that the fast forms are tested against.
#pragma once

#include "jconvert/unicode.h"

#include <string>
#include <string_view>

namespace jconvert_reference {

int DetectCode(std::string_view text);
std::string JisToEuc(std::string_view text);
std::string EucToJis(std::string_view text);
std::string JisToSjis(std::string_view text);
std::string JisToSjis(std::string_view text, LostCharacters& lost);
std::string EucToSjis(std::string_view text);
std::string EucToSjis(std::string_view text, LostCharacters& lost);
std::string SjisToJis(std::string_view text);
std::string SjisToEuc(std::string_view text);
std::string ConvertCode(std::string_view text, int target);
std::string TextFromFileBytes(std::string_view bytes);
bool IsStrictUtf8(std::string_view bytes, bool& multiByte);
std::string UnicodeToSjis(std::string_view text, UnicodeForm form, LostCharacters& lost,
                          SjisRange range = SjisRange::Cp932);
std::string SjisToUtf8(std::string_view text, LostCharacters& lost);

} // namespace jconvert_reference
