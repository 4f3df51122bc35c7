// A small toolkit for end-to-end tests under Wine: a test program starts real
// processes in the same prefix, finds and drives their windows the way a
// person would, and reads what they leave behind.
//
// Every wait is bounded. Messages to other processes go with a timeout or are
// posted, so that a hung or blocked peer fails a test instead of hanging it.
// Texts are bytes in the caller's ANSI code page (932 in the rig).
#pragma once

#include "hostlink/morvane.h"
#include "win32/handles.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// Timeouts in milliseconds. (<chrono> cannot be used here: its "µs" has no
// Shift_JIS form, and the tests are compiled with -fexec-charset=CP932.)
// Every wait below lasts up to its timeout times QUENHAL_WAIT_SCALE, a whole
// number (1 when unset), for rigs that emulate the processor.
using Ms = DWORD;
inline constexpr Ms kTimeout = 10000;

// Programs of this build, as Windows paths; empty when the build has no such
// target.
std::string QuenhalExe();
std::string RefhostExe();
std::string FixtureExe(std::string_view name);      // built from tests/wine/fixtures/<name>.cpp
std::string WindowsPath(std::string_view unixPath); // "/a/b" -> "Z:\a\b"

// A window handle as hosts write it on command lines and in object names.
inline std::string Number(HWND wnd) {
    return std::to_string(HandleNumber(reinterpret_cast<std::uintptr_t>(wnd)));
}

// A running program. Destroying it ends the program and everything it started
// (a job object), so a failed test leaves nothing behind.
class Process {
  public:
    // Each argument is quoted when it holds a blank or a quote.
    static Process Start(const std::string& exe, const std::vector<std::string>& args = {});
    // The parameters exactly as they are to follow the program's path on its
    // command line (GetCommandLineA), for tests of the splitting itself.
    static Process StartCommandLine(const std::string& exe, const std::string& commandLine);
    // A program this test did not start, e.g. the add-on that refhost starts.
    static Process Open(DWORD pid);

    Process() = default;
    Process(Process&&) = default;
    Process& operator=(Process&&) noexcept;
    ~Process();

    explicit operator bool() const { return process_ != nullptr; }
    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return process_.get(); }
    bool Running() const;
    // The exit code, or nothing if it still runs when the time is up.
    std::optional<DWORD> WaitExit(Ms timeout = kTimeout) const;
    // Ends the program and the programs it started.
    void Kill();
    // The most memory it has held at once (its peak working set), while it runs.
    std::optional<std::size_t> PeakMemory() const;

  private:
    UniqueHandle process_;
    UniqueHandle job_;
    DWORD pid_ = 0;
};

// Top-level windows. Empty fields match anything; the caption matches whole.
struct WindowQuery {
    DWORD pid = 0;
    std::string className{};
    std::string caption{};
    bool visible = false; // only visible windows
};
HWND FindTopWindow(const WindowQuery& query);
HWND WaitTopWindow(const WindowQuery& query, Ms timeout = kTimeout);
bool WaitWindowGone(HWND wnd, Ms timeout = kTimeout);
// Polls until done() holds; false when the time is up.
bool WaitUntil(const std::function<bool()>& done, Ms timeout = kTimeout);

std::vector<HWND> ChildWindows(HWND parent);             // direct children, top of Z order first
HWND FindChild(HWND parent, std::string_view className); // first direct child, any case
std::string ClassName(HWND wnd);
std::string WindowText(HWND wnd, Ms timeout = kTimeout); // WM_GETTEXT, at most 4095 bytes
DWORD WindowPid(HWND wnd);
RECT ScreenRect(HWND wnd);
POINT ToScreen(HWND wnd, POINT client);

// Messages to windows of other processes.
std::optional<LRESULT> Send(HWND wnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0,
                            Ms timeout = kTimeout);
bool Post(HWND wnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);

// Sends a message whose lParam points to a T that the window fills in (e.g.
// TB_GETITEMRECT, TB_GETBUTTON): the T lives in the window's process, since a
// local pointer means nothing there. Nothing when the send fails or returns 0.
std::optional<std::string> SendForBytes(HWND wnd, UINT msg, WPARAM wp, size_t size,
                                        Ms timeout = kTimeout);
template <class T>
std::optional<T> SendForStruct(HWND wnd, UINT msg, WPARAM wp, Ms timeout = kTimeout) {
    auto bytes = SendForBytes(wnd, msg, wp, sizeof(T), timeout);
    if (!bytes) return std::nullopt;
    T value;
    memcpy(&value, bytes->data(), sizeof(T));
    return value;
}
// A toolbar button's rectangle in the toolbar's client coordinates.
std::optional<RECT> ToolbarItemRect(HWND toolbar, int index);

// Message boxes and dialogs (class "#32770").
struct MessageBoxInfo {
    HWND wnd = nullptr;
    std::string caption;
    std::string text; // the static control with id 0xFFFF
};
// Waits for a message box of that process (any process when pid is 0).
std::optional<MessageBoxInfo> WaitMessageBox(DWORD pid, Ms timeout = kTimeout);
// Presses a dialog's button by posting BM_CLICK to it: never blocks, even
// when the press opens another modal box in that process.
bool PressButton(HWND dialog, int id = IDOK);

// Real input: SendInput puts it in the system's input queue, which finds the
// window under the point like a person's mouse does, whichever process owns
// it. (xdotool through the X server works too, see "wine-rig.sh x", but
// only while the host's thread reads X events, and from outside Wine.)
bool MoveMouse(POINT screen);
bool Click(POINT screen);
// The left button alone, pressed or let go there: a drag is both with moves
// between.
bool PressMouse(POINT screen);
bool ReleaseMouse(POINT screen);
// A click with a key held down ({VK_CONTROL} for a Ctrl+click).
bool ClickHolding(WORD key, POINT screen);
// Presses the keys in order and lets them go in reverse ({VK_MENU, VK_F4} is
// Alt+F4). They go to the window with the keyboard focus.
bool PressKeys(std::initializer_list<WORD> keys);
// The centre of a top-level window's close box in its caption, as the window
// itself places it (WM_NCHITTEST).
std::optional<POINT> CloseBoxCentre(HWND wnd);
// A pixel as drawn on the screen.
COLORREF ScreenPixel(POINT screen);

// Files.
std::optional<std::string> ReadFileBytes(const std::string& path);

// A file with the given bytes in a directory of its own; both go at the end.
class TempFile {
  public:
    explicit TempFile(std::string_view bytes, std::string_view name = "file.txt");
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();
    const std::string& Path() const { return path_; }
    const std::string& Dir() const { return dir_; }

  private:
    std::string dir_;
    std::string path_;
};

// Files with the given names and bytes in a directory of their own, for a
// dialog that takes several from one folder; all go at the end.
class TempDir {
  public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::string& Path() const { return dir_; }
    // Writes the file; its full path.
    std::string Add(std::string_view name, std::string_view bytes);

  private:
    std::string dir_;
    std::vector<std::string> files_;
};

} // namespace harness
