// The insert pipeline: from the bytes of the file a user picked to the exact
// Shift_JIS text handed to the host. The add-on's commands and `jconv insert`
// both call it, so what one inserts the other prints.
#pragma once

#include "jconvert/unicode.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The encodings a user can name for a file in the code selection dialog,
// UTF-16 in the byte order that Utf16ChoiceFor finds for the file.
enum class SourceEncoding { ShiftJis, Jis, EucJp, Utf8, Utf16Le, Utf16Be };

// A file that nothing is inserted from: its bytes are in an encoding that
// the pipeline does not read (UTF-32). The message is for logs and jconv;
// the add-on shows its own words.
class UnsupportedText : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The text for the host, and what it could not carry over (each lost
// character is a geta mark, placed by line and column of this text).
struct HostText {
    std::string text;
    LostCharacters lost;
    // The file does not look like text: its text was cut at a zero (a zero
    // byte, or U+0000 when it is read as UTF-16), or detection calls its
    // legacy text binary. The add-on asks before such a text goes in.
    bool notText = false;
};

// Without a choice, the file's bytes are guessed (GuessFileEncoding): UTF-8
// and UTF-16 are decoded to Shift_JIS, a legacy text goes to Shift_JIS from
// the encoding that detection guesses (one it cannot place stays as it is),
// and UTF-32 throws UnsupportedText. With a choice, the bytes are read in
// that encoding. A byte order mark of the form read is dropped. Then the file
// step: the text is cut at the first zero byte (U+0000), and every line
// break becomes CR LF. Takes the bytes by value and frees them as soon as
// they are read, so a large file is held at most about three times at once.
HostText InsertText(std::string fileBytes, std::optional<SourceEncoding> chosen = std::nullopt);

// The code selection dialog's preview of a choice: the first lines of what
// InsertText would insert, made from the file's first PreviewHeadBytes
// bytes, so that a file of any size opens the dialog at once.
inline constexpr std::size_t PreviewHeadBytes = 64 * 1024;
inline constexpr std::size_t PreviewLines = 20;

// The first `lines` lines of InsertText(file, choice).text, each with its
// CR LF, from head, the file's first bytes (wholeFile when they are all of
// it), reading nothing past them. A head that stops inside the file is cut
// back to its last whole character for the choice (a pair, a katakana, an
// escape sequence, a UTF-8 sequence, a UTF-16 unit or surrogate pair, a CR
// whose LF may follow), so the result is always a prefix of the whole
// insert: all its lines but the last are whole lines of it, and the last may
// be the head's unfinished last line, without a break.
std::string PreviewText(std::string_view head, bool wholeFile, SourceEncoding choice,
                        std::size_t lines = PreviewLines);

// InsertText(fileBytes, choice).lost.count: for UTF-8 and UTF-16 counted
// without building the text; for JIS and EUC-JP by converting it, as what
// they lose shows only on the way to Shift_JIS (jconvert.h lists it); 0 for
// Shift_JIS, which passes unchanged.
std::size_t LostCount(std::string_view fileBytes, SourceEncoding choice);

// The UTF-16 choice for a file: in the order of its byte order mark, else in
// the order that the guess reads it in, else little-endian.
SourceEncoding Utf16ChoiceFor(std::string_view fileBytes);

// The choice that the code selection dialog proposes for a file: its guess,
// or none where it cannot tell (a text that detection leaves open, UTF-32).
std::optional<SourceEncoding> ProposedEncoding(std::string_view fileBytes);
