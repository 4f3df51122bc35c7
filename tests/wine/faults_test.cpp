// quenhal.exe under faults, as a person would meet them: the host going away,
// or the bar's close button pressed, while the add-on waits in each of its
// dialogs, files that cannot be read
// or are unusual, and named objects that another program made first. Every
// case ends within a bounded wait; what refhost received is checked to the
// byte, or that it received nothing.
#include "tests/wine/fixtures/forms_scene.h"

#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using forms::AddonExe;
using forms::BarButton;
using forms::Scene;
using harness::TempFile;
using namespace std::string_literals;

namespace {

// Long enough for its encoding to be decided: Shift_JIS, "表" and "ソ" with
// "\" as their second byte.
const std::string kText = "表示するソフトの名前を入力してください。\r\n日本語の文章です。\r\n";

// The add-on's title: its program file's name up to the dot.
constexpr char kTitle[] = "quenhal";

std::string OpenError(const std::string& path) {
    return "ファイル " + path + " は開けません.";
}

// Two ticks of the watch on the host, and some slack for a loaded machine.
constexpr harness::Ms kEnds = 4000;

// Where the add-on waits for the user when the fault comes.
enum class Waiting {
    Nothing,
    FileDialog,
    SeriesFileDialog,
    CodeDialog,
    Question,
    Notice,
    ErrorBox
};

const char* Name(Waiting waiting) {
    switch (waiting) {
    case Waiting::Nothing: return "idle";
    case Waiting::FileDialog: return "open dialog up";
    case Waiting::SeriesFileDialog: return "continuous mode's open dialog up";
    case Waiting::CodeDialog: return "code selection dialog up";
    case Waiting::Question: return "question before the geta mark up";
    case Waiting::Notice: return "continuous-mode notice up";
    case Waiting::ErrorBox: return "error box up";
    }
    return "";
}

// The files the add-on opens on the way into a wait.
struct Files {
    TempFile sjis{kText};
    TempFile lost{"\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n"}; // UTF-8: an emoji
};

// Brings the add-on into that wait; the window it waits in, or nullptr.
HWND Enter(const Scene& scene, Waiting waiting, const Files& files) {
    const DWORD pid = scene.Addon().Pid();
    switch (waiting) {
    case Waiting::Nothing: return nullptr;
    case Waiting::FileDialog:
        return scene.ClickButton(BarButton::Insert) ? scene.WaitFileDialog() : nullptr;
    case Waiting::SeriesFileDialog: {
        if (!scene.ClickButton(BarButton::InsertSeries)) return nullptr;
        const auto notice = harness::WaitMessageBox(pid);
        if (!notice || !harness::PressButton(notice->wnd, IDOK)) return nullptr;
        // One file in, the dialog for the next.
        if (!scene.ChooseFile(files.sjis.Path()) || scene.WaitHandOvers(2).size() != 2)
            return nullptr;
        return scene.WaitFileDialog();
    }
    case Waiting::CodeDialog:
        if (!scene.ClickButton(BarButton::InsertChosen) || !scene.ChooseFile(files.sjis.Path()))
            return nullptr;
        return harness::WaitTopWindow(
            {.pid = pid, .className = "QuenhalCodeDialog", .visible = true});
    case Waiting::Question:
        if (!scene.ClickButton(BarButton::Insert) || !scene.ChooseFile(files.lost.Path()))
            return nullptr;
        break;
    case Waiting::Notice:
        if (!scene.ClickButton(BarButton::InsertSeries)) return nullptr;
        break;
    case Waiting::ErrorBox:
        if (!scene.ClickButton(BarButton::Insert) ||
            !scene.ChooseFile(files.sjis.Dir() + "\\missing.txt"))
            return nullptr;
        break;
    }
    const auto box = harness::WaitMessageBox(pid);
    return box ? box->wnd : nullptr;
}

struct Fault {
    const char* name;
    bool hostStays; // the host's main window lives on
    void (*apply)(const Scene&);
};

const Fault kHostCloses{"host closes", false,
                        [](const Scene& s) { harness::Post(s.HostWnd(), WM_CLOSE); }};
const Fault kHostDestroysItsToolbar{"host destroys its toolbar", true,
                                    [](const Scene& s) { s.Control(RefhostDestroyToolbar); }};
const Fault kCloseButton{"the bar's close button", true,
                         [](const Scene& s) { s.ClickButton(BarButton::Close); }};

// The add-on ends within the bound, whatever it waits in, and nothing goes
// in after the fault.
void EndsWhateverItWaitsIn(std::initializer_list<Fault> faults) {
    const TempFile before("before\n");
    const Files files;
    for (const Fault& fault : faults) {
        for (const Waiting waiting :
             {Waiting::Nothing, Waiting::FileDialog, Waiting::SeriesFileDialog, Waiting::CodeDialog,
              Waiting::Question, Waiting::Notice, Waiting::ErrorBox}) {
            SCOPED_TRACE(std::string(fault.name) + ", " + Name(waiting));
            Scene scene({}, AddonExe::Quenhal);
            ASSERT_TRUE(scene.Bar());
            // A text handed over before the fault stays where it went.
            ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
            ASSERT_TRUE(scene.ChooseFile(before.Path()));
            ASSERT_EQ(scene.WaitHandOvers(1).size(), 1u);

            const HWND shown = Enter(scene, waiting, files);
            const std::size_t handedOver = waiting == Waiting::SeriesFileDialog ? 2 : 1;
            if (waiting != Waiting::Nothing) {
                ASSERT_TRUE(shown);
                // Out of the way of the bar, which it may cover where it shows.
                ASSERT_TRUE(SetWindowPos(shown, nullptr, 700, 500, 0, 0,
                                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
            }
            fault.apply(scene);
            EXPECT_EQ(scene.Addon().WaitExit(kEnds), 0u) << "the add-on did not end";
            if (shown) {
                EXPECT_FALSE(IsWindow(shown)) << "its dialog is still up";
            }

            // Nothing the user did not confirm goes in: a dialog or a
            // question ended by the fault chooses nothing, even for a host
            // that still lives.
            const auto records = scene.HandOvers();
            ASSERT_EQ(records.size(), handedOver);
            EXPECT_EQ(records[0].text, "before\r\n");
            if (fault.hostStays) {
                EXPECT_TRUE(scene.Host().Running());
                EXPECT_EQ(scene.Document().substr(0, 8), "before\r\n");
            } else {
                EXPECT_EQ(scene.Host().WaitExit(kEnds), 0u);
            }
        }
    }
}

} // namespace

TEST(Faults, TheHostGoingAwayEndsTheAddonWhateverItWaitsIn) {
    EndsWhateverItWaitsIn({kHostCloses, kHostDestroysItsToolbar});
}

TEST(Faults, TheCloseButtonEndsTheAddonWhateverItWaitsIn) {
    EndsWhateverItWaitsIn({kCloseButton});
}

TEST(Faults, FilesThatCannotBeReadOrAreOddLeaveTheAddonRunning) {
    Scene scene({}, AddonExe::Quenhal);
    ASSERT_TRUE(scene.Bar());
    const TempFile empty(""), binary("\x01\xFF\xFE\x80 x\r\n\0\0tail\x1B"s, "binary.bin");
    const TempFile held("held\n");
    // Another program has it open for writing and shares nothing.
    const UniqueHandle writer(CreateFileA(held.Path().c_str(), GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);
    // A name in Japanese, as the system's code page (Shift_JIS) writes it.
    const TempFile japanese(kText, "日本語の名前.txt");

    struct Case {
        const char* name;
        std::string path;
        bool opens;           // else the error box
        std::string inserted; // when it opens
        bool notText = false; // asked first, and answered Yes
    };
    const Case cases[] = {
        {"a typed name of a missing file", empty.Dir() + "\\nothing here.txt", false, ""},
        {"held for writing without sharing", held.Path(), false, ""},
        {"0 bytes", empty.Path(), true, ""},
        {"binary with NUL bytes: the text ends at the first", binary.Path(), true,
         ConvertCode("\x01\xFF\xFE\x80 x\r\n", CodeSjis), true},
        {"a Japanese name", japanese.Path(), true, kText},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
        ASSERT_TRUE(scene.ChooseFile(c.path));
        if (c.notText) {
            const auto box = harness::WaitMessageBox(scene.Addon().Pid());
            ASSERT_TRUE(box);
            ASSERT_TRUE(harness::PressButton(box->wnd, IDYES));
        }
        if (c.opens) {
            const auto records = scene.WaitHandOvers(++count);
            ASSERT_EQ(records.size(), count);
            EXPECT_EQ(records.back().text, c.inserted);
            EXPECT_EQ(records.back().lparam, std::to_string(c.inserted.size() + 1));
        } else {
            const auto box = harness::WaitMessageBox(scene.Addon().Pid());
            ASSERT_TRUE(box);
            EXPECT_EQ(box->caption, kTitle);
            EXPECT_EQ(box->text, OpenError(c.path));
            ASSERT_TRUE(harness::PressButton(box->wnd, IDOK));
            ASSERT_TRUE(harness::WaitWindowGone(box->wnd));
            EXPECT_EQ(scene.HandOvers().size(), count);
        }
        EXPECT_TRUE(scene.Addon().Running());
    }

    // A folder's name opens the folder in the dialog; nothing is read.
    ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
    const HWND dialog = scene.WaitFileDialog();
    ASSERT_TRUE(dialog);
    const HWND name = GetDlgItem(dialog, 0x47c);
    ASSERT_TRUE(harness::Send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(empty.Dir().c_str())));
    ASSERT_TRUE(harness::PressButton(dialog, IDOK));
    Sleep(1000);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(harness::WaitMessageBox(scene.Addon().Pid(), 500));
    ASSERT_TRUE(scene.CancelFileDialog());
    EXPECT_EQ(scene.HandOvers().size(), count);
    EXPECT_TRUE(scene.Addon().Running());
}

TEST(Faults, A200MBFileArrivesWholeAndExact) {
    // Shift_JIS prose with CR LF breaks: the add-on hands it over unchanged.
    const std::string line = "今日は雪だった。駅前の喫茶店で、温かいｺｰﾋｰを頼んだ。\r\n";
    std::string text;
    text.reserve(200u << 20);
    while (text.size() + line.size() <= (200u << 20)) text += line;
    const TempFile big(text, "big.txt");
    // An edit control would take minutes over 200 MB: refhost only logs.
    Scene scene({"--log-only"}, AddonExe::Quenhal);
    ASSERT_TRUE(scene.Bar());
    ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
    ASSERT_TRUE(scene.ChooseFile(big.Path()));

    const std::string head = "mode=1 lparam=" + std::to_string(text.size() + 1) +
                             " len=" + std::to_string(text.size()) + "\n";
    const std::size_t logSize = head.size() + text.size() + 1;
    ASSERT_TRUE(harness::WaitUntil(
        [&] {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            return GetFileAttributesExA(scene.LogPath().c_str(), GetFileExInfoStandard, &data) &&
                   (std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow) >= logSize;
        },
        60000));
    const auto peak = scene.Addon().PeakMemory();
    EXPECT_TRUE(scene.Addon().Running());

    const auto log = harness::ReadFileBytes(scene.LogPath());
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), logSize);
    EXPECT_EQ(log->substr(0, head.size()), head);
    EXPECT_TRUE(std::memcmp(log->data() + head.size(), text.data(), text.size()) == 0)
        << "the text arrived changed";

    ASSERT_TRUE(peak);
    const double multiple = static_cast<double>(*peak) / static_cast<double>(text.size());
    std::printf("add-on peak memory: %.0f MB, %.2f times the file\n", *peak / 1e6, multiple);
    // The text read, the same text converted, and the hand-over block.
    EXPECT_LE(multiple, 3.5);
}

TEST(Faults, AHandOverBlockMadeFirstByAnotherProgramIsNeverOverrun) {
    Scene scene({}, AddonExe::Quenhal);
    ASSERT_TRUE(scene.Bar());
    const std::string blockName = "Morvane_Map_" + harness::Number(scene.HostWnd());
    const std::string small(10, 'a'), large(5000, 'b'); // 12 and 5002 bytes as handed over
    const TempFile smallFile(small), largeFile(large);

    struct Case {
        const char* name;
        DWORD blockSize; // asked for; the system gives whole pages
        const TempFile& file;
        bool handedOver;
        std::string text;
    };
    const Case cases[] = {
        {"16-byte block, the text fits its page", 16, smallFile, true, small + "\r\n"},
        {"16-byte block, the text does not fit its page", 16, largeFile, false, ""},
        {"1 MB block", 1u << 20, largeFile, true, large + "\r\n"},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UniqueHandle block(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                    0, c.blockSize, blockName.c_str()));
        ASSERT_TRUE(block);
        auto* view = static_cast<char*>(MapViewOfFile(block.get(), FILE_MAP_WRITE, 0, 0, 0));
        ASSERT_TRUE(view);
        MEMORY_BASIC_INFORMATION info{};
        ASSERT_TRUE(VirtualQuery(view, &info, sizeof info));
        const std::size_t real = info.RegionSize;
        std::memset(view, 0x5A, real);

        ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
        ASSERT_TRUE(scene.ChooseFile(c.file.Path()));
        if (c.handedOver) {
            const auto records = scene.WaitHandOvers(++count);
            ASSERT_EQ(records.size(), count);
            EXPECT_EQ(records.back().text, c.text);
            EXPECT_EQ(std::string(view, c.text.size()), c.text);
            EXPECT_EQ(view[c.text.size()], '\0');
            const std::string rest(view + c.text.size() + 1, real - c.text.size() - 1);
            EXPECT_EQ(rest.find_first_not_of('\x5A'), std::string::npos) << "written past the text";
        } else {
            // Refused without a word: nothing sent, nothing written.
            EXPECT_FALSE(harness::WaitMessageBox(scene.Addon().Pid(), 1500));
            EXPECT_EQ(scene.HandOvers().size(), count);
            EXPECT_EQ(std::string(view, real).find_first_not_of('\x5A'), std::string::npos);
        }
        EXPECT_TRUE(scene.Addon().Running());
        UnmapViewOfFile(view);
    }

    // The other program's block gone, the large file goes in as usual.
    ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
    ASSERT_TRUE(scene.ChooseFile(largeFile.Path()));
    const auto records = scene.WaitHandOvers(++count);
    ASSERT_EQ(records.size(), count);
    EXPECT_EQ(records.back().text, large + "\r\n");
}

TEST(Faults, AMutexMadeFirstByAnotherProgramEndsTheAddonSilently) {
    const harness::Process host = harness::Process::Start(harness::RefhostExe());
    ASSERT_TRUE(host);
    const HWND hostWnd = harness::WaitTopWindow(
        {.pid = host.Pid(), .className = MorvaneMainWindowClass, .visible = true});
    ASSERT_TRUE(hostWnd);
    const UniqueHandle mutex(
        CreateMutexA(nullptr, FALSE,
                     ("Morvane_ToolBar_Application_quenhal_" + harness::Number(hostWnd)).c_str()));
    ASSERT_TRUE(mutex);

    const harness::Process addon =
        harness::Process::Start(harness::QuenhalExe(), {"/w=" + harness::Number(hostWnd)});
    ASSERT_TRUE(addon);
    // A box would hold it until pressed.
    EXPECT_EQ(addon.WaitExit(), 0u);
    const HWND toolbar = harness::FindChild(hostWnd, MorvaneToolbarClass);
    EXPECT_FALSE(harness::FindChild(toolbar, "ToolbarWindow32")) << "it docked";
}
