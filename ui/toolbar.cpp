#include "ui/toolbar.h"

#include "ui/application.h"
#include "ui/form.h"

#include <windowsx.h>

namespace {
// Images of 16 x 16 on buttons of the common controls' usual size for them.
constexpr int ImageSide = 16;
constexpr int ButtonWidth = 23, ButtonHeight = 22;
} // namespace

Toolbar::Toolbar(Form& parent, Bounds bounds) {
    const int id = Register(parent);
    // No TBSTYLE_TRANSPARENT: a transparent bar asks its parent window to
    // paint its background, and that parent will be in another process.
    // CUSTOMERASE lets the bar erase its own background (Notify).
    handle_ = CreateWindowExA(
        0, TOOLBARCLASSNAMEA, "",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN |
            TBSTYLE_CUSTOMERASE | TBSTYLE_TOOLTIPS,
        bounds.left, bounds.top, bounds.width, bounds.height, parent.Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(handle_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(handle_, TB_SETBITMAPSIZE, 0, MAKELPARAM(ImageSide, ImageSide));
    SendMessageA(handle_, TB_SETBUTTONSIZE, 0, MAKELPARAM(ButtonWidth, ButtonHeight));
    // Clicks (WM_COMMAND) and notifications go to our own form, wherever the
    // bar is moved: a window of another process would get them, or nothing.
    SendMessageA(handle_, TB_SETPARENT, reinterpret_cast<WPARAM>(parent.Handle()), 0);
    // A tooltip shows only while its owner, the host's window once the bar
    // is docked, is the active one, unless told otherwise: these show also
    // while one of our dialogs is, or another program's.
    if (const auto tips = reinterpret_cast<HWND>(SendMessageA(handle_, TB_GETTOOLTIPS, 0, 0)))
        SetWindowLongA(tips, GWL_STYLE, GetWindowLongA(tips, GWL_STYLE) | TTS_ALWAYSTIP);
    SetWindowSubclass(handle_, FrameProc, 0, reinterpret_cast<DWORD_PTR>(this));
    drop_ = std::make_unique<FileDrop>(handle_);
    drop_->Accepting = [this] { return OnFilesDropped && !clicking_; };
    // A click that came in between the drop and this wins.
    drop_->OnDrop = [this](const std::vector<std::string>& files) {
        if (OnFilesDropped) Run([&] { OnFilesDropped(files); }, false);
    };
}

Toolbar::~Toolbar() {
    drop_.reset();
    // Once moved into another window, the bar is no longer destroyed with
    // our form: take it out of the host now, before its images go.
    RemoveWindowSubclass(handle_, FrameProc, 0);
    if (IsWindow(handle_)) DestroyWindow(handle_);
}

void Toolbar::AddButton(ToolButton& button) {
    buttons_.push_back(&button);
    const bool separator = button.Kind == ToolButtonKind::Separator;
    TBBUTTON item{};
    item.iBitmap = separator ? button.Width : button.ImageIndex;
    item.idCommand = static_cast<int>(buttons_.size()); // index + 1
    item.fsState = TBSTATE_ENABLED;
    item.fsStyle = separator ? BTNS_SEP : BTNS_BUTTON;
    SendMessageA(handle_, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&item));
}

void Toolbar::SetImages(const ImageList& images) {
    images_.reset(ImageList_Duplicate(images.Handle()));
    SendMessageA(handle_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.get()));
}

void Toolbar::SetHotImages(const ImageList& images) {
    hotImages_.reset(ImageList_Duplicate(images.Handle()));
    SendMessageA(handle_, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(hotImages_.get()));
}

bool Toolbar::Flat() const {
    return SendMessageA(handle_, TB_GETSTYLE, 0, 0) & TBSTYLE_FLAT;
}

void Toolbar::SetFlat(bool flat) {
    const auto style = static_cast<DWORD>(SendMessageA(handle_, TB_GETSTYLE, 0, 0));
    SendMessageA(handle_, TB_SETSTYLE, 0, flat ? style | TBSTYLE_FLAT : style & ~TBSTYLE_FLAT);
    InvalidateRect(handle_, nullptr, TRUE);
}

POINT Toolbar::Position() const {
    RECT frame;
    GetWindowRect(handle_, &frame);
    MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&frame), 2);
    return {frame.left, frame.top};
}

void Toolbar::MoveTo(POINT position) {
    const POINT now = Position();
    if (now.x == position.x && now.y == position.y) return;
    // Drawn anew where it lands: bits copied from where it was may be the
    // host's, not ours.
    SetWindowPos(handle_, nullptr, position.x, position.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Toolbar::SetLeft(int left) {
    MoveTo({left, Position().y});
}

void Toolbar::SetTop(int top) {
    MoveTo({Position().x, top});
}

void Toolbar::SetBorderWidth(int width) {
    borderWidth_ = width;
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

const ToolButton* Toolbar::ButtonOf(UINT_PTR id) const {
    if (id < 1 || id > buttons_.size()) return nullptr;
    return buttons_[id - 1];
}

void Toolbar::Command(int id, UINT) {
    const ToolButton* button = ButtonOf(static_cast<UINT_PTR>(id));
    if (button && button->OnClick) Run(button->OnClick, button->TakenWhileBusy);
}

// Commands do not nest, but for the ones made to end the others.
void Toolbar::Run(const std::function<void()>& command, bool takenWhileBusy) {
    if (clicking_ && !takenWhileBusy) return;
    const bool outer = clicking_;
    clicking_ = true;
    form_->App().RunEvent(command);
    clicking_ = outer;
}

// The bar's tooltip asks for a button's text (TBN_GETINFOTIP, in the
// character set the bar speaks with our form).
bool Toolbar::ShowTip(const NMHDR& header) {
    if (header.code == TBN_GETINFOTIPA) {
        auto& tip = reinterpret_cast<const NMTBGETINFOTIPA&>(header);
        const ToolButton* button = ButtonOf(static_cast<UINT_PTR>(tip.iItem));
        if (button && tip.cchTextMax > 0)
            lstrcpynA(tip.pszText, button->Tip.c_str(), tip.cchTextMax);
        return true;
    }
    if (header.code == TBN_GETINFOTIPW) {
        auto& tip = reinterpret_cast<const NMTBGETINFOTIPW&>(header);
        const ToolButton* button = ButtonOf(static_cast<UINT_PTR>(tip.iItem));
        if (button && tip.cchTextMax > 0) {
            const int length = MultiByteToWideChar(CP_ACP, 0, button->Tip.c_str(), -1, tip.pszText,
                                                   tip.cchTextMax);
            if (length == 0) tip.pszText[0] = L'\0';
        }
        return true;
    }
    return false;
}

bool Toolbar::Notify(NMHDR& header, LRESULT& result) {
    if (ShowTip(header)) return true;
    if (header.code != NM_CUSTOMDRAW) return false;
    auto& draw = reinterpret_cast<NMCUSTOMDRAW&>(header);
    if (draw.dwDrawStage != CDDS_PREERASE) return false;
    RECT client;
    GetClientRect(handle_, &client);
    FillRect(draw.hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    result = CDRF_SKIPDEFAULT;
    return true;
}

// The border (SetBorderWidth), kept outside the client area.
LRESULT CALLBACK Toolbar::FrameProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR self) {
    const int width = reinterpret_cast<Toolbar*>(self)->borderWidth_;
    if (msg == WM_NCCALCSIZE) {
        const LRESULT result = DefSubclassProc(wnd, msg, wParam, lParam);
        RECT& client = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                              : *reinterpret_cast<RECT*>(lParam);
        InflateRect(&client, -width, -width);
        return result;
    }
    if (msg == WM_NCPAINT && width > 0) {
        const LRESULT result = DefSubclassProc(wnd, msg, wParam, lParam);
        RECT frame;
        GetWindowRect(wnd, &frame);
        OffsetRect(&frame, -frame.left, -frame.top);
        const HDC dc = GetWindowDC(wnd);
        ExcludeClipRect(dc, width, width, frame.right - width, frame.bottom - width);
        FillRect(dc, &frame, GetSysColorBrush(COLOR_BTNFACE));
        ReleaseDC(wnd, dc);
        return result;
    }
    return DefSubclassProc(wnd, msg, wParam, lParam);
}
