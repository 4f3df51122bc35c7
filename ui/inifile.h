// Reads values from an ini file; nothing is written. A missing file, key or
// value that is not a whole number gives the default.
#pragma once

#include <string>

class IniFile {
  public:
    explicit IniFile(std::string fileName) : fileName_(std::move(fileName)) {}
    int ReadInteger(const char* section, const char* key, int def) const;
    // A whole number; non-zero is true.
    bool ReadBool(const char* section, const char* key, bool def) const;

  private:
    std::string fileName_;
};
