#include "morvane.h"

#include "startup_logic.h"
#include "win_handles.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char MainFormClass[] = "TMorvaneMainForm";

HWND ForegroundMorvaneWindow() {
    HWND foreground = GetForegroundWindow();
    return IsMorvaneWindow(foreground) ? foreground : nullptr;
}

std::string ChildText(HWND wnd, const char* className) {
    if (!IsMorvaneWindow(wnd)) return {};
    HWND child = FindWindowExA(wnd, nullptr, className, nullptr);
    if (!child) return {};
    char text[256] = {};
    SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    text[sizeof text - 1] = 0; // whatever the peer wrote, 255 bytes at most
    return text;
}

// What a view really holds, whole pages; a block that already existed keeps
// its own size, whatever size was asked for.
SIZE_T ViewSize(const void* view) {
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(view, &info, sizeof info) ? info.RegionSize : 0;
}

} // namespace

// Settled before main, as the unit's start-up.
HWND MorvaneWindow = ForegroundMorvaneWindow();

bool IsMorvaneWindow(HWND wnd) {
    if (!wnd) return false;
    char name[256];
    const int length = GetClassNameA(wnd, name, sizeof name);
    return length > 0 && std::string_view(name, length) == MainFormClass;
}

int QueryMorvaneState(HWND wnd) {
    if (!IsMorvaneWindow(wnd)) return 0;
    const auto answer = static_cast<std::int32_t>(SendMessageA(wnd, WM_MORVANE_STATE, 0, 0));
    // The host's answers 1..10, in order.
    constexpr int states[] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 4};
    return answer >= 1 && answer <= 10 ? states[answer - 1] : 1;
}

std::string GetMorvaneExeName(HWND wnd) {
    return ChildText(wnd, "TMorvaneExeName");
}

std::string GetMorvaneIniFilePath(HWND wnd) {
    return ChildText(wnd, "TMorvaneIniFilePath");
}

HWND FindMorvaneToolbar(HWND wnd) {
    // With no parent FindWindowExA would search the top-level windows and
    // could hand back some other program's window.
    if (!wnd) return nullptr;
    return FindWindowExA(wnd, nullptr, "TToolbar", nullptr);
}

void SendMorvaneText(HWND wnd, std::string_view text, std::int32_t mode) {
    if (!IsMorvaneWindow(wnd)) return;
    const std::size_t size = text.size() + 1;
    if (size > MAXDWORD) return; // beyond what a block's size can say
    const std::string name = MapName(HandleNumber(reinterpret_cast<std::uintptr_t>(wnd)));
    UniqueHandle block{CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(size), name.c_str())};
    if (!block) return;
    {
        UniqueView view{MapViewOfFile(block.get(), FILE_MAP_WRITE, 0, 0, 0)};
        if (!view) return;
        // A block of this name that the host still holds comes back with its
        // old size. It is used when the whole text and its NUL fit, since the
        // host then reads just what a new block would give it; otherwise the
        // hand-over is refused, as a cut text would be inserted as if whole,
        // and the host may read as far as lParam says.
        if (ViewSize(view.get()) < size) return;
        const std::size_t length = std::min(text.find('\0'), text.size());
        char* bytes = static_cast<char*>(view.get());
        std::memcpy(bytes, text.data(), length);
        bytes[length] = 0;
    } // unmapped before the host is told
    SendMessageA(wnd, WM_MORVANE_TEXT, static_cast<DWORD>(mode), static_cast<LPARAM>(size));
}

void InsertMorvaneText(HWND wnd, std::string_view text) {
    SendMorvaneText(wnd, text, 1);
}
