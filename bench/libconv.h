// The libraries we are measured against, each converting a whole buffer
// between two named encodings into a caller-owned buffer.
#pragma once

#include <iconv.h>
#include <unicode/ucnv.h>

#include <cstddef>
#include <string_view>
#include <vector>

class IconvPass {
  public:
    IconvPass(const char* from, const char* to);
    ~IconvPass();
    IconvPass(const IconvPass&) = delete;
    IconvPass& operator=(const IconvPass&) = delete;

    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Returns the number of bytes written to out, which must be large enough.
    // Stops at the first sequence that iconv rejects: skipping on costs
    // glibc a rescan from the start of the buffer, so no rate would be fair.
    std::size_t Convert(std::string_view in, std::vector<char>& out);
    bool Failed() const { return failed_; }

  private:
    iconv_t cd_;
    bool failed_ = false;
};

class IcuPass {
  public:
    IcuPass(const char* from, const char* to);
    ~IcuPass();
    IcuPass(const IcuPass&) = delete;
    IcuPass& operator=(const IcuPass&) = delete;

    bool Usable() const { return from_ != nullptr && to_ != nullptr; }
    // Returns the number of bytes written to out, which must be large enough;
    // ICU substitutes what it cannot map, so every input converts.
    std::size_t Convert(std::string_view in, std::vector<char>& out);

  private:
    UConverter* from_ = nullptr;
    UConverter* to_ = nullptr;
    std::vector<UChar> pivot_;
};
