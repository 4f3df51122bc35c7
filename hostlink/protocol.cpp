/*
 * Derives shared object names from a window's number and turns the host's raw answer into a state,
 * keeping no data between calls.
 */
#include "hostlink/protocol.h"

std::uint32_t HandleNumber(std::uintptr_t handle) {
    // On 64-bit builds the upper half drops out: 0x100000010 gives 16.
    return static_cast<std::uint32_t>(handle);
}

std::string MapName(std::uint32_t window) {
    return "Morvane_Map_" + std::to_string(window);
}

std::string MutexName(std::string_view exeBaseName, std::uint32_t window) {
    // The base name's letter case is kept, so callers must spell it alike.
    return "Morvane_ToolBar_Application_" + std::string(exeBaseName) + "_" + std::to_string(window);
}

HostState HostStateFromAnswer(std::int32_t answer) {
    // A cast would mismatch: answer 10 is Answer10, value 4, while value 10 is Answer8.
    switch (answer) {
    case 1: return HostState::Answer1;
    case 2: return HostState::Answer2;
    case 3: return HostState::Answer3;
    case 4: return HostState::Answer4;
    case 5: return HostState::Answer5;
    case 6: return HostState::Answer6;
    case 7: return HostState::Answer7;
    case 8: return HostState::Answer8;
    case 9: return HostState::Answer9;
    case 10: return HostState::Answer10;
    default: return HostState::UnlistedAnswer;
    }
}
