// Paths as the system writes them, in its code page (Shift_JIS): the second
// byte of a double-byte character may be 0x5C, and is then no "\" (as in
// "表" and "ソ"). The executable's names come from its path.
#pragma once

#include <string>
#include <string_view>

// Whether the path ends in a "\" that is a separator.
bool EndsWithSeparator(std::string_view path);

// The file name after the last "\" or ":" of path, without its last
// extension.
std::string ExeBaseName(std::string_view path);

// The application's title, from the program file's full path: the file
// name up to its first dot, every letter after the first in lower case.
std::string ApplicationTitle(std::string_view exePath);
