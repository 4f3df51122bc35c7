// Where the add-on's bar sits in the host's toolbar: right after the
// host's own buttons, which end further right when the host shows more of
// them ([Browser] Menu=1, or the host in its state Answer1). Kept apart from
// Win32 so it is unit-tested natively.
#pragma once

#include "hostlink/protocol.h"

#include <functional>

// Left edges in pixels within the host's toolbar.
inline constexpr int BarLeftAfterHostButtons = 314;
inline constexpr int BarLeftAfterMoreHostButtons = 369;

// The bar's left edge for the host's [Browser] Menu setting. The host's
// state is asked, through hostState, only when the setting does not decide.
int BarLeft(int browserMenu, const std::function<HostState()>& hostState);
