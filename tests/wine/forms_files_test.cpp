// The bar as a Windows user meets it beyond its four clicks: the tooltips of
// its buttons, several files chosen at once in the continuous insert's
// dialog, and files dropped on it. Real input throughout: the mouse moves,
// presses and lets go through the system's input queue.
//
// The drop is made as Explorer makes one on Windows: a drag source in this
// process (OLE's DoDragDrop, with the files as CF_HDROP) follows the real
// mouse; OLE finds the window under it, asks the bar's drop target in the
// add-on's process, which shows in the effect the source is given (and so in
// its cursor), and the target reads the files from this process's data.
#include "tests/wine/fixtures/forms_scene.h"

#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using forms::BarButton;
using forms::Scene;
using harness::TempDir;
using namespace std::string_literals;

namespace {

// Shift_JIS, long enough for its encoding to be decided, with "表" and "ソ"
// ("\" as their second byte).
const std::string kText = "表示するソフトの名前を入力してください。\r\n日本語の文章です。\r\n";

const std::string kNotTextQuestion =
    "このファイルはテキストではないようです。\r\n"
    "挿入できるのは最初のNUL文字より前の部分だけで、文字化けしているかもしれません。\r\n"
    "挿入しますか？\r\n"
    "[いいえ]を選ぶと何も挿入しません。";

std::vector<std::string> Texts(const std::vector<forms::HandOver>& records) {
    std::vector<std::string> texts;
    for (const auto& record : records) texts.push_back(record.text);
    return texts;
}

// Answers the add-on's next box, which must ask `text`.
void Answer(const Scene& scene, const std::string& text, int button) {
    const auto box = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, text);
    ASSERT_TRUE(harness::PressButton(box->wnd, button));
    ASSERT_TRUE(harness::WaitWindowGone(box->wnd));
}

// Clicks the second button and closes its notice: the open dialog comes next.
bool StartContinuousInsert(const Scene& scene) {
    if (!scene.ClickButton(BarButton::InsertSeries)) return false;
    const auto notice = harness::WaitMessageBox(scene.Addon().Pid());
    return notice && harness::PressButton(notice->wnd, IDOK) &&
           harness::WaitWindowGone(notice->wnd);
}

// ---- A drag source, as Explorer's would be.

// The files as Explorer offers them to a window that takes files: CF_HDROP,
// with wide names.
class FileData final : public IDataObject {
  public:
    explicit FileData(const std::vector<std::string>& files) {
        std::wstring names;
        for (const std::string& file : files) {
            std::wstring name(file.size() + 1, L'\0');
            name.resize(static_cast<std::size_t>(
                MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, name.data(),
                                    static_cast<int>(name.size())) -
                1));
            names += name + L'\0';
        }
        names += L'\0';
        list_.resize(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
        auto* head = reinterpret_cast<DROPFILES*>(list_.data());
        head->pFiles = sizeof(DROPFILES);
        head->fWide = TRUE;
        std::memcpy(list_.data() + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack; COM's references end with DoDragDrop.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, list_.size());
        if (!copy) return E_OUTOFMEMORY;
        std::memcpy(GlobalLock(copy), list_.data(), list_.size());
        GlobalUnlock(copy);
        *medium = {};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    std::vector<char> list_;
};

// Drops when the button is let go, and keeps the effect each window under
// the cursor gave: the cursor OLE shows is made from it.
class DropSource final : public IDropSource {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDropSource) {
            *object = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
        POINT cursor{};
        GetCursorPos(&cursor);
        const std::lock_guard lock(mutex_);
        const HWND under = WindowFromPoint(cursor);
        if (feedback_.empty() || feedback_.back().window != under ||
            feedback_.back().effect != effect) {
            feedback_.push_back({under, effect});
        }
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

    struct Feedback {
        HWND window;
        DWORD effect;
    };
    // The last effect shown over that window, if the drag came over it.
    std::optional<DWORD> EffectOver(HWND window) const {
        const std::lock_guard lock(mutex_);
        for (auto it = feedback_.rbegin(); it != feedback_.rend(); ++it) {
            if (it->window == window) return it->effect;
        }
        return std::nullopt;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Feedback> feedback_;
};

// Where the drag starts: a small window of this process, away from the host.
class DragStart {
  public:
    DragStart() {
        WNDCLASSA type{};
        type.lpfnWndProc = DefWindowProcA;
        type.hInstance = GetModuleHandleA(nullptr);
        type.hbrBackground = GetSysColorBrush(COLOR_HIGHLIGHT);
        type.lpszClassName = "QuenhalTestDragStart";
        RegisterClassA(&type);
        const int right = GetSystemMetrics(SM_CXSCREEN), bottom = GetSystemMetrics(SM_CYSCREEN);
        wnd_.reset(CreateWindowExA(WS_EX_TOPMOST, type.lpszClassName, "", WS_POPUP | WS_VISIBLE,
                                   right - 60, bottom - 60, 40, 40, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr));
    }
    HWND Handle() const { return wnd_.get(); }
    POINT Centre() const {
        const RECT r = harness::ScreenRect(wnd_.get());
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

  private:
    UniqueWindow wnd_;
};

struct Drag {
    HRESULT result = E_FAIL;
    DWORD effect = DROPEFFECT_NONE;
};

// Presses the button on the drag start, drags the files through the points
// and lets go over the last; the source's feedback tells what each window
// said. Every point gets a few moves, and the last one keeps the mouse until
// OLE has asked the window under it.
Drag DragFiles(const std::vector<std::string>& files, const std::vector<POINT>& path,
               DropSource& source) {
    static const HRESULT ole = OleInitialize(nullptr);
    if (FAILED(ole)) return {};
    const DragStart start;
    const POINT from = start.Centre();
    harness::MoveMouse(from);
    harness::PressMouse(from);
    // The thread's own state knows the button is down once the press is in.
    harness::WaitUntil([] { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }, 3000);

    std::thread hand([&] {
        POINT at = from;
        for (const POINT to : path) {
            for (int step = 1; step <= 4; ++step) {
                harness::MoveMouse(
                    {at.x + (to.x - at.x) * step / 4, at.y + (to.y - at.y) * step / 4});
                Sleep(60);
            }
            at = to;
            Sleep(200);
        }
        const HWND last = WindowFromPoint(at);
        harness::WaitUntil([&] { return source.EffectOver(last).has_value(); }, 3000);
        harness::ReleaseMouse(at);
    });
    FileData data(files);
    Drag drag;
    drag.result = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                             &drag.effect);
    hand.join();
    return drag;
}

POINT Centre(HWND wnd) {
    const RECT r = harness::ScreenRect(wnd);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

// ---- Tooltips.

TEST(FormsFiles, EachButtonsTooltipShowsAfterTheMouseRestsOnItAndGoesOnAClick) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const HWND tip = scene.Tooltip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(harness::WindowPid(tip), scene.Addon().Pid());
    const char* const tips[] = {"ファイルを挿入", "ファイルを続けて挿入", "文字コードを選んで挿入",
                                "閉じる"}; // in the order of the buttons
    const auto tipOf = [&](BarButton button) { return tips[static_cast<int>(button) - 1]; };
    const auto showing = [&](const std::string& text) {
        return IsWindowVisible(tip) && harness::WindowText(tip) == text;
    };

    // From outside the bar: nothing at once, the tip after a rest.
    harness::MoveMouse({5, GetSystemMetrics(SM_CYSCREEN) - 5});
    ASSERT_TRUE(harness::WaitUntil([&] { return !IsWindowVisible(tip); }, 2000));
    const auto first = scene.ButtonCentre(BarButton::Insert);
    ASSERT_TRUE(first);
    const DWORD moved = GetTickCount();
    ASSERT_TRUE(harness::MoveMouse(*first));
    ASSERT_TRUE(harness::WaitUntil([&] { return showing(tipOf(BarButton::Insert)); }, 3000))
        << "shown: " << IsWindowVisible(tip) << ", text: " << harness::WindowText(tip);
    EXPECT_GE(GetTickCount() - moved, 250u) << "no rest before the tip";

    // Along the bar, each button's own, also while the host is not the
    // active window (another program's is, as the add-on's dialogs are).
    const DragStart other;
    ASSERT_TRUE(harness::Click(other.Centre()));
    ASSERT_TRUE(harness::WaitUntil([&] { return GetForegroundWindow() == other.Handle(); }));
    for (const BarButton button :
         {BarButton::InsertSeries, BarButton::InsertChosen, BarButton::Close}) {
        SCOPED_TRACE("button " + std::to_string(static_cast<int>(button)));
        const auto centre = scene.ButtonCentre(button);
        ASSERT_TRUE(centre);
        ASSERT_TRUE(harness::MoveMouse(*centre));
        EXPECT_TRUE(harness::WaitUntil([&] { return showing(tipOf(button)); }, 3000))
            << "text: " << harness::WindowText(tip);
    }

    // A click takes it away; the command runs as ever.
    ASSERT_TRUE(harness::MoveMouse(*first));
    ASSERT_TRUE(harness::WaitUntil([&] { return showing(tipOf(BarButton::Insert)); }, 3000));
    ASSERT_TRUE(harness::Click(*first));
    EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindowVisible(tip); }, 1000));
    ASSERT_TRUE(scene.WaitFileDialog());
    ASSERT_TRUE(scene.CancelFileDialog());
    EXPECT_TRUE(scene.HandOvers().empty());
}

// ---- Several files in the continuous insert's dialog.

// The names in quotes in the open dialog's file name box, in its order.
std::vector<std::string> QuotedNames(const std::string& box) {
    std::vector<std::string> names;
    for (std::size_t open = box.find('"'); open != std::string::npos;) {
        const std::size_t close = box.find('"', open + 1);
        if (close == std::string::npos) break;
        names.push_back(box.substr(open + 1, close - open - 1));
        open = box.find('"', close + 1);
    }
    return names;
}

TEST(FormsFiles, SeveralFilesChosenAtOnceGoInInTheOrderOfTheFileNameBox) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    TempDir folder;
    folder.Add("b.txt", SjisToJis(kText));
    folder.Add("表.txt", "two\n");
    folder.Add("a.txt", "three");
    const std::string single = folder.Add("c.txt", SjisToEuc(kText));
    TempDir pair;
    pair.Add("x1.txt", "x1");
    pair.Add("x2.txt", "x2");

    ASSERT_TRUE(StartContinuousInsert(scene));
    // Typed: not sorted, as the box lists them.
    ASSERT_TRUE(scene.ChooseFiles(folder.Path(), {"b.txt", "表.txt", "a.txt"}));
    std::vector<std::string> inserted{kText, "two\r\n", "three\r\n"};
    EXPECT_EQ(Texts(scene.WaitHandOvers(3)), inserted);

    // The dialog again. Picked in its list with the mouse, the second file
    // first: they go in as the box then lists them.
    ASSERT_TRUE(scene.OpenFolder(pair.Path()));
    const HWND dialog = scene.WaitFileDialog();
    const HWND list = Scene::FileList(dialog);
    ASSERT_TRUE(list);
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & LVS_SINGLESEL);
    ASSERT_TRUE(
        harness::WaitUntil([&] { return harness::Send(list, LVM_GETITEMCOUNT).value_or(0) == 2; }));
    // An item's place on the screen.
    const auto item = [&](int index) {
        const auto r = harness::SendForStruct<RECT>(list, LVM_GETITEMRECT, index);
        // On its name, just right of its icon: the rest of the row is no hit.
        return harness::ToScreen(
            list, r ? POINT{r->left + (r->bottom - r->top) + 8, (r->top + r->bottom) / 2}
                    : POINT{-1, -1});
    };
    ASSERT_TRUE(harness::Click(item(1)));

    ASSERT_TRUE(harness::ClickHolding(VK_CONTROL, item(0)));
    const HWND box = GetDlgItem(dialog, 0x47c);
    std::vector<std::string> picked;
    ASSERT_TRUE(harness::WaitUntil([&] {
        return (picked = QuotedNames(harness::WindowText(box))).size() == 2;
    })) << "the box holds: "
        << harness::WindowText(box);
    // For the log: Wine lists them in the list's order, whatever the clicks'.
    std::printf("picked: %s\n", harness::WindowText(box).c_str());
    ASSERT_TRUE(harness::PressButton(dialog, IDOK));
    ASSERT_TRUE(harness::WaitWindowGone(dialog));
    for (const std::string& name : picked) inserted.push_back(name.substr(0, 2) + "\r\n");
    EXPECT_EQ(Texts(scene.WaitHandOvers(5)), inserted);

    // One file chosen goes in as before; Cancel ends it.
    ASSERT_TRUE(scene.ChooseFile(single));
    inserted.push_back(kText);
    EXPECT_EQ(Texts(scene.WaitHandOvers(6)), inserted);
    ASSERT_TRUE(scene.CancelFileDialog());
    EXPECT_FALSE(scene.WaitFileDialog(1000)) << "Cancel did not end it";
    EXPECT_EQ(scene.HandOvers().size(), 6u);

    // The first button's dialog still takes one file only.
    ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
    const HWND one = scene.WaitFileDialog();
    ASSERT_TRUE(one);
    EXPECT_TRUE(GetWindowLongA(Scene::FileList(one), GWL_STYLE) & LVS_SINGLESEL);
    ASSERT_TRUE(scene.CancelFileDialog());
}

TEST(FormsFiles, EachOfSeveralFilesIsAskedAboutOnItsOwnAndCloseEndsThemAll) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    TempDir folder;
    folder.Add("zip.bin", "PK\x03\x04\x14\0\0\0"s);
    folder.Add("plain.txt", "plain");
    folder.Add("last.txt", "last");

    // No to the first file's question: the others still go in.
    ASSERT_TRUE(StartContinuousInsert(scene));
    ASSERT_TRUE(scene.ChooseFiles(folder.Path(), {"plain.txt", "zip.bin", "last.txt"}));
    Answer(scene, kNotTextQuestion, IDNO);
    EXPECT_EQ(Texts(scene.WaitHandOvers(2)), (std::vector<std::string>{"plain\r\n", "last\r\n"}));

    // The close button while the question is up: nothing after it goes in.
    ASSERT_TRUE(scene.ChooseFiles(folder.Path(), {"zip.bin", "last.txt"}));
    ASSERT_TRUE(harness::WaitMessageBox(scene.Addon().Pid()));
    ASSERT_TRUE(scene.ClickButton(BarButton::Close));
    EXPECT_EQ(scene.Addon().WaitExit(), 0u);
    EXPECT_EQ(scene.HandOvers().size(), 2u);
}

// ---- Files dropped on the bar.

TEST(FormsFiles, FilesDroppedOnTheBarGoInInTheOrderGivenAndOnlyThere) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    TempDir folder;
    const std::string euc = folder.Add("b.txt", SjisToEuc(kText));
    const std::string japanese = folder.Add("表ソ.txt", "one\n");
    const std::string zip = folder.Add("z.bin", "PK\x03\x04\x14\0\0\0"s);
    const std::string lost = folder.Add("lost.txt", "\xEF\xBB\xBF"
                                                    "a\xF0\x9F\x98\x80");
    const auto barPoint = scene.ButtonCentre(BarButton::InsertSeries);
    ASSERT_TRUE(barPoint);
    const HWND edit = harness::FindChild(scene.HostWnd(), "Edit");
    ASSERT_TRUE(edit);

    {
        SCOPED_TRACE("two files, over the host's document first");
        DropSource source;
        const Drag drag = DragFiles({euc, japanese}, {Centre(edit), *barPoint}, source);
        EXPECT_EQ(drag.result, DRAGDROP_S_DROP);
        EXPECT_EQ(drag.effect, DROPEFFECT_COPY);
        EXPECT_EQ(source.EffectOver(edit), DROPEFFECT_NONE) << "the host's document took it";
        EXPECT_EQ(source.EffectOver(scene.Bar()), DROPEFFECT_COPY);
        EXPECT_EQ(Texts(scene.WaitHandOvers(2)), (std::vector<std::string>{kText, "one\r\n"}));
    }
    {
        SCOPED_TRACE("each asked about on its own");
        DropSource source;
        const Drag drag = DragFiles({zip, lost, japanese}, {*barPoint}, source);
        EXPECT_EQ(drag.effect, DROPEFFECT_COPY);
        Answer(scene, kNotTextQuestion, IDNO);
        const auto box = harness::WaitMessageBox(scene.Addon().Pid());
        ASSERT_TRUE(box);
        EXPECT_NE(box->text.find("U+1F600"), std::string::npos) << box->text;
        ASSERT_TRUE(harness::PressButton(box->wnd, IDYES));
        EXPECT_EQ(Texts(scene.WaitHandOvers(4)),
                  (std::vector<std::string>{kText, "one\r\n", "a\x81\xAC\r\n", "one\r\n"}));
    }
    {
        SCOPED_TRACE("dropped on the host's document");
        DropSource source;
        const Drag drag = DragFiles({japanese}, {Centre(edit)}, source);
        EXPECT_EQ(drag.effect, DROPEFFECT_NONE);
    }
    {
        SCOPED_TRACE("while a command waits in its dialog");
        ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
        const HWND dialog = scene.WaitFileDialog();
        ASSERT_TRUE(dialog);
        // Out of the bar's way.
        ASSERT_TRUE(SetWindowPos(dialog, nullptr, 300, 500, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
        DropSource source;
        const Drag drag = DragFiles({japanese}, {*barPoint}, source);
        EXPECT_EQ(drag.effect, DROPEFFECT_NONE);
        EXPECT_EQ(source.EffectOver(scene.Bar()), DROPEFFECT_NONE) << "the cursor said yes";
        ASSERT_TRUE(scene.CancelFileDialog());
    }
    Sleep(500); // a late hand-over would show by now
    EXPECT_EQ(scene.HandOvers().size(), 4u);
    EXPECT_FALSE(harness::WaitMessageBox(scene.Addon().Pid(), 300));
    EXPECT_TRUE(scene.Addon().Running());
}
