// Which family of encodings a file's bytes are in, looked at before the file
// step: a byte order mark, UTF-8, or the Japanese legacy encodings (JIS,
// EUC-JP, Shift_JIS), which DetectCode then tells apart.
#pragma once

#include <cstddef>
#include <string_view>

enum class FileEncoding { Legacy, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

struct EncodingGuess {
    FileEncoding encoding = FileEncoding::Legacy;
    std::size_t bomLength = 0; // the byte order mark's bytes; 0 without one
};

// A byte order mark of UTF-16 or UTF-32 decides (FF FE, FE FF, and FF FE 00 00
// or 00 00 FE FF for UTF-32). A file with a zero byte, which no legacy text
// holds, is UTF-16 where one byte order reads as text (guess.cpp says how).
// Anything else is judged, as the file step reads it, by the bytes before
// the first zero: UTF-8 after the mark EF BB BF when what follows it is
// valid UTF-8; without the mark, UTF-8 when the bytes are strictly valid
// UTF-8, hold at least one multi-byte sequence and pass the guard against
// legacy texts that happen to be valid UTF-8; otherwise Legacy.
EncodingGuess GuessFileEncoding(std::string_view fileBytes);

// Strict UTF-8: no overlong form, no surrogate, nothing past U+10FFFF, no
// sequence cut off at the end. Sets multiByte when a sequence of two or more
// bytes was seen.
bool IsStrictUtf8(std::string_view bytes, bool& multiByte);
