// A command line split into parameters, as every program here reads its own
// (GetCommandLineA). Bytes in the system code page (Shift_JIS).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Bytes up to 0x20 (blanks and control characters) separate, double quotes
// group and are removed; a backslash is an ordinary byte. Element 0 is the
// program as written on the command line.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
