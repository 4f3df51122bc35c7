// The parts of our forms layer that need no window system: how ini values,
// the error box's text, the dialog filter and the open dialog's answer are
// made.
// Kept apart from Win32 so they are unit-tested natively.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The value of an ini key as a whole number: optional blanks, an optional
// sign and decimal digits that fit 32 bits. Anything else (empty, hex, a
// fraction, trailing text, overflow) gives def.
int IniValueToInteger(std::string_view value, int def);

// The text of the standard error box: the message with a full stop.
std::string ErrorBoxText(std::string_view message);

// One choice of the open dialog's file types: its name as the dialog lists
// it, and the pattern of the files it shows ("*.txt").
struct FileFilter {
    std::string name, pattern;
};

// The filters as the NUL-separated, double-NUL-terminated list that
// GetOpenFileNameA takes.
std::string DialogFilter(const std::vector<FileFilter>& filters);

// The files in the answer of an open dialog that lets several be chosen:
// one full path, or a folder followed by names in that folder, each ended by
// a NUL and the list by one more. Full paths, in the dialog's order. A
// folder whose name ends in "表" ends in the byte of a backslash, which
// there is no separator.
std::vector<std::string> ChosenFiles(std::string_view answer);
