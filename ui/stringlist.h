// A list of text lines, loaded from a file.
#pragma once

#include <string>
#include <vector>

class TStringList {
  public:
    void Clear() { Strings.clear(); }
    // Reads the whole file, opened for reading with others denied writing.
    // A line ends at CR LF, a lone CR or a lone LF; the first zero byte ends
    // the text. A file that cannot be opened or read throws.
    void LoadFromFile(const std::string& fileName);
    // Every line followed by CR LF.
    std::string Text() const;

    std::vector<std::string> Strings;
};
