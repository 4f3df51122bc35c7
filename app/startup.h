// The add-on's start-up, from the process's first step to its end: which
// host window it serves, the warning when there is none, one running copy
// per host window and executable name, then the toolbar form and the message
// loop.
#pragma once

#include <functional>

class ToolbarForm;

// Runs the add-on as the command line says and returns the process's exit
// code (always 0). started, when given, sees the toolbar form once the bar is
// docked and before the message loop runs.
int RunAddon(const std::function<void(ToolbarForm&)>& started = {});
