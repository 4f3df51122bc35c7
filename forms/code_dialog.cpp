#include "forms/code_dialog.h"

#include <cstdio>

namespace {

// No default button: Enter on a choice presses nothing. Only OK inserts;
// キャンセル, Escape, the close box and Alt+F4 back out.
constexpr FormDesign Design = {
    .className = "QuenhalCodeDialog",
    .caption = "文字コード選択",
    .clientWidth = 464,
    .clientHeight = 436,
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
constexpr Bounds CancelBounds{.left = 267, .top = 80, .width = 75, .height = 25};
// Below the choices: the preview, about 18 of its lines in view, and the
// line on what the choice loses.
constexpr Bounds PreviewBounds{.left = 8, .top = 168, .width = 448, .height = 240};
constexpr Bounds LostBounds{.left = 8, .top = 414, .width = 448, .height = 14};

// The choices, one for each radio button: Utf16Le stands for UTF-16 in
// whichever order the file is in.
constexpr SourceEncoding Choices[] = {SourceEncoding::ShiftJis, SourceEncoding::Jis,
                                      SourceEncoding::EucJp, SourceEncoding::Utf8,
                                      SourceEncoding::Utf16Le};

const char* GuessText(std::optional<SourceEncoding> guess) {
    if (!guess) return "";
    switch (*guess) {
    case SourceEncoding::Jis: return "(JISと推測されます)";
    case SourceEncoding::EucJp: return "(EUCと推測されます)";
    case SourceEncoding::Utf8: return "(UTF-8と推測されます)";
    case SourceEncoding::Utf16Le:
    case SourceEncoding::Utf16Be: return "(UTF-16と推測されます)";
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
      cancelButton_(*this, CancelBounds, "キャンセル"),
      guessLabel_(*this, GuessBounds, GuessText(SourceEncoding::ShiftJis)),
      preview_(*this, PreviewBounds), lostLabel_(*this, LostBounds, "") {
    sjisChoice_.SetChecked(true);
    okButton_.OnClick = [this] { Accept(); };
    cancelButton_.OnClick = [this] { Close(); };
    for (const SourceEncoding encoding : Choices) {
        ChoiceFor(encoding).OnClick = [this] { ShowPreview(); };
    }
}

RadioButton& CodeDialog::ChoiceFor(SourceEncoding encoding) {
    switch (encoding) {
    case SourceEncoding::Jis: return jisChoice_;
    case SourceEncoding::EucJp: return eucChoice_;
    case SourceEncoding::Utf8: return utf8Choice_;
    case SourceEncoding::Utf16Le:
    case SourceEncoding::Utf16Be: return utf16Choice_;
    case SourceEncoding::ShiftJis: break;
    }
    return sjisChoice_;
}

std::optional<SourceEncoding> CodeDialog::Checked() {
    for (const SourceEncoding encoding : Choices) {
        if (!ChoiceFor(encoding).Checked()) continue;
        return encoding == SourceEncoding::Utf16Le ? utf16_ : encoding;
    }
    return std::nullopt;
}

// Only the file's head is converted for the preview, so that a large file's
// dialog opens as fast as a small one's; the lost characters are counted
// over the whole file, once for each choice looked at.
void CodeDialog::ShowPreview() {
    // With no choice checked, OK inserts the file as EUC-JP.
    const SourceEncoding choice = Checked().value_or(SourceEncoding::EucJp);
    const bool whole = file_.size() <= PreviewHeadBytes;
    preview_.SetText(PreviewText(file_.substr(0, PreviewHeadBytes), whole, choice));
    std::optional<std::size_t>& lost = lostCounts_[static_cast<std::size_t>(choice)];
    if (!lost) lost = LostCount(file_, choice);
    char line[160] = "";
    if (*lost > 0) {
        std::snprintf(line, sizeof line,
                      "Shift_JISで表せない文字がファイル全体で%zu個あり、〓になります。", *lost);
    }
    lostLabel_.SetCaption(line);
}

CodeDialog::Answer CodeDialog::Ask(std::string_view fileBytes,
                                   std::optional<SourceEncoding> guess) {
    for (const SourceEncoding encoding : Choices) ChoiceFor(encoding).SetChecked(false);
    // A file with no guess names none, rather than the last file's.
    guessLabel_.SetCaption(GuessText(guess));
    if (guess) ChoiceFor(*guess).SetChecked(true);
    file_ = fileBytes;
    utf16_ = Utf16ChoiceFor(fileBytes);
    lostCounts_ = {};
    ShowPreview();

    Answer answer;
    answer.confirmed = ShowModal();
    answer.choice = Checked();
    file_ = {};
    return answer;
}
