/*
 * Reads the parameter list in one pass into a RefhostOptions: flags stand alone, while a known
 * name takes whatever parameter follows as its value.
 */
#include "refhost/options.h"

#include <cstdlib>

RefhostOptions ParseRefhostOptions(const std::vector<std::string>& params) {
    RefhostOptions options;
    for (std::size_t i = 1; i < params.size(); ++i) {
        const std::string& name = params[i];
        if (name == "--start-addon") {
            options.startAddon = true;
            continue;
        }
        if (name == "--log-only") {
            options.logOnly = true;
            continue;
        }
        if (i + 1 >= params.size()) break;
        const std::string& value = params[i + 1];
        if (name == "--ini") {
            options.iniPath = value;
        } else if (name == "--state") {
            // Text that is no number gives 0; 4294967295 wraps to -1.
            options.state = static_cast<std::int32_t>(std::strtoll(value.c_str(), nullptr, 10));
        } else if (name == "--log") {
            options.logPath = value;
        } else if (name == "--omit") {
            options.omit.push_back(value);
        } else if (name == "--long-text") {
            options.longText.push_back(value);
        } else if (name == "--addon") {
            options.addonPath = value;
        } else {
            // Skips only the unknown name, so in "--foo --log x" the log path is still set.
            continue;
        }
        ++i;
    }
    return options;
}
