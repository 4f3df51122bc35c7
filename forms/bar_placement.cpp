/*
 * Picks one of two fixed left edges; any setting but 1 or 2 calls hostState, which must be
 * non-empty.
 */
#include "forms/bar_placement.h"

int BarLeft(int browserMenu, const std::function<HostState()>& hostState) {
    if (browserMenu == 1) return BarLeftAfterMoreHostButtons;
    if (browserMenu == 2) return BarLeftAfterHostButtons;
    return hostState() == HostState::Answer1 ? BarLeftAfterMoreHostButtons
                                             : BarLeftAfterHostButtons;
}
