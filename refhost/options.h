// refhost's command line (see refhost_control.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RefhostOptions {
    std::string iniPath; // empty: refhost.ini beside the executable, made if missing
    std::int32_t state = 0;
    std::string logPath; // empty: no log
    std::vector<std::string> omit;
    std::vector<std::string> longText;
    std::string addonPath; // empty: quenhal.exe beside the executable
    bool startAddon = false;
    bool logOnly = false; // hand-overs are logged, not inserted

    bool Omits(std::string_view cls) const { return Has(omit, cls); }
    bool HasLongText(std::string_view cls) const { return Has(longText, cls); }

  private:
    static bool Has(const std::vector<std::string>& list, std::string_view cls) {
        return std::find(list.begin(), list.end(), cls) != list.end();
    }
};

// params as SplitCommandLine gives them, the program first. Unknown
// parameters are ignored, so that the host can also be started with none.
RefhostOptions ParseRefhostOptions(const std::vector<std::string>& params);
