// A toolbar of image buttons (comctl32), made to live as a child of a window
// of another program: its clicks, its tooltips, the files dropped on it and
// its drawing need nothing from whatever window it is moved into.
#pragma once

#include "ui/control.h"
#include "ui/filedrop.h"
#include "ui/imagelist.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class ToolButtonKind { Button, Separator };

struct ToolButton {
    ToolButtonKind Kind = ToolButtonKind::Button;
    int ImageIndex = -1;
    int Width = 8;   // of a separator
    std::string Tip; // shown when the mouse rests on the button; none if empty
    // Clicked even while another button's command runs (it waits in one of
    // its dialogs), as a close button must be; other clicks are dropped then.
    bool TakenWhileBusy = false;
    std::function<void()> OnClick;
};

class Toolbar : public Control {
  public:
    Toolbar(Form& parent, Bounds bounds);
    ~Toolbar() override;

    // Appends the button; the bar keeps a reference to it.
    void AddButton(ToolButton& button);
    // The bar keeps its own copies of the images.
    void SetImages(const ImageList& images);
    void SetHotImages(const ImageList& images);

    bool Flat() const;
    void SetFlat(bool flat);
    // Pixel offsets within the parent window, whichever window that is.
    void SetLeft(int left);
    void SetTop(int top);
    // A frame of this many pixels in the button face colour around the buttons.
    void SetBorderWidth(int width);

    // Files dropped on the bar, in the order given. A drop is a command of
    // its own: refused while a button's command runs (the cursor shows it),
    // and while it runs, clicks are dropped as during any command.
    std::function<void(const std::vector<std::string>&)> OnFilesDropped;

    void Command(int id, UINT code) override;
    bool Notify(NMHDR& header, LRESULT& result) override;

  private:
    POINT Position() const;
    void MoveTo(POINT position);
    const ToolButton* ButtonOf(UINT_PTR id) const;
    void Run(const std::function<void()>& command, bool takenWhileBusy);
    bool ShowTip(const NMHDR& header);
    static LRESULT CALLBACK FrameProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self);

    std::vector<ToolButton*> buttons_;
    UniqueImageList images_, hotImages_;
    int borderWidth_ = 0;
    bool clicking_ = false; // a command runs
    std::unique_ptr<FileDrop> drop_;
};
