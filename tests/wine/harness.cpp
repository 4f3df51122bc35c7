/*
 * Gives the tests their hands and eyes: it starts programs inside job objects, finds windows by
 * polling, sends them messages or real input, and keeps temporary files. Waits with a caller's
 * timeout pass it through Scaled, and searches of top-level windows pass through FindTop with a
 * predicate. WaitUntil is the common polling loop; it dispatches this thread's messages between
 * tries, so code it calls must cope with windows changing meanwhile. Failures come back as false,
 * null or an empty optional, with a line on stderr where a program or file could not be set up,
 * and the test decides what they mean.
 */
#include "tests/wine/harness.h"

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace harness {
namespace {

// The environment is read once, on the first call, so a later change has no effect. An unset or
// non-numeric value parses as 0 and is raised to 1; with "8" a timeout of 10000 becomes 80000. The
// product is a DWORD, so timeout times scale must stay below 2^32.
Ms Scaled(Ms timeout) {
    static const Ms scale = [] {
        char value[16] = {};
        GetEnvironmentVariableA("QUENHAL_WAIT_SCALE", value, sizeof value);
        return static_cast<Ms>(std::max(1L, std::strtol(value, nullptr, 10)));
    }();
    return timeout * scale;
}

// Windows command-line quoting, the rules CommandLineToArgvW and the C
// runtime undo: backslashes count only before a quote.
std::string Quote(const std::string& arg) {
    // An empty argument has to be quoted too, or it would vanish from the command line. Without a
    // blank or quote, backslashes are literal and need no change.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Before a quote the pending backslashes are doubled and one more escapes the quote
        // itself: one backslash and a quote become three backslashes and a quote. Before any other
        // character they go out as they came.
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    return out + "\"";
}

// Carries the predicate in and the window out through the single LPARAM that EnumWindows passes
// on. The predicate is held by reference to FindTop's parameter, which outlives the enumeration.
template <class Pred> struct TopSearch {
    Pred& match;
    HWND found = nullptr;
};

// Returning FALSE stops the enumeration at the first match. EnumWindows then returns FALSE as
// well, which is why FindTop looks at found and not at that result.
template <class Pred> BOOL CALLBACK MatchTop(HWND wnd, LPARAM lp) {
    auto& search = *reinterpret_cast<TopSearch<Pred>*>(lp);
    if (!search.match(wnd)) return TRUE;
    search.found = wnd;
    return FALSE;
}

template <class Pred> HWND FindTop(Pred match) {
    TopSearch<Pred> search{match};
    EnumWindows(MatchTop<Pred>, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Caption(HWND wnd) {
    // For a top-level window of another process this reads the stored
    // caption without sending it a message, so it cannot block.
    char buf[1024] = {};
    // Longer captions are cut to 1023 bytes, so a WindowQuery caption beyond that length can never
    // match.
    GetWindowTextA(wnd, buf, sizeof buf);
    return buf;
}

// Memory in another process, freed on every way out.
class RemoteBlock {
  public:
    // The process handle is borrowed, not owned: it must stay open until this object is gone. A
    // failed allocation leaves get() null, which the caller has to check.
    RemoteBlock(HANDLE process, size_t size)
        : process_(process),
          ptr_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    // A copy would release the same remote address twice.
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    ~RemoteBlock() {
        // MEM_RELEASE demands a size of 0 and gives back the whole reservation.
        if (ptr_) VirtualFreeEx(process_, ptr_, 0, MEM_RELEASE);
    }
    void* get() const { return ptr_; }

  private:
    HANDLE process_;
    void* ptr_;
};

// Moves to the point and then sends whichever of the two button events are set in buttons, as one
// batch. True only if the system accepted every event.
bool SendMouse(POINT screen, DWORD buttons) {
    // Absolute input is scaled to 0..65535 over the primary screen.
    LONG dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    LONG dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    INPUT inputs[3] = {};
    UINT count = 0;
    for (DWORD flag :
         {DWORD{MOUSEEVENTF_MOVE}, DWORD{MOUSEEVENTF_LEFTDOWN}, DWORD{MOUSEEVENTF_LEFTUP}}) {
        // The move is sent whatever buttons holds, so 0 yields one event and a full click three,
        // in the order move, down, up.
        if (flag != MOUSEEVENTF_MOVE && !(buttons & flag)) continue;
        INPUT& in = inputs[count++];
        in.type = INPUT_MOUSE;
        in.mi.dx = dx;
        in.mi.dy = dy;
        in.mi.dwFlags = flag | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    return SendInput(count, inputs, sizeof(INPUT)) == count;
}

} // namespace

// Text that does not begin with a slash comes back unchanged, so converting twice does no harm:
// StartCommandLine converts again what RefhostExe has already turned into a Z: path.
std::string WindowsPath(std::string_view unixPath) {
    std::string path(unixPath);
    if (path.empty() || path[0] != '/') return path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return "Z:" + path; // Wine maps Z: to the root
}

std::string QuenhalExe() {
    return WindowsPath(QUENHAL_EXE);
}
std::string RefhostExe() {
    return WindowsPath(REFHOST_EXE);
}
std::string FixtureExe(std::string_view name) {
    return WindowsPath(std::string(FIXTURE_DIR "/") + std::string(name) + ".exe");
}

Process Process::Start(const std::string& exe, const std::vector<std::string>& args) {
    std::string params;
    // Quote never returns an empty string, so params is empty only ahead of the first argument and
    // the separators come out right even when that argument is "".
    for (const auto& arg : args) params += (params.empty() ? "" : " ") + Quote(arg);
    return StartCommandLine(exe, params);
}

// Only the program's path is quoted here; commandLine follows it byte for byte. When the program
// cannot be started the result is an empty Process, which tests as false.
Process Process::StartCommandLine(const std::string& exe, const std::string& commandLine) {
    std::string path = WindowsPath(exe);
    std::string line = Quote(path) + (commandLine.empty() ? "" : " " + commandLine);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Suspended until it is in the job, so that nothing it starts escapes.
    if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &si, &pi)) {
        fprintf(stderr, "harness: cannot start %s: error %lu\n", line.c_str(), GetLastError());
        return {};
    }
    Process p;
    p.process_.reset(pi.hProcess);
    p.pid_ = pi.dwProcessId;
    p.job_.reset(CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    // Should the test itself die, closing its handle still ends the tree.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!p.job_ ||
        !SetInformationJobObject(p.job_.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits) ||
        !AssignProcessToJobObject(p.job_.get(), pi.hProcess)) {
        fprintf(stderr, "harness: no job for %s: error %lu\n", line.c_str(), GetLastError());
        // The program still runs without a job, but Kill then reaches only the program itself and
        // not what it started.
        p.job_.reset();
    }
    // Only now may the program run, with its job settled. The thread handle has no further use,
    // while the process handle already belongs to p.
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    return p;
}

std::optional<std::size_t> Process::PeakMemory() const {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!process_ || !K32GetProcessMemoryInfo(process_.get(), &counters, sizeof counters))
        return std::nullopt;
    return counters.PeakWorkingSetSize;
}

// There is no job here, so Kill ends this one process and not its children. The destructor does
// the same, although the test did not start the program. A failed open leaves the pid at 0.
Process Process::Open(DWORD pid) {
    Process p;
    p.process_.reset(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid));
    if (p.process_) p.pid_ = pid;
    return p;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The program held so far is ended first; once its handles are overwritten nothing here
        // could end it any more.
        Kill();
        process_ = std::move(other.process_);
        job_ = std::move(other.job_);
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

Process::~Process() {
    Kill();
}

bool Process::Running() const {
    // A process handle becomes signalled when the process ends, so a wait of zero milliseconds
    // that times out means it is still running.
    return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(Ms timeout) const {
    if (!process_ || WaitForSingleObject(process_.get(), Scaled(timeout)) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

// The job goes first because it takes the children along; the second step covers a process without
// one. Termination is only requested by these calls, so the last wait gives the process up to five
// seconds, unscaled, to be really gone. Calling it again, or on an empty Process, does nothing
// harmful.
void Process::Kill() {
    if (job_) TerminateJobObject(job_.get(), 1);
    if (Running()) TerminateProcess(process_.get(), 1);
    if (process_) WaitForSingleObject(process_.get(), 5000);
}

HWND FindTopWindow(const WindowQuery& q) {
    // An unset field makes its condition true at once, so a default query matches the first window
    // enumerated. Class names are compared with regard to case here, unlike in FindChild.
    return FindTop([&](HWND wnd) {
        return (!q.pid || WindowPid(wnd) == q.pid) &&
               (q.className.empty() || ClassName(wnd) == q.className) &&
               (q.caption.empty() || Caption(wnd) == q.caption) &&
               (!q.visible || IsWindowVisible(wnd));
    });
}

HWND WaitTopWindow(const WindowQuery& query, Ms timeout) {
    HWND found = nullptr;
    // Each try overwrites found, so after a timeout it holds the null of the last try.
    WaitUntil([&] { return (found = FindTopWindow(query)) != nullptr; }, timeout);
    return found;
}

bool WaitWindowGone(HWND wnd, Ms timeout) {
    return WaitUntil([&] { return !IsWindow(wnd); }, timeout);
}

bool WaitUntil(const std::function<bool()>& done, Ms timeout) {
    DWORD start = GetTickCount();
    for (;;) {
        // The condition is tested before the clock, so it gets at least one try even with a
        // timeout of 0.
        if (done()) return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start > Scaled(timeout)) return false;
        // Keep this thread's own windows answering while it waits.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        children.push_back(c);
    }
    return children;
}

HWND FindChild(HWND parent, std::string_view className) {
    // The null title matches any text. A null parent would make this search the top-level windows
    // instead of children.
    return FindWindowExA(parent, nullptr, std::string(className).c_str(), nullptr);
}

std::string ClassName(HWND wnd) {
    char buf[256] = {};
    GetClassNameA(wnd, buf, sizeof buf);
    return buf;
}

// The system itself copies the text of WM_GETTEXT between processes, so a local buffer works here
// and SendForBytes is not needed. A timeout or a hung window gives the same empty string as a
// window without text.
std::string WindowText(HWND wnd, Ms timeout) {
    char buf[4096] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf),
                             SMTO_ABORTIFHUNG, Scaled(timeout), &copied)) {
        return {};
    }
    return buf;
}

DWORD WindowPid(HWND wnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    return pid;
}

RECT ScreenRect(HWND wnd) {
    RECT r = {};
    GetWindowRect(wnd, &r);
    return r;
}

POINT ToScreen(HWND wnd, POINT client) {
    ClientToScreen(wnd, &client);
    return client;
}

// An empty optional means the message failed or timed out, which keeps it apart from a window that
// answered 0.
std::optional<LRESULT> Send(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, Ms timeout) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(wnd, msg, wp, lp, SMTO_NORMAL, Scaled(timeout), &result)) {
        return std::nullopt;
    }
    return static_cast<LRESULT>(result);
}

bool Post(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    return PostMessageA(wnd, msg, wp, lp);
}

std::optional<std::string> SendForBytes(HWND wnd, UINT msg, WPARAM wp, size_t size, Ms timeout) {
    // The handle is declared before the block, so the block is released while the handle is still
    // open. Allocating and freeing need the operation right, reading the answer back the read
    // right.
    UniqueHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                                     FALSE, WindowPid(wnd)));
    if (!process) return std::nullopt;
    RemoteBlock block(process.get(), size);
    if (!block.get()) return std::nullopt;
    // The system passes control messages such as TB_GETITEMRECT on without translating lParam, so
    // the address must be valid in the receiver.
    auto result = Send(wnd, msg, wp, reinterpret_cast<LPARAM>(block.get()), timeout);
    if (!result || *result == 0) return std::nullopt;
    std::string bytes(size, '\0');
    SIZE_T read = 0;
    if (!ReadProcessMemory(process.get(), block.get(), bytes.data(), size, &read) || read != size) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<RECT> ToolbarItemRect(HWND toolbar, int index) {
    // The index is the button's position counted from 0, not its command id. A window that answers
    // 0 gives no rectangle.
    return SendForStruct<RECT>(toolbar, TB_GETITEMRECT, index);
}

std::optional<MessageBoxInfo> WaitMessageBox(DWORD pid, Ms timeout) {
    HWND box = nullptr;
    WaitUntil(
        [&] {
            box = FindTop([&](HWND wnd) {
                // Ordinary dialogs share the class #32770; the child with id 0xFFFF, which holds a
                // message box's text, tells them apart.
                return (!pid || WindowPid(wnd) == pid) && ClassName(wnd) == "#32770" &&
                       IsWindowVisible(wnd) && GetDlgItem(wnd, 0xFFFF);
            });
            return box != nullptr;
        },
        timeout);
    if (!box) return std::nullopt;
    // Reading the text has WindowText's default timeout, which comes on top of the one given here.
    return MessageBoxInfo{box, Caption(box), WindowText(GetDlgItem(box, 0xFFFF))};
}

bool PressButton(HWND dialog, int id) {
    if (HWND button = GetDlgItem(dialog, id)) return Post(button, BM_CLICK);
    // Without a child of that id, the dialog gets the notification a click on such a button would
    // have sent.
    return Post(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED));
}

bool MoveMouse(POINT screen) {
    return SendMouse(screen, 0);
}

bool Click(POINT screen) {
    return SendMouse(screen, MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
}

bool PressMouse(POINT screen) {
    return SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
}

bool ReleaseMouse(POINT screen) {
    return SendMouse(screen, MOUSEEVENTF_LEFTUP);
}

bool ClickHolding(WORD key, POINT screen) {
    INPUT press{}, release{};
    press.type = release.type = INPUT_KEYBOARD;
    press.ki.wVk = release.ki.wVk = key;
    release.ki.dwFlags = KEYEVENTF_KEYUP;
    const bool clicked = SendInput(1, &press, sizeof press) == 1 && Click(screen);
    // The key is let go even when the press or the click failed, since a key left down would
    // change all later input. That is why the release comes first in this condition.
    return SendInput(1, &release, sizeof release) == 1 && clicked;
}

bool PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT& in = inputs.emplace_back();
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT& in = inputs.emplace_back();
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *key;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
    }
    const auto count = static_cast<UINT>(inputs.size());
    // One call keeps the batch together, so no other input falls between the keys. Alt+F4 makes
    // four events: Alt down, F4 down, F4 up, Alt up.
    return SendInput(count, inputs.data(), sizeof(INPUT)) == count;
}

std::optional<POINT> CloseBoxCentre(HWND wnd) {
    // Every third pixel of the caption's right end, enough to find a box of
    // a dozen pixels or more.
    const RECT frame = ScreenRect(wnd);
    // Starts inside out, so the first hit sets all four sides and a left still beyond right means
    // no hit.
    RECT box{frame.right, frame.bottom, frame.left, frame.top};
    for (LONG y = frame.top; y < std::min(frame.bottom, frame.top + 48); y += 3) {
        for (LONG x = frame.right - 1; x > std::max(frame.left, frame.right - 72); x -= 3) {
            // At most 16 rows of 24 points are asked. A point whose message fails counts as a
            // miss.
            if (Send(wnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)).value_or(HTNOWHERE) != HTCLOSE)
                continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y)};
        }
    }
    if (box.left > box.right) return std::nullopt;
    // With hits from x = 478 to 493 and y = 106 to 118 the centre is (485, 112).
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

COLORREF ScreenPixel(POINT screen) {
    HDC dc = GetDC(nullptr);
    COLORREF color = GetPixel(dc, screen.x, screen.y);
    ReleaseDC(nullptr, dc);
    return color;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    // All three kinds of sharing are allowed, so a file that another process still holds open for
    // writing can be read. A missing file gives nothing, an empty one an empty string; LoggingHost
    // depends on that difference.
    UniqueHandle file(CreateFileA(WindowsPath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    return bytes;
}

namespace {

// A new directory in the temporary folder.
std::string MakeTempDir() {
    // The process id separates test programs running at once, the counter the directories of one
    // program: qh-1234-1, then qh-1234-2. GetTempPathA ends its answer with a backslash, so none
    // is added.
    static std::atomic<int> counter;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "qh-" + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(++counter);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// Replaces an existing file. A failure is only printed, so a test notices it later by what it
// reads. The handle is closed on return, which matters because it shares the file with nobody.
void WriteFileBytes(const std::string& path, std::string_view bytes) {
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file.get() == INVALID_HANDLE_VALUE ||
        !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        fprintf(stderr, "harness: cannot write %s: error %lu\n", path.c_str(), GetLastError());
    }
}

} // namespace

// dir_ is declared before path_ and so is initialised first; swapping the two members would build
// the path from an unset directory.
TempFile::TempFile(std::string_view bytes, std::string_view name)
    : dir_(MakeTempDir()), path_(dir_ + "\\" + std::string(name)) {
    WriteFileBytes(path_, bytes);
}

TempFile::~TempFile() {
    // RemoveDirectoryA takes only an empty directory, so the file must go first.
    DeleteFileA(path_.c_str());
    RemoveDirectoryA(dir_.c_str());
}

TempDir::TempDir() : dir_(MakeTempDir()) {}

TempDir::~TempDir() {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    RemoveDirectoryA(dir_.c_str());
}

std::string TempDir::Add(std::string_view name, std::string_view bytes) {
    const std::string path = dir_ + "\\" + std::string(name);
    WriteFileBytes(path, bytes);
    // Only files listed here are deleted at the end; anything else left in the directory keeps it
    // from being removed. Adding a name twice overwrites the file, and the second delete merely
    // fails.
    files_.push_back(path);
    return path;
}

} // namespace harness
