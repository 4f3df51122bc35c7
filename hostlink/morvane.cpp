#include "hostlink/morvane.h"

#include "win32/handles.h"

#include <algorithm>
#include <cstring>

namespace {

std::string ChildText(HWND wnd, const char* className) {
    if (!IsMorvaneWindow(wnd)) return {};
    HWND child = FindWindowExA(wnd, nullptr, className, nullptr);
    if (!child) return {};
    char text[MorvaneChildTextLimit + 1] = {};
    SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    text[MorvaneChildTextLimit] = 0; // whatever the peer wrote
    return text;
}

// What a view really holds, whole pages; a block that already existed keeps
// its own size, whatever size was asked for.
SIZE_T ViewSize(const void* view) {
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(view, &info, sizeof info) ? info.RegionSize : 0;
}

} // namespace

bool IsMorvaneWindow(HWND wnd) {
    if (!wnd) return false;
    char name[256];
    const int length = GetClassNameA(wnd, name, sizeof name);
    return length > 0 && std::string_view(name, length) == MorvaneMainWindowClass;
}

HWND ForegroundMorvaneWindow() {
    HWND foreground = GetForegroundWindow();
    return IsMorvaneWindow(foreground) ? foreground : nullptr;
}

HWND WindowFromNumber(std::uint32_t number) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(number)));
}

HostState QueryMorvaneState(HWND wnd) {
    if (!IsMorvaneWindow(wnd)) return HostState::NotHost;
    return HostStateFromAnswer(
        static_cast<std::int32_t>(SendMessageA(wnd, WM_MORVANE_STATE, 0, 0)));
}

std::string GetMorvaneExeName(HWND wnd) {
    return ChildText(wnd, MorvaneExeNameClass);
}

std::string GetMorvaneIniFilePath(HWND wnd) {
    return ChildText(wnd, MorvaneIniFilePathClass);
}

HWND FindMorvaneToolbar(HWND wnd) {
    // With no parent FindWindowExA would search the top-level windows and
    // could hand back some other program's window.
    if (!wnd) return nullptr;
    return FindWindowExA(wnd, nullptr, MorvaneToolbarClass, nullptr);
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
    SendMorvaneText(wnd, text, MorvaneInsertAtCursor);
}
