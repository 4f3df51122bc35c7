/*
 * Docks a button bar into the host's toolbar and turns button clicks into text handed to the host.
 * FormCreate reads the settings, docks the bar and then places it, in that order, since placement
 * uses BrowserMenu. From then on the timer checks that the host is still there and places the bar
 * again. The insert commands share one path: LoadChosenFile fills a list, its text is converted to
 * Shift_JIS where needed, and InsertMorvaneText sends it to MorvaneWindow.
 */
#include "forms/unit1.h"

#include "forms/button_images.h"
#include "forms/unit2.h"
#include "hostlink/morvane.h"
#include "jconvert/jconvert.h"
#include "ui/inifile.h"
#include "ui/ui_logic.h"

TForm1* Form1 = nullptr;

namespace {

constexpr TFormDesign Design = {
    "TForm1",
    TBorderStyle::bsNone,
    194,
    111,
    137,
    64,
    TPosition::poDesigned,
    "Form",
    "ＭＳ Ｐゴシック",
    12,
    SHIFTJIS_CHARSET,
};

constexpr char ContinuousNotice[] =
    "[連続挿入モード]\r\n"
    "１つのファイルを選択するごとに次のファイルを選択するダイアログが表示されます。\r\n"
    "挿入を終了する場合はキャンセルをクリックしてください。";

} // namespace

TForm1::TForm1(TApplication& application)
    : TForm(application, Design), ToolBar1(*this, 0, 0, 112, 28), ImageList1(16, 16),
      ImageList2(16, 16), OpenDialog(*this), Timer1(*this) {
    // The numbering runs against expectation: ImageList1 holds the hot images and ImageList2 the
    // normal ones, so the two setters below take them in that order.
    AddButtonImages(ImageList1, ButtonLook::Hot);
    AddButtonImages(ImageList2, ButtonLook::Normal);
    // Border and flatness hold only until LoadSettings applies the host's own setting.
    ToolBar1.SetBorderWidth(1);
    ToolBar1.SetFlat(true);
    ToolBar1.SetImages(ImageList2);
    ToolBar1.SetHotImages(ImageList1);

    ToolButton5.Style = TToolButtonStyle::tbsSeparator;
    ToolButton5.Width = 8;
    ToolButton1.ImageIndex = 0;
    ToolButton2.ImageIndex = 1;
    ToolButton3.ImageIndex = 2;
    ToolButton4.ImageIndex = 3;
    ToolButton1.OnClick = [this] { ToolButton1Click(); };
    ToolButton2.OnClick = [this] { ToolButton2Click(); };
    ToolButton3.OnClick = [this] { ToolButton3Click(); };
    ToolButton4.OnClick = [this] { ToolButton4Click(); };
    // The separator goes in first, which puts its 8 pixel gap ahead of the command buttons.
    for (TToolButton* button :
         {&ToolButton5, &ToolButton1, &ToolButton2, &ToolButton3, &ToolButton4}) {
        ToolBar1.AddButton(*button);
    }

    OpenDialog.Filter = "テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*";
    Timer1.OnTimer = [this] { Timer1Timer(); };
    OnCreate = [this] { FormCreate(); };
}

void TForm1::FormCreate() {
    Application().OnMessage = [this](MSG& Msg, bool& Handled) { AppMessage(Msg, Handled); };
    LoadSettings();
    // Without a host toolbar the bar stays inside our hidden form rather
    // than showing on the desktop; the first tick then ends the program.
    if (const HWND hostToolbar = FindMorvaneToolbar(MorvaneWindow)) {
        SetParent(ToolBar1.Handle(), hostToolbar);
    }
    PlaceToolBar();
    // Shown without activation, so the host keeps the focus.
    ShowWindow(ToolBar1.Handle(), SW_SHOWNOACTIVATE);
}

void TForm1::LoadSettings() {
    const TIniFile ini(GetMorvaneIniFilePath(MorvaneWindow));
    ToolBar1.SetFlat(ini.ReadBool("Option", "FlatToolBar", true));
    BrowserMenu = ini.ReadInteger("Browser", "Menu", 0);
    // The top offset and border change together: -2 with a border of 1 when flat, 0 and 0 when
    // raised.
    if (ToolBar1.Flat()) {
        ToolBar1.SetTop(-2);
        ToolBar1.SetBorderWidth(1);
    } else {
        ToolBar1.SetTop(0);
        ToolBar1.SetBorderWidth(0);
    }
}

void TForm1::PlaceToolBar() {
    // The state query is passed as a callable, so the host is sent a message only when ToolBarLeft
    // calls it.
    ToolBar1.SetLeft(ToolBarLeft(BrowserMenu, [] { return QueryMorvaneState(MorvaneWindow); }));
}

void TForm1::AppMessage(MSG& Msg, bool& Handled) {
    if (Msg.message == 0x0900) Handled = true;
}

void TForm1::Timer1Timer() {
    // A window counts as visible only if its parents are too, so a hidden host toolbar hides the
    // bar with it. The bar's own visibility therefore matters only while the host's toolbar shows.
    if (!IsWindow(MorvaneWindow) || !IsWindow(FindMorvaneToolbar(MorvaneWindow)) ||
        (IsWindowVisible(FindMorvaneToolbar(MorvaneWindow)) &&
         !IsWindowVisible(ToolBar1.Handle()))) {
        Application().Terminate();
    }
    PlaceToolBar();
}

bool TForm1::LoadChosenFile(TStringList& lines) {
    // Cleared before the dialog opens, so a cancelled pick leaves no text from an earlier file.
    lines.Clear();
    OpenDialog.InitialDir = GetMorvaneExeName(MorvaneWindow);
    if (!OpenDialog.Execute()) return false;
    lines.LoadFromFile(OpenDialog.FileName);
    return true;
}

void TForm1::ToolButton1Click() {
    TStringList lines;
    if (LoadChosenFile(lines))
        InsertMorvaneText(MorvaneWindow, ConvertCode(lines.Text(), CodeSjis));
}

void TForm1::ToolButton2Click() {
    Application().MessageBox(ContinuousNotice, "", MB_ICONINFORMATION);
    TStringList lines;
    while (LoadChosenFile(lines))
        InsertMorvaneText(MorvaneWindow, ConvertCode(lines.Text(), CodeSjis));
}

void TForm1::ToolButton3Click() {
    TStringList lines;
    if (!LoadChosenFile(lines)) return;
    const std::string& text = lines.Text();
    // Form2 is reused between calls, so the previous file's choice is unchecked before the new
    // guess is applied.
    Form2->Code1.SetChecked(false);
    Form2->Code2.SetChecked(false);
    Form2->Code3.SetChecked(false);
    switch (GuessForCode(DetectCode(text))) {
    case CodeGuess::Jis:
        Form2->Label2.SetCaption("(JISと推測されます)");
        Form2->Code2.SetChecked(true);
        break;
    case CodeGuess::Euc:
        Form2->Label2.SetCaption("(EUCと推測されます)");
        Form2->Code3.SetChecked(true);
        break;
    case CodeGuess::Sjis:
        Form2->Label2.SetCaption("(Shift_JISと推測されます)");
        Form2->Code1.SetChecked(true);
        break;
    case CodeGuess::None: break;
    }
    Form2->ShowModal();
    // The buttons are read after the dialog closes, so the user's correction outranks the guess: a
    // file guessed as JIS but switched to EUC goes through EucToSjis. Shift_JIS text passes
    // unconverted. With nothing checked, as when there was no guess and the user picked none, the
    // last branch reads the file as EUC.
    if (Form2->Code1.Checked())
        InsertMorvaneText(MorvaneWindow, text);
    else if (Form2->Code2.Checked())
        InsertMorvaneText(MorvaneWindow, JisToSjis(text));
    else
        InsertMorvaneText(MorvaneWindow, EucToSjis(text));
}

void TForm1::ToolButton4Click() {
    Close();
}
