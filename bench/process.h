// Runs a whole command as the user would, for the end-to-end rows.
#pragma once

#include <string>
#include <vector>

struct ProcessRun {
    double seconds = 0;
    double peakMiB = 0; // the child's maximum resident set
    bool ok = false;    // exited with status 0
};

// Runs argv[0] (searched in PATH) with stdout to /dev/null and waits for it.
ProcessRun RunToDevNull(const std::vector<std::string>& argv);
