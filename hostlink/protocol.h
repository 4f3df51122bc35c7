// The Morvane host protocol: everything the add-on and the host agree on,
// kept in one place for the add-on, refhost and the tests. It is portable
// (plain numbers and byte strings), so its rules are tested natively.
//
// Host and add-on meet only through window classes, window texts, two
// private window messages and a named block of shared memory:
//   - the host's main window has the class MorvaneMainWindowClass and direct
//     children of the classes below, whose window texts the add-on reads
//     (at most MorvaneChildTextLimit bytes of each);
//   - WM_MORVANE_STATE (wParam 0, lParam 0) returns the host's state answer;
//   - for WM_MORVANE_TEXT (wParam the mode, lParam the block's size) the
//     host opens the block named MapName(its window), reads the
//     NUL-terminated text at its start and, for MorvaneInsertAtCursor,
//     inserts it at its cursor, all before it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// WM_APP + 0x194 and WM_APP + 0x19B.
inline constexpr unsigned WM_MORVANE_STATE = 0x8194;
inline constexpr unsigned WM_MORVANE_TEXT = 0x819B;

// The only mode of WM_MORVANE_TEXT that the add-on sends.
inline constexpr std::int32_t MorvaneInsertAtCursor = 1;

inline constexpr char MorvaneMainWindowClass[] = "TMorvaneMainForm";
inline constexpr char MorvaneExeNameClass[] = "TMorvaneExeName";         // text: the host's program
inline constexpr char MorvaneIniFilePathClass[] = "TMorvaneIniFilePath"; // text: its settings file
inline constexpr char MorvaneToolbarClass[] = "TToolbar"; // the toolbar the add-on docks into

// Longest child window text the add-on uses; longer ones arrive cut.
inline constexpr std::size_t MorvaneChildTextLimit = 255;

// A window handle as it appears in object names and on the command line:
// its low 32 bits, written in unsigned decimal.
std::uint32_t HandleNumber(std::uintptr_t handle);

// The shared-memory block of one hand-over.
std::string MapName(std::uint32_t window);
// The mutex that lets one copy of an add-on (by executable name) serve a
// host window.
std::string MutexName(std::string_view exeBaseName, std::uint32_t window);

// The host's state as the add-on numbers it. The host answers
// WM_MORVANE_STATE with one of ten states, 1 to 10; any other answer, or a
// window that is no host main window, gets a value of its own. The add-on
// numbers the ten in an order of its own (answer 10 comes fourth), which is
// what its placement rules are written in. Only Answer1 changes what the
// add-on does: its bar then sits further right, as with [Browser] Menu=1.
enum class HostState : std::uint8_t {
    NotHost = 0,        // no host main window; nothing was asked
    UnlistedAnswer = 1, // a host whose answer is not 1 to 10
    Answer1 = 2,
    Answer2 = 3,
    Answer10 = 4,
    Answer3 = 5,
    Answer4 = 6,
    Answer5 = 7,
    Answer6 = 8,
    Answer7 = 9,
    Answer8 = 10,
    Answer9 = 11,
};

// The state for a host main window's answer.
HostState HostStateFromAnswer(std::int32_t answer);
