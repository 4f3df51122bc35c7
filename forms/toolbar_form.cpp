#include "forms/toolbar_form.h"

#include "forms/bar_placement.h"
#include "forms/button_images.h"
#include "hostlink/morvane.h"
#include "jconvert/insert_text.h"
#include "ui/inifile.h"
#include "win32/whole_file.h"

#include <cstdio>
#include <stdexcept>

namespace {

// The hidden form's window class.
constexpr char FormClass[] = "QuenhalToolbarForm";

// Where the bar starts, before it is docked and placed.
constexpr Bounds BarBounds{.left = 0, .top = 0, .width = 112, .height = 28};
// The gap ahead of the first button.
constexpr int GapWidth = 8;
constexpr int ImageSize = 16;

// A flat bar, the host's usual look, sits 2 pixels higher inside a frame
// of 1 pixel; a raised one sits at the top without a frame.
struct BarLook {
    int top, borderWidth;
};
constexpr BarLook FlatBar{.top = -2, .borderWidth = 1};
constexpr BarLook RaisedBar{.top = 0, .borderWidth = 0};

// The message loop drops this message before it reaches any window, as
// add-ons of this host do; nothing else is filtered.
constexpr UINT DroppedMessage = 0x0900;

// A file cut at a zero (or that detection calls binary) is most likely no
// text at all, picked by mistake with "all files".
constexpr char NotTextQuestion[] =
    "このファイルはテキストではないようです。\r\n"
    "挿入できるのは最初のNUL文字より前の部分だけで、文字化けしているかもしれません。\r\n"
    "挿入しますか？\r\n"
    "[いいえ]を選ぶと何も挿入しません。";

std::string LostQuestion(const LostCharacters& lost) {
    // The first lost character by its code point: the system's font may
    // have no glyph for it, and a malformed sequence has none at all.
    char first[64];
    if (lost.firstMalformed) {
        std::snprintf(first, sizeof first, "%zu行目の不正なバイト列", lost.firstLine);
    } else {
        std::snprintf(first, sizeof first, "%zu行目のU+%04X", lost.firstLine,
                      static_cast<unsigned>(lost.firstCodePoint));
    }
    char question[512];
    std::snprintf(question, sizeof question,
                  "Shift_JISで表せない文字が%zu個あります（最初は%s）。\r\n"
                  "〓に置き換えて挿入しますか？\r\n"
                  "[いいえ]を選ぶと何も挿入しません。",
                  lost.count, first);
    return question;
}

// What each button does, shown when the mouse rests on it.
constexpr char InsertTip[] = "ファイルを挿入";
constexpr char InsertSeriesTip[] = "ファイルを続けて挿入";
constexpr char InsertChosenTip[] = "文字コードを選んで挿入";
constexpr char CloseTip[] = "閉じる";

constexpr char ContinuousNotice[] =
    "[連続挿入モード]\r\n"
    "１つのファイルを選択するごとに次のファイルを選択するダイアログが表示されます。\r\n"
    "挿入を終了する場合はキャンセルをクリックしてください。";

} // namespace

ToolbarForm::ToolbarForm(Application& application, HWND host)
    : Form(application, FormClass), host_(host), normalImages_(ImageSize, ImageSize),
      hotImages_(ImageSize, ImageSize), bar_(*this, BarBounds), fileDialog_(*this),
      codeDialog_(application), hostWatch_(*this) {
    AddButtonImages(normalImages_, ButtonLook::Normal);
    AddButtonImages(hotImages_, ButtonLook::Hot);
    bar_.SetImages(normalImages_);
    bar_.SetHotImages(hotImages_);

    gap_.Kind = ToolButtonKind::Separator;
    gap_.Width = GapWidth;
    insertButton_.ImageIndex = 0;
    insertSeriesButton_.ImageIndex = 1;
    insertChosenButton_.ImageIndex = 2;
    closeButton_.ImageIndex = 3;
    insertButton_.Tip = InsertTip;
    insertSeriesButton_.Tip = InsertSeriesTip;
    insertChosenButton_.Tip = InsertChosenTip;
    closeButton_.Tip = CloseTip;
    insertButton_.OnClick = [this] { InsertFile(); };
    insertSeriesButton_.OnClick = [this] { InsertFilesUntilCancel(); };
    insertChosenButton_.OnClick = [this] { InsertFileInChosenEncoding(); };
    closeButton_.OnClick = [this] { CloseAddon(); };
    closeButton_.TakenWhileBusy = true;
    for (ToolButton* button :
         {&gap_, &insertButton_, &insertSeriesButton_, &insertChosenButton_, &closeButton_}) {
        bar_.AddButton(*button);
    }
    bar_.OnFilesDropped = [this](const std::vector<std::string>& files) { InsertFiles(files); };
    fileDialog_.Filters = {{"テキストファイル(*.txt)", "*.txt"}, {"すべてのファイル(*.*)", "*.*"}};
    hostWatch_.OnTimer = [this] { WatchHost(); };

    App().OnMessage = [this](MSG& msg, bool& handled) { FilterMessage(msg, handled); };
    ReadHostSettings();
    // Without a host toolbar the bar stays inside our hidden form rather
    // than showing on the desktop; the first tick then ends the program.
    if (const HWND hostToolbar = FindMorvaneToolbar(host_)) {
        SetParent(bar_.Handle(), hostToolbar);
    }
    PlaceBar();
    ShowWindow(bar_.Handle(), SW_SHOWNOACTIVATE);
}

ToolbarForm::~ToolbarForm() {
    App().OnMessage = nullptr;
}

void ToolbarForm::ReadHostSettings() {
    const IniFile ini(GetMorvaneIniFilePath(host_));
    bar_.SetFlat(ini.ReadBool("Option", "FlatToolBar", true));
    browserMenu_ = ini.ReadInteger("Browser", "Menu", 0);
    const BarLook look = bar_.Flat() ? FlatBar : RaisedBar;
    bar_.SetTop(look.top);
    bar_.SetBorderWidth(look.borderWidth);
}

void ToolbarForm::PlaceBar() {
    bar_.SetLeft(BarLeft(browserMenu_, [this] { return QueryMorvaneState(host_); }));
}

void ToolbarForm::FilterMessage(const MSG& msg, bool& handled) {
    if (msg.message == DroppedMessage) handled = true;
}

void ToolbarForm::WatchHost() {
    const HWND hostToolbar = FindMorvaneToolbar(host_);
    // The bar hidden while the host's toolbar shows: it was taken out.
    if (!IsWindow(host_) || !IsWindow(hostToolbar) ||
        (IsWindowVisible(hostToolbar) && !IsWindowVisible(bar_.Handle()))) {
        App().Terminate();
    }
    PlaceBar();
}

std::optional<std::string> ToolbarForm::ChooseFile() {
    const auto files = ChooseFiles(false);
    if (!files) return std::nullopt;
    return files->front();
}

std::optional<std::vector<std::string>> ToolbarForm::ChooseFiles(bool several) {
    fileDialog_.InitialDir = GetMorvaneExeName(host_);
    fileDialog_.MultiSelect = several;
    if (!fileDialog_.Execute()) return std::nullopt;
    return fileDialog_.FileNames;
}

HostText ToolbarForm::TextFor(const std::string& file, std::optional<SourceEncoding> chosen) {
    try {
        return InsertText(ReadWholeFile(file), chosen);
    } catch (const UnsupportedText&) {
        throw std::runtime_error("ファイル " + file + " はUTF-32で書かれているため挿入できません");
    }
}

bool ToolbarForm::Agrees(const char* question) {
    return App().ShowMessageBox(question, App().Title().c_str(),
                                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void ToolbarForm::Insert(const HostText& text) {
    if (text.notText && !Agrees(NotTextQuestion)) return;
    if (text.lost.count > 0 && !Agrees(LostQuestion(text.lost).c_str())) return;
    InsertMorvaneText(host_, text.text);
}

void ToolbarForm::InsertFile() {
    if (const auto file = ChooseFile()) Insert(TextFor(*file));
}

// One after another, each asked about on its own. A file that cannot be
// read ends the command there, with the error box: what went in is the
// files before it, in order. The program's end ends it too.
void ToolbarForm::InsertFiles(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (App().Terminated()) return;
        Insert(TextFor(file));
    }
}

void ToolbarForm::InsertFilesUntilCancel() {
    App().ShowMessageBox(ContinuousNotice, "", MB_ICONINFORMATION);
    while (const auto files = ChooseFiles(true)) InsertFiles(*files);
}

void ToolbarForm::InsertFileInChosenEncoding() {
    const auto file = ChooseFile();
    if (!file) return;
    std::string bytes = ReadWholeFile(*file);
    const CodeDialog::Answer answer = codeDialog_.Ask(bytes, ProposedEncoding(bytes));
    if (!answer.confirmed) return;
    // With no choice checked the file is taken for EUC-JP, the one code the
    // guess leaves open when it cannot tell EUC-JP from Shift_JIS.
    Insert(InsertText(std::move(bytes), answer.choice.value_or(SourceEncoding::EucJp)));
}

// Also while a command waits in a dialog: the dialog ends as cancelled, and
// the command, finding every later dialog answered no, inserts nothing.
void ToolbarForm::CloseAddon() {
    Close();
}
