#include "ui/label.h"

#include "ui/form.h"

Label::Label(Form& parent, Bounds bounds, const char* caption) {
    CreateChild(parent, "STATIC", SS_LEFT | SS_NOPREFIX, bounds, caption);
    FitCaption();
}

std::string Label::Caption() const {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(Handle())) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void Label::SetCaption(const char* caption) {
    SetWindowTextA(Handle(), caption);
    FitCaption();
}

// The width follows the caption in the font at hand, which may be wider
// than the one the form was laid out with; a longer guess is not cut off.
void Label::FitCaption() {
    const std::string text = Caption();
    const HDC dc = GetDC(Handle());
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    RECT box;
    GetClientRect(Handle(), &box);
    SetWindowPos(Handle(), nullptr, 0, 0, extent.cx, box.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
