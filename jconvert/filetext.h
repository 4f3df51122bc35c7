// From a file's bytes to the text that the insert commands hand to the host.
#pragma once

#include <string>
#include <string_view>

// Cuts the bytes at the first zero byte, splits them into lines (a line ends
// at CR LF, at a lone CR or at a lone LF) and rebuilds the text with every
// line followed by CR LF. A break at the very end adds no empty line; empty
// input gives an empty text.
std::string TextFromFileBytes(std::string_view bytes);
