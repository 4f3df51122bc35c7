// A list of text lines, loaded from a file.
#pragma once

#include <string>

class TStringList {
  public:
    void Clear() { text_.clear(); }
    // Reads the whole file, opened for reading with others denied writing.
    // A line ends at CR LF, a lone CR or a lone LF; the first zero byte ends
    // the text. A file that cannot be opened or read throws.
    void LoadFromFile(const std::string& fileName);
    // Every line followed by CR LF.
    const std::string& Text() const { return text_; }

  private:
    // The lines as the file step gives them, each with its CR LF: kept
    // whole, so that a large file is held once, not once more line by line.
    std::string text_;
};
