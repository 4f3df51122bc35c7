#include "forms/unit2.h"

TForm2* Form2 = nullptr;

namespace {
// No default and no cancel button: Enter on a radio button presses
// nothing and Escape does not close; the close box acts as OK.
constexpr TFormDesign Design = {
    "TForm2",
    TBorderStyle::bsDialog,
    377,
    105,
    263,
    113,
    TPosition::poScreenCenter,
    "文字コード選択",
    "ＭＳ Ｐゴシック",
    12,
    SHIFTJIS_CHARSET,
};
} // namespace

TForm2::TForm2(TApplication& application)
    : TForm(application, Design),
      Label1(*this, 8, 8, 245, 12, "挿入するファイルの文字コードを選択してください"),
      Code1(*this, 40, 40, 65, 17, "Shift_JIS", true), Code2(*this, 40, 64, 41, 17, "JIS", false),
      Code3(*this, 40, 88, 49, 17, "EUC", false), OK(*this, 184, 80, 75, 25, "OK"),
      Label2(*this, 128, 24, 130, 12, "(Shift_JISと推測されます)") {
    Code1.SetChecked(true);
    OK.OnClick = [this] { OKClick(); };
}

void TForm2::OKClick() {
    Close();
}
