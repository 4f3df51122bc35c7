#include "forms/code_dialog.h"

namespace {

// No default and no cancel button: Enter on a choice presses nothing and
// Escape does not close; the close box acts as OK.
constexpr FormDesign Design = {
    .className = "QuenhalCodeDialog",
    .border = FormBorder::Dialog,
    .left = 377,
    .top = 105,
    .clientWidth = 263,
    .clientHeight = 161,
    .placement = FormPlacement::ScreenCentre,
    .caption = "文字コード選択",
    .fontName = "ＭＳ Ｐゴシック",
    .fontHeight = 12,
    .fontCharset = SHIFTJIS_CHARSET,
};

constexpr Bounds PromptBounds{.left = 8, .top = 8, .width = 245, .height = 12};
constexpr Bounds GuessBounds{.left = 128, .top = 24, .width = 130, .height = 12};
constexpr Bounds SjisBounds{.left = 40, .top = 40, .width = 65, .height = 17};
constexpr Bounds JisBounds{.left = 40, .top = 64, .width = 41, .height = 17};
constexpr Bounds EucBounds{.left = 40, .top = 88, .width = 49, .height = 17};
constexpr Bounds Utf8Bounds{.left = 40, .top = 112, .width = 57, .height = 17};
constexpr Bounds Utf16Bounds{.left = 40, .top = 136, .width = 65, .height = 17};
constexpr Bounds OkBounds{.left = 184, .top = 80, .width = 75, .height = 25};

const char* GuessText(std::optional<SourceEncoding> guess) {
    if (!guess) return "";
    switch (*guess) {
    case SourceEncoding::Jis: return "(JISと推測されます)";
    case SourceEncoding::EucJp: return "(EUCと推測されます)";
    case SourceEncoding::Utf8: return "(UTF-8と推測されます)";
    case SourceEncoding::Utf16: return "(UTF-16と推測されます)";
    case SourceEncoding::ShiftJis: break;
    }
    return "(Shift_JISと推測されます)";
}

} // namespace

CodeDialog::CodeDialog(Application& application)
    : Form(application, Design),
      prompt_(*this, PromptBounds, "挿入するファイルの文字コードを選択してください"),
      sjisChoice_(*this, SjisBounds, "Shift_JIS", true), jisChoice_(*this, JisBounds, "JIS", false),
      eucChoice_(*this, EucBounds, "EUC", false), utf8Choice_(*this, Utf8Bounds, "UTF-8", false),
      utf16Choice_(*this, Utf16Bounds, "UTF-16", false), okButton_(*this, OkBounds, "OK"),
      guessLabel_(*this, GuessBounds, GuessText(SourceEncoding::ShiftJis)) {
    sjisChoice_.SetChecked(true);
    okButton_.OnClick = [this] { Close(); };
}

RadioButton& CodeDialog::ChoiceFor(SourceEncoding encoding) {
    switch (encoding) {
    case SourceEncoding::Jis: return jisChoice_;
    case SourceEncoding::EucJp: return eucChoice_;
    case SourceEncoding::Utf8: return utf8Choice_;
    case SourceEncoding::Utf16: return utf16Choice_;
    case SourceEncoding::ShiftJis: break;
    }
    return sjisChoice_;
}

CodeDialog::Answer CodeDialog::Ask(std::optional<SourceEncoding> guess) {
    for (RadioButton* choice :
         {&sjisChoice_, &jisChoice_, &eucChoice_, &utf8Choice_, &utf16Choice_})
        choice->SetChecked(false);
    // A file with no guess names none, rather than the last file's.
    guessLabel_.SetCaption(GuessText(guess));
    if (guess) ChoiceFor(*guess).SetChecked(true);

    Answer answer;
    answer.confirmed = ShowModal();
    for (const SourceEncoding encoding :
         {SourceEncoding::ShiftJis, SourceEncoding::Jis, SourceEncoding::EucJp,
          SourceEncoding::Utf8, SourceEncoding::Utf16}) {
        if (ChoiceFor(encoding).Checked()) answer.choice = encoding;
    }
    return answer;
}
