// The parts of the forms layer that need no window system: how ini values,
// the program's title and the dialog filter are read, and the two decision
// tables of the toolbar form. Kept apart from Win32 so they are unit-tested
// natively.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// A Shift_JIS lead byte: the byte after it belongs to the same character.
bool IsSjisLeadByte(unsigned char c);

// The value of an ini key as a whole number: optional blanks, an optional
// sign and decimal digits that fit 32 bits. Anything else (empty, hex, a
// fraction, trailing text, overflow) gives def.
int IniValueToInteger(std::string_view value, int def);

// The application's title, from the program file's full path: the file
// name up to its first dot, every letter after the first in lower case.
std::string ApplicationTitle(std::string_view exePath);

// The text of the standard error box: the message with a full stop.
std::string ErrorBoxText(std::string_view message);

// "name|pattern|name|pattern" to the NUL-separated, double-NUL-terminated
// list that GetOpenFileNameA takes. A "|" that is the second byte of a
// double-byte character is not a separator.
std::string DialogFilter(std::string_view filter);

// What ToolButton3Click shows for a detected code: which guess Label2 names
// and which radio button is checked; None leaves both alone. The captions
// themselves are the form's texts.
enum class CodeGuess { None, Sjis, Jis, Euc };
CodeGuess GuessForCode(int code);

// The toolbar's left edge for the host's [Browser] Menu setting. The host's
// state is asked, through hostState, only when the setting does not decide.
int ToolBarLeft(int browserMenu, const std::function<int()>& hostState);
