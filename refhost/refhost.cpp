// refhost: a small editor that plays the Morvane host for the add-on's tests
// and demo. It gives the add-on exactly what the add-on relies on (window
// classes, child window texts, the two private messages and the text block)
// and can be steered from outside (refhost_control.h).
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include "hostlink/protocol.h"
#include "refhost/options.h"
#include "refhost/refhost_control.h"
#include "refhost/resource.h"
#include "win32/command_line.h"
#include "win32/handles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Instance data of the main window.
struct Host {
    // Starts as the command line gave it; RefhostSetState later overwrites the state in it.
    RefhostOptions options;
    std::string exePath;
    HWND edit = nullptr;
    // Null when omitted, not created or destroyed by a control command, so Layout tests it before
    // use.
    HWND toolbar = nullptr;
    UniqueFont font;
    // Counts up for the window's whole life; nothing resets it, so a test compares two readings.
    int stateQueries = 0;
};

// Gives null until WM_NCCREATE has stored the pointer, and some messages, such as
// WM_GETMINMAXINFO, arrive earlier than that.
Host* HostOf(HWND wnd) {
    return reinterpret_cast<Host*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
}

// Keeps the trailing separator so that a file name can be appended directly: "C:\t\refhost.exe"
// gives "C:\t\". Without a separator the result is empty, and the name stays relative.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ---- The toolbar class: the common controls' toolbar under the host's name.

WNDPROC BaseToolbarProc = nullptr;

// Relies on BaseToolbarProc, which RegisterClasses sets before a window of this class can exist.
LRESULT CALLBACK ToolbarProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(BaseToolbarProc, wnd, msg, wParam, lParam);
}

bool RegisterClasses(HINSTANCE instance, WNDPROC mainProc) {
    WNDCLASSEXA toolbar{};
    toolbar.cbSize = sizeof toolbar;
    // Finds the toolbar class only once the common controls have registered it, hence
    // InitCommonControlsEx first in WinMain.
    if (!GetClassInfoExA(nullptr, TOOLBARCLASSNAMEA, &toolbar)) return false;
    BaseToolbarProc = toolbar.lpfnWndProc;
    // Only the procedure, instance and name change. The class styles and extra window bytes must
    // stay as copied, because the base procedure counts on them.
    toolbar.lpfnWndProc = ToolbarProc;
    toolbar.hInstance = instance;
    toolbar.lpszClassName = MorvaneToolbarClass;
    if (!RegisterClassExA(&toolbar)) return false;

    // The two children that only carry a text.
    WNDCLASSA text{};
    text.lpfnWndProc = DefWindowProcA;
    text.hInstance = instance;
    for (const char* name : {MorvaneExeNameClass, MorvaneIniFilePathClass}) {
        text.lpszClassName = name;
        if (!RegisterClassA(&text)) return false;
    }

    WNDCLASSA main{};
    main.lpfnWndProc = mainProc;
    main.hInstance = instance;
    main.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class brush given as a system colour is its index plus one, which keeps 0 free to mean no
    // brush.
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    main.lpszClassName = MorvaneMainWindowClass;
    return RegisterClassA(&main) != 0;
}

// ---- Children

std::string DefaultIniPath(const std::string& exePath) {
    // Swaps the extension: "C:\t\refhost.exe" gives "C:\t\refhost.ini". The two settings are
    // written only when that file is missing, so an existing one keeps its contents.
    const std::size_t dot = exePath.rfind('.');
    std::string ini = (dot == std::string::npos ? exePath : exePath.substr(0, dot)) + ".ini";
    if (GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES) {
        WritePrivateProfileStringA("Option", "FlatToolBar", "1", ini.c_str());
        WritePrivateProfileStringA("Browser", "Menu", "0", ini.c_str());
    }
    return ini;
}

void CreateTextChild(const Host& host, HWND parent, const char* cls, const std::string& text) {
    // An omitted child is not created at all, so a search for its class finds nothing rather than
    // an empty text.
    if (host.options.Omits(cls)) return;
    std::string shown = text;
    if (host.options.HasLongText(cls)) {
        shown.clear();
        // Thirty times ten digits make 300 characters, more than the 260 of MAX_PATH.
        for (int i = 0; i < 30; ++i) shown += "0123456789";
    }
    // Without WS_VISIBLE and with no size the child is never seen; it exists for its window text,
    // which DefWindowProcA keeps and hands out.
    CreateWindowExA(0, cls, shown.c_str(), WS_CHILD, 0, 0, 0, 0, parent, nullptr,
                    GetWindowInstance(parent), nullptr);
}

HWND CreateToolbar(HWND parent) {
    HWND toolbar =
        CreateWindowExA(0, MorvaneToolbarClass, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0,
                        0, 0, parent, nullptr, GetWindowInstance(parent), nullptr);
    if (!toolbar) return nullptr;
    // The control must know the size of TBBUTTON before any button is added.
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBADDBITMAP bitmap{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    // As the first images added, these start at index 0, so the STD_ constants in the buttons
    // below pick the right pictures.
    SendMessageA(toolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&bitmap));
    // Few enough to leave the add-on its place from 314 to 460.
    TBBUTTON buttons[] = {
        {STD_UNDO, IDC_EDIT_UNDO, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {STD_CUT, IDC_EDIT_CUT, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_COPY, IDC_EDIT_COPY, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_PASTE, IDC_EDIT_PASTE, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_DELETE, IDC_EDIT_DELETE, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
    };
    // Each button carries the id of a menu command, so a click reaches Host_OnCommand as
    // WM_COMMAND in the parent.
    SendMessageA(toolbar, TB_ADDBUTTONS, ARRAYSIZE(buttons), reinterpret_cast<LPARAM>(buttons));
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    return toolbar;
}

void Layout(const Host& host, HWND wnd) {
    RECT client;
    GetClientRect(wnd, &client);
    int top = 0;
    // A toolbar that is absent or hidden takes no height. With a bar 28 high in a client area of
    // 600, the edit control starts at 28 and is 572 high; without it, it starts at 0 and fills the
    // area.
    if (host.toolbar && IsWindowVisible(host.toolbar)) {
        SendMessageA(host.toolbar, TB_AUTOSIZE, 0, 0);
        RECT bar;
        GetWindowRect(host.toolbar, &bar);
        top = bar.bottom - bar.top;
    }
    MoveWindow(host.edit, 0, top, client.right, client.bottom - top, TRUE);
}

// ---- The hand-over

struct HandOver {
    std::string text;
    DWORD error = 0; // set when the block could not be read
};

// Reads the NUL-terminated text from the block, never past lParam's size
// nor past what the block really holds.
HandOver ReadBlock(HWND wnd, LPARAM size) {
    // The name is derived from this window's handle, so the sender has to build it from the same
    // handle and keep the block open until the message has been handled.
    const std::string name = MapName(HandleNumber(reinterpret_cast<std::uintptr_t>(wnd)));
    const UniqueHandle block{OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str())};
    if (!block) return {{}, GetLastError()};
    const UniqueView view{MapViewOfFile(block.get(), FILE_MAP_READ, 0, 0, 0)};
    // The error code is fetched into the result before the handle's destructor runs, so closing
    // the handle cannot change it.
    if (!view) return {{}, GetLastError()};
    MEMORY_BASIC_INFORMATION info{};
    if (!VirtualQuery(view.get(), &info, sizeof info)) return {{}, GetLastError()};
    // RegionSize is in whole pages: with one page of 4096 bytes, a size of 10 gives 10 and a size
    // of 1000000 gives 4096. Zero or a negative size gives 0, hence an empty text without an
    // error.
    const std::size_t limit = size > 0 ? std::min<std::size_t>(size, info.RegionSize) : 0;
    const char* bytes = static_cast<const char*>(view.get());
    const void* nul = std::memchr(bytes, 0, limit);
    // Without a NUL inside the limit, all the bytes up to it are the text. The string is a copy,
    // made while the view is still mapped.
    return {std::string(bytes, nul ? static_cast<const char*>(nul) : bytes + limit), 0};
}

void LogHandOver(const Host& host, WPARAM mode, LPARAM size, const HandOver& handOver) {
    if (host.options.logPath.empty()) return;
    // Opened and closed for each hand-over, so a record is on disk as soon as the message returns.
    // Binary mode keeps line ends as they came, and the byte count in the log stays exact.
    const UniqueFile log{std::fopen(host.options.logPath.c_str(), "ab")};
    if (!log) return;
    // Cut to 32 bits and signed, so 0xFFFFFFFF is logged as -1.
    const auto signedMode = static_cast<std::int32_t>(mode);
    const auto lparam = static_cast<long long>(size);
    if (handOver.error) {
        std::fprintf(log.get(), "mode=%d lparam=%lld error=%lu\n", signedMode, lparam,
                     handOver.error);
        return;
    }
    // The text may itself contain line breaks, so a reader must take len bytes after this line
    // instead of looking for the next newline. A failed read has only its error line.
    std::fprintf(log.get(), "mode=%d lparam=%lld len=%zu\n", signedMode, lparam,
                 handOver.text.size());
    std::fwrite(handOver.text.data(), 1, handOver.text.size(), log.get());
    std::fputc('\n', log.get());
}

// ---- Tools menu

void StartAddon(const Host& host, HWND wnd) {
    const std::string addon = host.options.addonPath.empty()
                                  ? FolderOf(host.exePath) + "quenhal.exe"
                                  : host.options.addonPath;
    // The quotes keep a path with spaces in one piece; the window handle follows as a decimal
    // number, telling the add-on which host to serve.
    std::string commandLine = "\"" + addon + "\" /w=" +
                              std::to_string(HandleNumber(reinterpret_cast<std::uintptr_t>(wnd)));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessA asks for a writable command line, hence data() on a string that is not const.
    // A failure is only reported, and the host carries on.
    if (!CreateProcessA(addon.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
        std::fprintf(stderr, "refhost: cannot start %s (error %lu)\n", addon.c_str(),
                     GetLastError());
        return;
    }
    // Both handles are closed at once; the add-on runs on by itself and nobody waits for it.
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};
}

// ---- Main window messages

BOOL Host_OnNCCreate(HWND wnd, LPCREATESTRUCT create) {
    // Takes the Host that WinMain passed to CreateWindowExA. It must be stored here, because
    // WM_CREATE and the handlers after it dereference it unchecked.
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    // The default handling has to run too: it sets the window title, and a FALSE result would end
    // the creation.
    return FORWARD_WM_NCCREATE(wnd, create, DefWindowProcA);
}

BOOL Host_OnCreate(HWND wnd, LPCREATESTRUCT) {
    Host& host = *HostOf(wnd);
    host.edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                    ES_NOHIDESEL | ES_WANTRETURN,
                                0, 0, 0, 0, wnd, nullptr, GetWindowInstance(wnd), nullptr);
    // HANDLE_MSG turns FALSE into -1, which makes CreateWindowExA fail and WinMain return 1. A
    // missing toolbar or text child, by contrast, does not stop the host.
    if (!host.edit) return FALSE;
    // Zero lifts the default limit of roughly 32 K characters to the control's maximum.
    Edit_LimitText(host.edit, 0);
    // Any font with the Shift_JIS character set shows the Japanese text.
    host.font.reset(CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                FIXED_PITCH | FF_MODERN, "MS Gothic"));
    // The edit control only borrows the font; Host owns it and outlives the window. If no font was
    // made, the control keeps its default one.
    if (host.font) SetWindowFont(host.edit, host.font.get(), FALSE);

    CreateTextChild(host, wnd, MorvaneExeNameClass, host.exePath);
    // The argument is worked out before CreateTextChild looks at the omissions, so the default ini
    // file is made even when this child is left out.
    CreateTextChild(host, wnd, MorvaneIniFilePathClass,
                    host.options.iniPath.empty() ? DefaultIniPath(host.exePath)
                                                 : host.options.iniPath);
    if (!host.options.Omits(MorvaneToolbarClass)) host.toolbar = CreateToolbar(wnd);
    return TRUE;
}

void Host_OnSize(HWND wnd, UINT, int, int) {
    Layout(*HostOf(wnd), wnd);
}

void Host_OnSetFocus(HWND wnd, HWND) {
    // The main window has no use for the keyboard itself, so typing goes to the document whenever
    // it gets the focus.
    SetFocus(HostOf(wnd)->edit);
}

// Serves the menu, the toolbar and WinMain's posted start command alike. The edit commands go on
// to the edit control, which applies them to its own selection.
void Host_OnCommand(HWND wnd, int id, HWND, UINT) {
    const Host& host = *HostOf(wnd);
    switch (id) {
    case IDC_FILE_EXIT: DestroyWindow(wnd); break;
    case IDC_TOOLS_ADDON: StartAddon(host, wnd); break;
    case IDC_EDIT_UNDO: SendMessageA(host.edit, WM_UNDO, 0, 0); break;
    case IDC_EDIT_CUT: SendMessageA(host.edit, WM_CUT, 0, 0); break;
    case IDC_EDIT_COPY: SendMessageA(host.edit, WM_COPY, 0, 0); break;
    case IDC_EDIT_PASTE: SendMessageA(host.edit, WM_PASTE, 0, 0); break;
    case IDC_EDIT_DELETE: SendMessageA(host.edit, WM_CLEAR, 0, 0); break;
    }
}

void Host_OnDestroy(HWND) {
    // Makes GetMessageA return 0, which ends the loop in WinMain.
    PostQuitMessage(0);
}

LRESULT Host_OnMorvaneState(Host& host) {
    ++host.stateQueries;
    return host.options.state;
}

LRESULT Host_OnMorvaneText(const Host& host, HWND wnd, WPARAM mode, LPARAM size) {
    // Read and logged before the mode is looked at, so that unknown modes, failed reads and
    // hand-overs under --log-only leave a record as well.
    const HandOver handOver = ReadBlock(wnd, size);
    LogHandOver(host, mode, size, handOver);
    // This host knows no other mode.
    if (mode == MorvaneInsertAtCursor && !handOver.error && !host.options.logOnly)
        Edit_ReplaceSel(host.edit, handOver.text.c_str());
    return 0;
}

// Commands that break out of the switch are laid out again and answered with 1, since the toolbar
// may have gained or lost its height. The others return directly, an unknown one with 0.
LRESULT Host_OnControl(Host& host, HWND wnd, WPARAM command, LPARAM arg) {
    switch (command) {
    case RefhostSetState: host.options.state = static_cast<std::int32_t>(arg); break;
    case RefhostHideToolbar: ShowWindow(host.toolbar, SW_HIDE); break;
    case RefhostShowToolbar: ShowWindow(host.toolbar, SW_SHOWNOACTIVATE); break;
    case RefhostDestroyToolbar:
        DestroyWindow(host.toolbar);
        // Cleared so that Layout does not address a destroyed window; no command creates the
        // toolbar again.
        host.toolbar = nullptr;
        break;
    case RefhostCountStateQueries: return host.stateQueries;
    case RefhostClearDocument: SetWindowTextA(host.edit, ""); return 1;
    default: return 0;
    }
    Layout(host, wnd);
    return 1;
}

// HANDLE_MSG expands to a case that returns the handler's result. Messages that come before
// WM_NCCREATE fall through to DefWindowProcA without touching the null host.
LRESULT CALLBACK HostProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Host* host = HostOf(wnd);
    switch (msg) {
        HANDLE_MSG(wnd, WM_NCCREATE, Host_OnNCCreate);
        HANDLE_MSG(wnd, WM_CREATE, Host_OnCreate);
        HANDLE_MSG(wnd, WM_SIZE, Host_OnSize);
        HANDLE_MSG(wnd, WM_SETFOCUS, Host_OnSetFocus);
        HANDLE_MSG(wnd, WM_COMMAND, Host_OnCommand);
        HANDLE_MSG(wnd, WM_DESTROY, Host_OnDestroy);
    case WM_MORVANE_STATE: return Host_OnMorvaneState(*host);
    case WM_MORVANE_TEXT: return Host_OnMorvaneText(*host, wnd, wParam, lParam);
    case WM_REFHOST_CONTROL: return Host_OnControl(*host, wnd, wParam, lParam);
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    if (!RegisterClasses(instance, HostProc)) return 1;

    Host host;
    // The full command line is split, not WinMain's own parameter, which lacks the program name
    // that the parser skips at index 0. This has to precede CreateWindowExA, as WM_CREATE runs
    // inside that call and reads options and exePath.
    host.options = ParseRefhostOptions(SplitCommandLine(GetCommandLineA()));
    host.exePath = OwnExePath();
    HWND wnd =
        CreateWindowExA(0, MorvaneMainWindowClass, "Morvane - refhost", WS_OVERLAPPEDWINDOW,
                        CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, nullptr, instance, &host);
    if (!wnd) return 1;
    ShowWindow(wnd, show);
    SetForegroundWindow(wnd);
    // Posted, not called directly, so the add-on starts only when the loop below is running and
    // can answer its messages.
    if (host.options.startAddon) PostMessageA(wnd, WM_COMMAND, IDC_TOOLS_ADDON, 0);

    MSG msg;
    // GetMessageA returns -1 on failure, so a plain test for non-zero would keep looping on an
    // error.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
