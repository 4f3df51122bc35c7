// Fuzz target: the code selection dialog's preview against the whole
// insert, for every choice, on any bytes cut anywhere. A head's preview is a
// prefix of the whole insert's first lines, ends at one of its character
// boundaries, grows with the head and falls behind it by no more than the
// units a cut can leave open; the whole file's preview is its first lines
// exactly; LostCount is the insert's count.
#include "jconvert/insert_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

// The character or line break at pos of Shift_JIS text, as the host reads
// it: a lead byte and the byte after it, CR LF, or one byte.
std::size_t UnitLength(std::string_view text, std::size_t pos) {
    const auto b = static_cast<std::uint8_t>(text[pos]);
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    const bool crLf = b == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
    return std::min<std::size_t>(lead || crLf ? 2 : 1, text.size() - pos);
}

std::string_view FirstLines(std::string_view text, std::size_t lines) {
    std::size_t pos = 0;
    for (std::size_t ended = 0; pos < text.size() && ended < lines;) {
        ended += text[pos] == '\r' || text[pos] == '\n';
        pos += UnitLength(text, pos);
    }
    return text.substr(0, pos);
}

bool IsBoundary(std::string_view text, std::size_t at) {
    std::size_t pos = 0;
    while (pos < at) pos += UnitLength(text, pos);
    return pos == at;
}

std::size_t CommonPrefix(std::string_view a, std::string_view b) {
    return static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
        a.begin());
}

// The cuts to try: all of them on a short input, else a spread that the
// input's bytes choose, its last bytes included.
std::vector<std::size_t> Cuts(std::string_view bytes) {
    std::vector<std::size_t> cuts;
    if (bytes.size() <= 96) {
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) cuts.push_back(cut);
        return cuts;
    }
    std::uint32_t state = 2166136261u;
    for (const char c : bytes) state = (state ^ static_cast<std::uint8_t>(c)) * 16777619u;
    for (int i = 0; i < 40; ++i) {
        state = state * 1664525u + 1013904223u;
        cuts.push_back(state % (bytes.size() + 1));
    }
    for (std::size_t back = 0; back <= 5; ++back) cuts.push_back(bytes.size() - back);
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// Output bytes that a cut may leave out beyond what the head determines:
// the cut unit's (at most a geta mark or a pair), the break that a closed
// text gains (a unit of its own in a JIS double-byte run too), and a lead
// byte or CR left at the end.
constexpr std::size_t CutSlack = 5;
// Source bytes behind the cut that a cut unit may span (a UTF-8 or UTF-16
// character).
constexpr std::size_t CutSpan = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t lines = size == 0 ? 1 : 1 + data[0] % 4;
    const std::vector<std::size_t> cuts = Cuts(bytes);

    for (const SourceEncoding choice :
         {SourceEncoding::ShiftJis, SourceEncoding::Jis, SourceEncoding::EucJp,
          SourceEncoding::Utf8, SourceEncoding::Utf16Le, SourceEncoding::Utf16Be}) {
        const HostText whole = InsertText(std::string(bytes), choice);
        Require(LostCount(bytes, choice) == whole.lost.count, "LostCount is the insert's count");
        const std::string_view shown = FirstLines(whole.text, lines);
        Require(PreviewText(bytes, true, choice, lines) == shown,
                "the whole file previews the insert's first lines");

        std::size_t previous = 0;
        for (const std::size_t cut : cuts) {
            const std::string_view head = bytes.substr(0, cut);
            const std::string preview = PreviewText(head, false, choice, lines);
            Require(shown.starts_with(preview), "a head previews a prefix of the first lines");
            Require(IsBoundary(whole.text, preview.size()),
                    "a head's preview ends at a character boundary");
            Require(preview.size() >= previous, "a longer head previews no less");
            previous = preview.size();
            if (cut < CutSpan) continue;
            // What a closed text of all but the last bytes of the head gives,
            // as far as the whole insert agrees with it, is determined by the
            // head.
            const std::string shorter =
                InsertText(std::string(head.substr(0, cut - CutSpan)), choice).text;
            const std::size_t determined =
                std::min(CommonPrefix(shorter, whole.text), shown.size());
            Require(preview.size() + CutSlack >= determined,
                    "a head's preview shows what the head determines");
        }
    }
    return 0;
}
