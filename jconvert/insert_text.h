// The insert pipeline: from the bytes of the file a user picked to the exact
// Shift_JIS text handed to the host. The add-on's commands and `jconv insert`
// both call it, so what one inserts the other prints.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The encodings a user can name for a file in the code selection dialog.
enum class SourceEncoding { ShiftJis, Jis, EucJp };

// The encoding a detected code stands for: both kinds of JIS are JIS; a
// code that names no encoding (ASCII, binary, undecided EUC-JP or
// Shift_JIS) gives none.
std::optional<SourceEncoding> SourceEncodingForCode(int code);

// What the code selection dialog proposes for a file: the encoding that
// detection finds in the text the file step makes of it, if any.
std::optional<SourceEncoding> GuessSourceEncoding(std::string_view fileBytes);

// The file step (cut at the first zero byte, every line break as CR LF),
// then Shift_JIS: from the encoding chosen, or without a choice from the
// encoding that detection guesses (a text it cannot place stays as it is).
// Takes the bytes by value and frees them before converting, so a large
// file is held at most twice at once.
std::string InsertText(std::string fileBytes, std::optional<SourceEncoding> chosen = std::nullopt);
