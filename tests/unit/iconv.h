// glibc's iconv as the independent source that the oracle tests compare with.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

class Iconv {
  public:
    Iconv(const char* from, const char* to) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            ADD_FAILURE() << "iconv cannot " << from << " -> " << to;
    }
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // The whole input converted, shift state closed; nothing when iconv
    // rejects any of it.
    std::optional<std::string> operator()(std::string_view in) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(4 * in.size() + 16, '\0');
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        const auto failed = static_cast<std::size_t>(-1);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == failed) return std::nullopt;
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == failed) return std::nullopt;
        out.resize(static_cast<std::size_t>(outPtr - out.data()));
        return out;
    }

  private:
    iconv_t cd_;
};
