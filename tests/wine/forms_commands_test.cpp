// The four buttons as a person uses them: real clicks on the bar docked in
// refhost, the real file dialog, the code selection dialog and the boxes.
#include "tests/wine/fixtures/forms_scene.h"
#include "tests/wine/fixtures/handover.h"

#include "jconvert/filetext.h"
#include "jconvert/insert_text.h"
#include "jconvert/jconvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using forms::BarButton;
using forms::Scene;
using harness::TempFile;
using namespace std::string_literals;

namespace {

// A Shift_JIS text long enough for its encoding to be decided, with "表" and
// "ソ", whose second byte is "\".
const std::string kText = "表示するソフトの名前を入力してください。\r\n日本語の文章です。\r\n";

// The same text as a Notepad of today saves it: UTF-8 without a byte order
// mark; and as UTF-16LE with one, and as UTF-16 without one, as programs
// that write wide characters save it.
std::string Bytes(std::u8string_view utf8) {
    return {reinterpret_cast<const char*>(utf8.data()), utf8.size()};
}
std::string Bytes(std::u16string_view utf16) {
    std::string bytes(2 * utf16.size(), '\0');
    std::memcpy(bytes.data(), utf16.data(), bytes.size()); // little-endian, as x86 holds it
    return bytes;
}
const std::string kTextUtf8 =
    Bytes(u8"表示するソフトの名前を入力してください。\r\n日本語の文章です。\r\n");
const std::string kTextUtf16Le =
    Bytes(u"表示するソフトの名前を入力してください。\r\n日本語の文章です。\r\n");
const std::string kTextUtf16 = "\xFF\xFE" + kTextUtf16Le;
std::string BigEndian(std::string utf16) {
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) std::swap(utf16[i], utf16[i + 1]);
    return utf16;
}

const std::string kNotice =
    "[連続挿入モード]\r\n"
    "１つのファイルを選択するごとに次のファイルを選択するダイアログが表示されます。\r\n"
    "挿入を終了する場合はキャンセルをクリックしてください。";

std::string OpenError(const std::string& path) {
    return "ファイル " + path + " は開けません.";
}

// The fixture's program file is forms_addon.exe: its name up to the dot,
// the first letter as it is.
constexpr char kTitle[] = "forms_addon";

// The code selection dialog's controls, in the order the dialog creates
// them: the prompt, the choices Shift_JIS, JIS, EUC, UTF-8 and UTF-16 (1 to
// 5), OK, キャンセル, and the label that names the guess.
constexpr int kChoices = 5;
struct CodeDialogWindow {
    HWND wnd = nullptr;
    HWND Child(int index) const { return harness::ChildWindows(wnd).at(index); }
    HWND GuessLabel() const { return Child(8); }
    HWND Choice(int n) const { return Child(n); }
    HWND OK() const { return Child(6); }
    HWND Cancel() const { return Child(7); }
    bool Checked(int n) const {
        return harness::Send(Choice(n), BM_GETCHECK).value_or(-1) == BST_CHECKED;
    }
};

CodeDialogWindow WaitCodeDialog(const Scene& scene) {
    return {harness::WaitTopWindow(
        {.pid = scene.Addon().Pid(), .className = "QuenhalCodeDialog", .visible = true})};
}

// A real click at the centre of a control.
bool ClickCentre(HWND control) {
    const RECT r = harness::ScreenRect(control);
    return harness::Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Clicks the third button, picks the file and waits for the code selection
// dialog.
CodeDialogWindow OpenCodeDialog(const Scene& scene, const std::string& path) {
    if (!scene.ClickButton(BarButton::InsertChosen) || !scene.ChooseFile(path)) return {};
    return WaitCodeDialog(scene);
}

// Whether the button's image shows on the screen: some pixel near its centre
// is not the bare button face.
bool ButtonDrawn(const Scene& scene, BarButton button) {
    const auto centre = scene.ButtonCentre(button);
    if (!centre) return false;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            if (harness::ScreenPixel({centre->x + dx, centre->y + dy}) !=
                GetSysColor(COLOR_BTNFACE))
                return true;
        }
    }
    return false;
}

bool AllButtonsDrawn(const Scene& scene) {
    for (const BarButton button : forms::kBarButtons) {
        if (!ButtonDrawn(scene, button)) return false;
    }
    return true;
}

} // namespace

TEST(FormsCommands, TheInsertButtonInsertsTheFileInShiftJisWithCrLf) {
    struct Case {
        const char* name;
        std::string file, inserted;
        bool notText = false; // asked first, and answered Yes
    };
    const Case cases[] = {
        {"JIS", SjisToJis(kText), kText},
        {"EUC-JP", SjisToEuc(kText), kText},
        {"Shift_JIS", kText, kText},
        {"LF, none at the end", "a\nb", "a\r\nb\r\n"},
        {"CR", "a\rb\r", "a\r\nb\r\n"},
        {"mixed", "a\r\nb\rc\nd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n"},
        {"zero byte", "ab\0cd"s, "ab\r\n", true},
        {"empty", "", ""},
        {"UTF-8 without a byte order mark", kTextUtf8, kText},
        {"UTF-16LE with a byte order mark", kTextUtf16, kText},
        {"UTF-16LE without a byte order mark", kTextUtf16Le, kText},
    };
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    std::size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFile file(c.file);
        ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
        ASSERT_TRUE(scene.ChooseFile(file.Path()));
        if (c.notText) {
            const auto box = harness::WaitMessageBox(scene.Addon().Pid());
            ASSERT_TRUE(box);
            ASSERT_TRUE(harness::PressButton(box->wnd, IDYES));
        }
        const auto records = scene.WaitHandOvers(++count);
        ASSERT_EQ(records.size(), count);
        EXPECT_EQ(records.back().text, c.inserted);
        EXPECT_EQ(records.back().mode, "1");
        EXPECT_EQ(records.back().lparam, std::to_string(c.inserted.size() + 1));
    }
}

TEST(FormsCommands, TheContinuousInsertTakesFileAfterFileUntilCancel) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const TempFile first("one\n"), second(SjisToJis(kText)), third("three");

    ASSERT_TRUE(scene.ClickButton(BarButton::InsertSeries));
    const auto notice = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->caption, "");
    EXPECT_EQ(notice->text, kNotice);
    EXPECT_FALSE(scene.WaitFileDialog(1000)) << "the dialog came before the notice closed";
    ASSERT_TRUE(harness::PressButton(notice->wnd, IDOK));
    for (const TempFile* file : {&first, &second, &third})
        ASSERT_TRUE(scene.ChooseFile(file->Path()));
    ASSERT_TRUE(scene.CancelFileDialog());
    const auto records = scene.WaitHandOvers(3);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "one\r\n");
    EXPECT_EQ(records[1].text, kText);
    EXPECT_EQ(records[2].text, "three\r\n");

    // Cancelled at once: the notice, then nothing.
    ASSERT_TRUE(scene.ClickButton(BarButton::InsertSeries));
    const auto again = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(again);
    ASSERT_TRUE(harness::PressButton(again->wnd, IDOK));
    ASSERT_TRUE(scene.CancelFileDialog());
    Sleep(500);
    EXPECT_EQ(scene.HandOvers().size(), 3u);
}

TEST(FormsCommands, TheCodeDialogShowsTheGuessAndInsertsByTheChoice) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const TempFile jis(SjisToJis(kText)), euc(SjisToEuc(kText)), sjis(kText);
    const TempFile utf8(kTextUtf8), utf16(kTextUtf16), utf16Be(BigEndian(kTextUtf16Le));
    // "あ" in EUC-JP is also two Shift_JIS half-width katakana: undecided.
    const TempFile either("\xA4\xA2");
    ASSERT_EQ(DetectCode("\xA4\xA2\r\n"), CodeEucOrSjis);

    struct Step {
        const char* name;
        const TempFile& file;
        std::string label; // the guess named while the dialog is up
        int checked;       // the choice checked then, 0 for none
        int choose;        // the choice the user clicks before OK, 0 for none
        std::string inserted;
        bool lost = false; // the lost characters' question comes, answered Yes
    };
    const Step steps[] = {
        {"JIS", jis, "(JISと推測されます)", 2, 0, kText},
        // No guess names none: not the last file's.
        {"undecided after JIS", either, "", 0, 0, EucToSjis("\xA4\xA2\r\n")},
        {"EUC-JP", euc, "(EUCと推測されます)", 3, 0, kText},
        {"Shift_JIS", sjis, "(Shift_JISと推測されます)", 1, 0, kText},
        {"JIS taken as Shift_JIS", jis, "(JISと推測されます)", 2, 1, SjisToJis(kText)},
        {"EUC-JP taken as JIS", euc, "(EUCと推測されます)", 3, 2, JisToSjis(SjisToEuc(kText))},
        {"UTF-8", utf8, "(UTF-8と推測されます)", 4, 0, kText},
        {"UTF-16", utf16, "(UTF-16と推測されます)", 5, 0, kText},
        {"UTF-16BE without a byte order mark", utf16Be, "(UTF-16と推測されます)", 5, 0, kText},
        // Read as EUC-JP, each line ends in a byte taken for a lead, which
        // the line break cuts off: two characters lost, asked about.
        {"UTF-8 taken as EUC-JP", utf8, "(UTF-8と推測されます)", 4, 3,
         EucToSjis(TextFromFileBytes(kTextUtf8)), true},
    };
    std::size_t count = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const CodeDialogWindow form = OpenCodeDialog(scene, s.file.Path());
        ASSERT_TRUE(form.wnd);
        EXPECT_EQ(harness::WindowText(form.GuessLabel()), s.label);
        for (int n = 1; n <= kChoices; ++n)
            EXPECT_EQ(form.Checked(n), n == s.checked) << "choice " << n;
        if (s.choose) {
            ASSERT_TRUE(harness::Post(form.Choice(s.choose), BM_CLICK));
            ASSERT_TRUE(harness::WaitUntil([&] { return form.Checked(s.choose); }));
        }
        ASSERT_TRUE(harness::Post(form.OK(), BM_CLICK));
        EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindowVisible(form.wnd); }));
        if (s.lost) {
            const auto box = harness::WaitMessageBox(scene.Addon().Pid());
            ASSERT_TRUE(box);
            ASSERT_TRUE(harness::PressButton(box->wnd, IDYES));
        }
        const auto records = scene.WaitHandOvers(++count);
        ASSERT_EQ(records.size(), count);
        EXPECT_EQ(records.back().text, s.inserted);
    }
}

// The preview box, the dialog's one edit box, and the line under it.
HWND PreviewBox(const CodeDialogWindow& form) {
    return harness::FindChild(form.wnd, "Edit");
}
HWND LostLine(const CodeDialogWindow& form) {
    return form.Child(10);
}

TEST(FormsCommands, TheCodeDialogIsBackedOutOfWithoutInserting) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const TempFile sjis(kText);
    struct Way {
        const char* name;
        bool (*backOut)(const CodeDialogWindow&);
    };
    // Real keys and clicks: the keys go where the click left the focus.
    const Way ways[] = {
        {"Escape in the preview box",
         [](const CodeDialogWindow& form) {
             return ClickCentre(PreviewBox(form)) && harness::PressKeys({VK_ESCAPE});
         }},
        {"Escape on a choice",
         [](const CodeDialogWindow& form) {
             return ClickCentre(form.Choice(2)) && harness::PressKeys({VK_ESCAPE});
         }},
        {"the close box",
         [](const CodeDialogWindow& form) {
             const auto closeBox = harness::CloseBoxCentre(form.wnd);
             return closeBox && harness::Click(*closeBox);
         }},
        {"Alt+F4",
         [](const CodeDialogWindow& form) {
             return ClickCentre(form.Choice(3)) && harness::PressKeys({VK_MENU, VK_F4});
         }},
        {"キャンセル",
         [](const CodeDialogWindow& form) {
             return harness::WindowText(form.Cancel()) == "キャンセル" &&
                    ClickCentre(form.Cancel());
         }},
    };
    // Each way on its own: a way that fails leaves the next a clean start.
    std::size_t count = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const CodeDialogWindow form = OpenCodeDialog(scene, sjis.Path());
        ASSERT_TRUE(form.wnd);
        ASSERT_TRUE(way.backOut(form));
        const bool gone = harness::WaitUntil([&] { return !IsWindowVisible(form.wnd); }, 3000);
        EXPECT_TRUE(gone) << "the dialog is still up";
        Sleep(500); // a hand-over would show by now
        EXPECT_EQ(scene.HandOvers().size(), count) << "something was inserted";
        ASSERT_TRUE(scene.Addon().Running());
        if (!gone) {
            ASSERT_TRUE(harness::Post(form.OK(), BM_CLICK));
            scene.WaitHandOvers(count + 1);
        }
        count = scene.HandOvers().size();
    }

    // Still serving, and OK still inserts.
    const CodeDialogWindow form = OpenCodeDialog(scene, sjis.Path());
    ASSERT_TRUE(form.wnd);
    ASSERT_TRUE(ClickCentre(form.OK()));
    const auto records = scene.WaitHandOvers(count + 1);
    ASSERT_EQ(records.size(), count + 1);
    EXPECT_EQ(records.back().text, kText);
}

// What the preview shows for a choice, as jconv insert --as CODE --head
// prints it, read back from a box: the box holds its text in Unicode, so
// bytes that are no Shift_JIS (the garbage of a wrong choice) come back as
// the system reads them, as they would from the host's window.
std::string Preview(const std::string& file, SourceEncoding choice) {
    const std::string text = PreviewText(std::string_view(file).substr(0, PreviewHeadBytes),
                                         file.size() <= PreviewHeadBytes, choice);
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    std::string back(2 * wide.size(), '\0');
    back.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), back.data(),
                            static_cast<int>(back.size()), nullptr, nullptr)));
    return back;
}

TEST(FormsCommands, TheCodeDialogPreviewsTheFileAsEachChoiceWouldInsertIt) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    // 30 lines of EUC-JP, which UTF-8 and UTF-16 cannot read.
    std::string sjisLines;
    for (int n = 1; n <= 30; ++n)
        sjisLines += std::to_string(n) + "行目: " + kText.substr(0, kText.find("\r\n")) + "\r\n";
    const std::string euc = SjisToEuc(sjisLines);
    const TempFile file(euc);
    constexpr SourceEncoding choices[] = {SourceEncoding::ShiftJis, SourceEncoding::Jis,
                                          SourceEncoding::EucJp, SourceEncoding::Utf8,
                                          SourceEncoding::Utf16Le};

    const CodeDialogWindow form = OpenCodeDialog(scene, file.Path());
    ASSERT_TRUE(form.wnd);
    ASSERT_TRUE(form.Checked(3)) << "guessed EUC-JP";
    // The guessed choice: the first 20 lines in Shift_JIS, nothing lost.
    std::string first20;
    for (std::size_t at = 0, n = 0; n < PreviewLines; ++n) {
        const std::size_t end = sjisLines.find("\r\n", at) + 2;
        first20 += sjisLines.substr(at, end - at);
        at = end;
    }
    EXPECT_EQ(harness::WindowText(PreviewBox(form)), first20);
    EXPECT_EQ(harness::WindowText(LostLine(form)), "");

    // Each choice, clicked: the box follows, and the line counts what the
    // whole file loses.
    for (int n = 1; n <= kChoices; ++n) {
        SCOPED_TRACE("choice " + std::to_string(n));
        const std::string expected = Preview(euc, choices[n - 1]);
        ASSERT_TRUE(harness::Post(form.Choice(n), BM_CLICK));
        EXPECT_TRUE(harness::WaitUntil(
            [&] { return harness::WindowText(PreviewBox(form)) == expected; }, 3000));
        const std::size_t lost = LostCount(euc, choices[n - 1]);
        EXPECT_EQ(harness::WindowText(LostLine(form)).empty(), lost == 0);
        if (lost > 0) {
            EXPECT_NE(harness::WindowText(LostLine(form)).find(std::to_string(lost) + "個"),
                      std::string::npos);
        }
    }

    // With the keyboard: from the first choice, which the click left with
    // the focus, the down arrow checks the next one, and the box follows.
    ASSERT_TRUE(harness::Post(form.Choice(1), BM_CLICK));
    ASSERT_TRUE(harness::WaitUntil([&] { return form.Checked(1); }));
    for (const int next : {2, 3}) {
        ASSERT_TRUE(harness::Post(form.Choice(next - 1), WM_KEYDOWN, VK_DOWN, 1));
        ASSERT_TRUE(harness::Post(form.Choice(next - 1), WM_KEYUP, VK_DOWN, 0xC0000001));
        EXPECT_TRUE(harness::WaitUntil([&] { return form.Checked(next); }, 3000));
        const std::string expected = Preview(euc, choices[next - 1]);
        EXPECT_TRUE(harness::WaitUntil(
            [&] { return harness::WindowText(PreviewBox(form)) == expected; }, 3000));
    }

    // OK inserts the whole file, as before.
    ASSERT_TRUE(harness::Post(form.OK(), BM_CLICK));
    const auto records = scene.WaitHandOvers(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, sjisLines);
}

TEST(FormsCommands, ALargeFilesCodeDialogOpensAsFastAsASmallOnes) {
    Scene scene({"--log-only"});
    ASSERT_TRUE(scene.Bar());
    std::string big;
    while (big.size() < (200u << 20)) big += kText;
    const TempFile file(big, "big.txt");
    big = {};
    ASSERT_TRUE(scene.ClickButton(BarButton::InsertChosen));
    ASSERT_TRUE(scene.ChooseFile(file.Path()));
    // The bound every dialog of these tests is given.
    const CodeDialogWindow form = WaitCodeDialog(scene);
    ASSERT_TRUE(form.wnd) << "not up within " << harness::kTimeout << " ms";
    EXPECT_TRUE(form.Checked(1));
    EXPECT_EQ(harness::WindowText(PreviewBox(form)).substr(0, kText.size()), kText);
    // The host goes: nothing is inserted, and the add-on ends.
    ASSERT_TRUE(harness::Post(scene.HostWnd(), WM_CLOSE));
    EXPECT_EQ(scene.Addon().WaitExit(), 0u);
    EXPECT_TRUE(scene.HandOvers().empty());
}

// The questions before a text goes in that is not all there.
std::string LostQuestion(const std::string& count, const std::string& first) {
    return "Shift_JISで表せない文字が" + count + "個あります（最初は" + first +
           "）。\r\n"
           "〓に置き換えて挿入しますか？\r\n"
           "[いいえ]を選ぶと何も挿入しません。";
}
const std::string kNotTextQuestion =
    "このファイルはテキストではないようです。\r\n"
    "挿入できるのは最初のNUL文字より前の部分だけで、文字化けしているかもしれません。\r\n"
    "挿入しますか？\r\n"
    "[いいえ]を選ぶと何も挿入しません。";

// A zip file of one stored entry, a.txt holding "hello", as Python's zipfile
// writes it: its text ends at the first zero, within the first header.
const std::string kZip = handover::FromHex(
    "504b03041400000000000000210086a61036050000000500000005000000612e74787468656c6c6f504b0102"
    "14031400000000000000210086a610360500000005000000050000000000000000000000800100000000612e"
    "747874504b0506000000000100010033000000280000000000");

TEST(FormsCommands, ATextThatIsNotAllThereGoesInOnlyWhenTheUserSaysYes) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> questions; // in the order they are asked
        std::string inserted;               // after Yes to each
    };
    const Case cases[] = {
        // An emoji and a Hangul syllable: Shift_JIS has neither.
        {"characters Shift_JIS cannot hold",
         Bytes(u8"a\n😀b\n한c"),
         {LostQuestion("2", "2行目のU+1F600")},
         "a\r\n\x81\xAC"
         "b\r\n\x81\xAC"
         "c\r\n"},
        {"a zip file", kZip, {kNotTextQuestion}, "PK\x03\x04\x14\r\n"},
        // JIS X 0212 in EUC-JP: U+4E28 is FA 68 in code page 932, U+9DD7 is
        // not there (the names stay ASCII: the build writes code page 932).
        {"EUC-JP with JIS X 0212 U+4E28 and U+9DD7",
         SjisToEuc(kText) + "\x8F\xB0\xA9\x8F\xEC\xBF\r\n",
         {LostQuestion("1", "3行目のU+9DD7")},
         kText + "\xFA\x68\x81\xAC\r\n"},
        {"cut at a zero, and an emoji before it",
         "\xEF\xBB\xBF" + Bytes(u8"a😀") + "\0b"s,
         {kNotTextQuestion, LostQuestion("1", "1行目のU+1F600")},
         "a\x81\xAC\r\n"},
    };
    enum class Answer { Enter, No, Yes };
    std::size_t count = 0;
    // Yes to the first `yeses` questions, then `last` to the next one if any.
    const auto run = [&](const Case& c, const TempFile& file, std::size_t yeses, Answer last) {
        ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
        ASSERT_TRUE(scene.ChooseFile(file.Path()));
        for (std::size_t n = 0; n < c.questions.size() && n <= yeses; ++n) {
            SCOPED_TRACE("question " + std::to_string(n + 1));
            const auto box = harness::WaitMessageBox(scene.Addon().Pid());
            ASSERT_TRUE(box);
            EXPECT_EQ(box->caption, kTitle);
            EXPECT_EQ(box->text, c.questions[n]);
            const Answer answer = n < yeses ? Answer::Yes : last;
            if (answer == Answer::Enter) {
                // Real keys: the box has the focus on its default button.
                ASSERT_TRUE(harness::PressKeys({VK_RETURN}));
            } else {
                ASSERT_TRUE(harness::PressButton(box->wnd, answer == Answer::Yes ? IDYES : IDNO));
            }
            ASSERT_TRUE(harness::WaitWindowGone(box->wnd));
        }
        if (yeses < c.questions.size()) {
            Sleep(500); // a hand-over would show by now
            EXPECT_EQ(scene.HandOvers().size(), count) << "inserted without a Yes";
            count = scene.HandOvers().size();
            return;
        }
        const auto records = scene.WaitHandOvers(++count);
        ASSERT_EQ(records.size(), count);
        EXPECT_EQ(records.back().text, c.inserted);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFile file(c.file);
        for (std::size_t yeses = 0; yeses < c.questions.size(); ++yeses) {
            SCOPED_TRACE("Yes " + std::to_string(yeses) + " times, then Enter or No");
            run(c, file, yeses, Answer::Enter);
            run(c, file, yeses, Answer::No);
        }
        run(c, file, c.questions.size(), Answer::Yes);
    }

    // The other two buttons ask too.
    const TempFile zip(kZip);
    ASSERT_TRUE(scene.ClickButton(BarButton::InsertSeries));
    const auto notice = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(notice);
    ASSERT_TRUE(harness::PressButton(notice->wnd, IDOK));
    ASSERT_TRUE(harness::WaitWindowGone(notice->wnd));
    ASSERT_TRUE(scene.ChooseFile(zip.Path()));
    auto box = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, kNotTextQuestion);
    ASSERT_TRUE(harness::PressButton(box->wnd, IDNO));
    ASSERT_TRUE(scene.CancelFileDialog());

    const CodeDialogWindow form = OpenCodeDialog(scene, zip.Path());
    ASSERT_TRUE(form.wnd);
    ASSERT_TRUE(harness::Post(form.OK(), BM_CLICK));
    box = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, kNotTextQuestion);
    ASSERT_TRUE(harness::PressButton(box->wnd, IDNO));
    ASSERT_TRUE(harness::WaitWindowGone(box->wnd));
    Sleep(500);
    EXPECT_EQ(scene.HandOvers().size(), count);
}

TEST(FormsCommands, AUtf32FileIsRefusedWithTheErrorBox) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const TempFile file("\xFF\xFE\0\0a\0\0\0"s);
    ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
    ASSERT_TRUE(scene.ChooseFile(file.Path()));
    const auto box = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, kTitle);
    EXPECT_EQ(box->text, "ファイル " + file.Path() + " はUTF-32で書かれているため挿入できません.");
    ASSERT_TRUE(harness::PressButton(box->wnd, IDOK));
    ASSERT_TRUE(harness::WaitWindowGone(box->wnd));
    EXPECT_TRUE(scene.HandOvers().empty());
    EXPECT_TRUE(scene.Addon().Running());
}

TEST(FormsCommands, CodeDialogHasOneGroupAndNoDefaultButton) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const TempFile sjis(kText);
    const CodeDialogWindow form = OpenCodeDialog(scene, sjis.Path());
    ASSERT_TRUE(form.wnd);
    EXPECT_EQ(harness::WindowText(form.wnd), "文字コード選択");
    EXPECT_EQ(harness::WindowText(form.Child(0)), "挿入するファイルの文字コードを選択してください");
    RECT client{};
    GetClientRect(form.wnd, &client);
    // Grown to hold the preview, within the 640 x 480 of the smallest screen.
    EXPECT_EQ(client.right, 464);
    EXPECT_EQ(client.bottom, 436);
    const RECT outer = harness::ScreenRect(form.wnd);
    EXPECT_LE(outer.right - outer.left, 640);
    EXPECT_LE(outer.bottom - outer.top, 480);
    const RECT frame = harness::ScreenRect(form.wnd);
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    ASSERT_TRUE(harness::Post(form.Choice(2), BM_CLICK));
    ASSERT_TRUE(harness::Post(form.Choice(3), BM_CLICK));
    ASSERT_TRUE(harness::WaitUntil([&] { return form.Checked(3); }));
    EXPECT_FALSE(form.Checked(1));
    EXPECT_FALSE(form.Checked(2));

    // キャンセル beside OK; neither is the default button.
    EXPECT_EQ(harness::WindowText(form.Cancel()), "キャンセル");
    const RECT ok = harness::ScreenRect(form.OK()), cancel = harness::ScreenRect(form.Cancel());
    EXPECT_EQ(cancel.top, ok.top);
    EXPECT_GT(cancel.left, ok.right);
    for (const HWND button : {form.OK(), form.Cancel()})
        EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

    // Enter on the focused choice leaves the dialog up.
    ASSERT_TRUE(harness::Post(form.Choice(3), WM_KEYDOWN, VK_RETURN, 1));
    ASSERT_TRUE(harness::Post(form.Choice(3), WM_KEYUP, VK_RETURN, 0xC0000001));
    Sleep(700);
    EXPECT_TRUE(IsWindowVisible(form.wnd));
    EXPECT_TRUE(scene.HandOvers().empty());

    ASSERT_TRUE(harness::Post(form.OK(), BM_CLICK));
    const auto records = scene.WaitHandOvers(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, EucToSjis(kText));
}

TEST(FormsCommands, UnreadableFileShowsTheErrorBoxAndTheAddonGoesOn) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const TempFile locked("locked\n");
    const std::string missing = locked.Dir() + "\\missing.txt";
    // Another program writing to it: the add-on denies others writing.
    const UniqueHandle writer(CreateFileA(locked.Path().c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);

    for (const std::string& path : {missing, locked.Path()}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
        ASSERT_TRUE(scene.ChooseFile(path));
        const auto box = harness::WaitMessageBox(scene.Addon().Pid());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, kTitle);
        EXPECT_EQ(box->text, OpenError(path));
        ASSERT_TRUE(harness::PressButton(box->wnd, IDOK));
        ASSERT_TRUE(harness::WaitWindowGone(box->wnd));
    }

    // Continuous mode ends at the error: no further file dialog.
    ASSERT_TRUE(scene.ClickButton(BarButton::InsertSeries));
    const auto notice = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(notice);
    ASSERT_TRUE(harness::PressButton(notice->wnd, IDOK));
    ASSERT_TRUE(scene.ChooseFile(missing));
    const auto box = harness::WaitMessageBox(scene.Addon().Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, OpenError(missing));
    ASSERT_TRUE(harness::PressButton(box->wnd, IDOK));
    EXPECT_FALSE(scene.WaitFileDialog(1500));
    EXPECT_TRUE(scene.HandOvers().empty());

    // Still serving: the next file goes in.
    const TempFile good("ok");
    ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
    ASSERT_TRUE(scene.ChooseFile(good.Path()));
    const auto records = scene.WaitHandOvers(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "ok\r\n");
}

TEST(FormsCommands, AClickWhileACommandWaitsInItsDialogIsDropped) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
    const HWND dialog = scene.WaitFileDialog();
    ASSERT_TRUE(dialog);
    // Out of the way of the bar, which it covers where it first shows.
    ASSERT_TRUE(
        SetWindowPos(dialog, nullptr, 600, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    // The insert buttons; the close button is taken, see the faults' tests.
    ASSERT_TRUE(scene.ClickButton(BarButton::InsertSeries));
    ASSERT_TRUE(scene.ClickButton(BarButton::InsertChosen));
    EXPECT_FALSE(harness::WaitMessageBox(scene.Addon().Pid(), 1000)) << "a second command ran";
    EXPECT_TRUE(scene.Addon().Running());
    ASSERT_TRUE(scene.CancelFileDialog());
    EXPECT_FALSE(scene.WaitFileDialog(1000));
    // The bar takes clicks again once the command has ended.
    ASSERT_TRUE(scene.ClickButton(BarButton::Close));
    EXPECT_EQ(scene.Addon().WaitExit(), 0u);
}

TEST(FormsCommands, TheCloseButtonClosesTheAddon) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    ASSERT_TRUE(scene.ClickButton(BarButton::Close));
    EXPECT_EQ(scene.Addon().WaitExit(), 0u);
    EXPECT_TRUE(scene.Host().Running());
}

TEST(FormsCommands, HostClosingWhileTheCodeDialogIsUpEndsTheCommandAndTheAddon) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const TempFile sjis(kText);
    const CodeDialogWindow form = OpenCodeDialog(scene, sjis.Path());
    ASSERT_TRUE(form.wnd);
    ASSERT_TRUE(harness::Post(scene.HostWnd(), WM_CLOSE));
    EXPECT_EQ(scene.Addon().WaitExit(3000), 0u);
}

TEST(FormsCommands, TheBarIsDrawnAgainWhenADialogThatCoveredItGoes) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    ASSERT_TRUE(harness::WaitUntil([&] { return AllButtonsDrawn(scene); }));
    ASSERT_TRUE(scene.ClickButton(BarButton::Insert));
    const HWND dialog = scene.WaitFileDialog();
    ASSERT_TRUE(dialog);
    const RECT bar = harness::ScreenRect(scene.Bar());
    ASSERT_TRUE(SetWindowPos(dialog, nullptr, bar.left - 20, bar.top - 20, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(harness::WaitUntil([&] { return !ButtonDrawn(scene, BarButton::Insert); }))
        << "the dialog does not cover the bar";
    ASSERT_TRUE(scene.CancelFileDialog());
    EXPECT_TRUE(harness::WaitUntil([&] { return AllButtonsDrawn(scene); }, 3000));
}
