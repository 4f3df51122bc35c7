// The add-on's start-up rules that need no Windows: reading the "/w="
// switch from the command line's parameters (SplitCommandLine) and the
// warning text. Texts are bytes in the system code page (Shift_JIS).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lower-cases the bytes in place without changing their number; on Windows
// this is CharLowerBuffA, so that the system's locale decides.
using LowerCaseFn = void (*)(std::string& bytes);

// Bytes after the prefix that are looked at: the digits of any 32-bit
// window handle (4294967295).
inline constexpr std::size_t SwitchDigitLimit = 10;

// GetSwitchNumber on already split parameters: the number after the first
// parameter (from element 1 on) that starts with prefix and is longer than
// it, built from the ASCII digits among the next SwitchDigitLimit bytes
// (other bytes are skipped); 0 if none. It may exceed 32 bits, and then
// names no window.
std::uint64_t SwitchNumber(const std::vector<std::string>& params, std::string_view prefix,
                           LowerCaseFn lowerCase);

// The box shown when no host window is found, in Shift_JIS.
std::string WarningText();
