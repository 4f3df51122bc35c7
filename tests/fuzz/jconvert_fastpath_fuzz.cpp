// Fuzz target: the bulk paths against the byte-by-byte reference on any
// bytes. The first byte shifts the rest behind a run of 7-bit text, so that
// every deciding byte the fuzzer finds is tried at each offset of a block;
// the text lies in a buffer of exactly its size, so that ASan sees any read
// past its end.
#include "jconvert/filetext.h"
#include "jconvert/guess.h"
#include "jconvert/jconvert.h"
#include "jconvert/reference.h"
#include "jconvert/unicode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace R = jconvert_reference;

namespace {

void Require(bool same, const char* operation) {
    if (same) return;
    std::fprintf(stderr, "%s: the fast path and the reference differ\n", operation);
    std::abort();
}

bool SameLost(const LostCharacters& a, const LostCharacters& b) {
    return a.count == b.count && a.firstCodePoint == b.firstCodePoint &&
           a.firstMalformed == b.firstMalformed && a.firstLine == b.firstLine &&
           a.firstColumn == b.firstColumn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<char> buffer(data[0] % 32, 'a');
    buffer.insert(buffer.end(), data + 1, data + size);
    const std::string_view text(buffer.data(), buffer.size());

    Require(DetectCode(text) == R::DetectCode(text), "DetectCode");
    Require(JisToEuc(text) == R::JisToEuc(text), "JisToEuc");
    Require(EucToJis(text) == R::EucToJis(text), "EucToJis");
    LostCharacters lost, referenceLost;
    Require(JisToSjis(text, lost) == R::JisToSjis(text, referenceLost), "JisToSjis");
    Require(SameLost(lost, referenceLost), "JisToSjis's lost characters");
    Require(EucToSjis(text, lost) == R::EucToSjis(text, referenceLost), "EucToSjis");
    Require(SameLost(lost, referenceLost), "EucToSjis's lost characters");
    Require(SjisToJis(text) == R::SjisToJis(text), "SjisToJis");
    Require(SjisToEuc(text) == R::SjisToEuc(text), "SjisToEuc");
    for (const int target : {CodeJisNew, CodeEuc, CodeSjis}) {
        Require(ConvertCode(text, target) == R::ConvertCode(text, target), "ConvertCode");
    }
    Require(TextFromFileBytes(text) == R::TextFromFileBytes(text), "TextFromFileBytes");
    bool multiByte = false, referenceMultiByte = false;
    Require(IsStrictUtf8(text, multiByte) == R::IsStrictUtf8(text, referenceMultiByte) &&
                multiByte == referenceMultiByte,
            "IsStrictUtf8");
    for (const SjisRange range : {SjisRange::Cp932, SjisRange::Jis0208}) {
        Require(UnicodeToSjis(text, UnicodeForm::Utf8, lost, range) ==
                    R::UnicodeToSjis(text, UnicodeForm::Utf8, referenceLost, range),
                "UnicodeToSjis");
        Require(SameLost(lost, referenceLost), "UnicodeToSjis's lost characters");
    }
    for (const UnicodeForm form : {UnicodeForm::Utf8, UnicodeForm::Utf16Le, UnicodeForm::Utf16Be}) {
        R::UnicodeToSjis(text, form, referenceLost);
        Require(UnicodeToSjisLostCount(text, form) == referenceLost.count,
                "UnicodeToSjisLostCount");
    }
    Require(SjisToUtf8(text, lost) == R::SjisToUtf8(text, referenceLost), "SjisToUtf8");
    Require(SameLost(lost, referenceLost), "SjisToUtf8's lost characters");
    return 0;
}
