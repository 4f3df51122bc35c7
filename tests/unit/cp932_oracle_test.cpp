// The code page 932 tables against glibc's iconv CP932, an independent
// source (the tables come from Python's cp932 codec), over every code both
// ways. The WHATWG rules that the tables follow part from iconv in the few
// places listed here; anything else that differs is a fault.
#include "tests/unit/hex.h"
#include "tests/unit/iconv.h"
#include "jconvert/unicode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::string Utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

const std::string Replacement = "\xEF\xBF\xBD";

bool IsLead(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Collects mismatches so that a broken table reports a few, not thousands.
class Mismatches {
  public:
    void Check(const std::string& what, const std::string& got, const std::string& want) {
        if (got == want) return;
        if (++count_ <= 12) report_ += what + " -> " + ToHex(got) + "want " + ToHex(want) + "\n";
    }
    ~Mismatches() { EXPECT_EQ(count_, 0) << report_; }

  private:
    int count_ = 0;
    std::string report_;
};

TEST(Cp932Oracle, DecodesEveryCodeAsIconvDoesSaveTheStandardsRules) {
    Iconv iconv("CP932", "UTF-8");
    Mismatches mismatches;
    // Where the decoder differs from iconv by the standard's rule.
    const std::map<std::string, std::string> standard = {
        {"\x80", Utf8(0x80)}, // iconv: no character
    };
    const auto check = [&](const std::string& sjis) {
        LostCharacters lost;
        const std::string ours = SjisToUtf8(sjis, lost);
        std::string want;
        if (const auto it = standard.find(sjis); it != standard.end()) {
            want = it->second;
        } else if (const auto theirs = iconv(sjis)) {
            want = *theirs;
        } else {
            // No character: U+FFFD, and a 7-bit trail byte read again.
            want = Replacement;
            if (sjis.size() == 2 && static_cast<std::uint8_t>(sjis[1]) < 0x80) want += sjis[1];
        }
        mismatches.Check(ToHex(sjis), ours, want);
        EXPECT_EQ(lost.count, ours.starts_with(Replacement) ? 1u : 0u) << ToHex(sjis);
    };
    for (int b = 0; b < 0x100; ++b) {
        if (!IsLead(b)) check(std::string(1, static_cast<char>(b)));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(lead)) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F) check({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
}

TEST(Cp932Oracle, EncodesEveryBmpCharacterAsIconvDoesSaveTheStandardsRules) {
    Iconv iconv("UTF-8", "CP932");
    Mismatches mismatches;
    const std::string lostMark(SjisGeta);
    const auto ours = [](char32_t cp) {
        LostCharacters lost;
        std::string sjis = UnicodeToSjis(Utf8(cp), UnicodeForm::Utf8, lost);
        return lost.count == 0 ? sjis : "lost";
    };
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string want = iconv(Utf8(cp)).value_or("lost");
        // The standard encodes U+0080 as the byte 0x80, and none of the
        // user-defined area that its decoder reads from F040-F9FC.
        if (cp == 0x80) want = "\x80";
        if (cp >= 0xE000 && cp <= 0xE757) want = "lost";
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
        mismatches.Check(name, ours(cp), want);
    }
}

} // namespace
