// The add-on's main form, never shown: its toolbar lives inside the host's
// toolbar, follows the host's settings and state, and ends the program when
// the host goes away. Its buttons are the four commands.
#pragma once

#include "ui/application.h"
#include "ui/imagelist.h"
#include "ui/opendialog.h"
#include "ui/stringlist.h"
#include "ui/timer.h"
#include "ui/toolbar.h"

#include <cstdint>

class TForm1 : public TForm {
  public:
    explicit TForm1(TApplication& application);

    TToolBar ToolBar1;
    TToolButton ToolButton1;
    TToolButton ToolButton2;
    TToolButton ToolButton3;
    TToolButton ToolButton4;
    TToolButton ToolButton5;
    TImageList ImageList1; // hot
    TImageList ImageList2; // normal
    TOpenDialog OpenDialog;
    TTimer Timer1;

    void FormCreate();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void AppMessage(MSG& Msg, bool& Handled);
    void Timer1Timer();

  private:
    std::int32_t BrowserMenu = 0;

    void LoadSettings();
    void PlaceToolBar();
    // Lets the user pick a file and loads it; false when the dialog is
    // cancelled.
    bool LoadChosenFile(TStringList& lines);
};

extern TForm1* Form1;
