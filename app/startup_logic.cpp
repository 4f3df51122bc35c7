/*
 * Reads a numeric switch from split parameters and builds the warning text, with lower-casing
 * passed in by the caller.
 */
#include "app/startup_logic.h"

#include "warning_request.h"

std::uint64_t SwitchNumber(const std::vector<std::string>& params, std::string_view prefix,
                           LowerCaseFn lowerCase) {
    std::string lowerPrefix(prefix);
    lowerCase(lowerPrefix);
    for (std::size_t p = 1; p < params.size(); ++p) {
        const std::string& param = params[p];
        if (param.size() <= prefix.size()) continue;
        std::string lowerParam = param;
        lowerCase(lowerParam);
        if (!lowerParam.starts_with(lowerPrefix)) continue;

        // The first match decides, even when it holds no digit.
        std::uint64_t value = 0;
        bool anyDigit = false;
        // Skipped bytes still count towards the limit, so "/w=12a34" gives 1234 but a digit in the
        // eleventh place is ignored. Ten digits reach at most 9999999999, which cannot overflow 64
        // bits.
        for (char c : std::string_view(param).substr(prefix.size(), SwitchDigitLimit)) {
            if (c < '0' || c > '9') continue;
            value = value * 10 + (c - '0');
            anyDigit = true;
        }
        return anyDigit ? value : 0;
    }
    return 0;
}

std::string WarningText() {
    return std::string(WarningRequestSjis) + "\r\n\r\n\r\n[Quenhal]\r\n2026\r\nQuenhal developers";
}
