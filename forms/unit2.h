// The code selection dialog: the user confirms or corrects the encoding of
// the file that the third command is about to insert.
#pragma once

#include "ui/application.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/radiobutton.h"

class TForm2 : public TForm {
  public:
    explicit TForm2(TApplication& application);

    TLabel Label1;
    TRadioButton Code1;
    TRadioButton Code2;
    TRadioButton Code3;
    TButton OK;
    TLabel Label2;

    void OKClick();
};

extern TForm2* Form2;
