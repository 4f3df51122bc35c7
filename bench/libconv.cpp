/*
 * Wraps an iconv descriptor and a pair of ICU converters, each opened once and reused for many
 * passes over whole buffers. Callers check Usable() before Convert(), which starts every pass from
 * a clean state. A full output buffer throws in both.
 */
#include "bench/libconv.h"

#include <cerrno>
#include <stdexcept>

IconvPass::IconvPass(const char* from, const char* to) : cd_(iconv_open(to, from)) {}

IconvPass::~IconvPass() {
    if (Usable()) iconv_close(cd_);
}

std::size_t IconvPass::Convert(std::string_view in, std::vector<char>& out) {
    // Returns the descriptor to its initial shift state, since the pass before may have stopped in
    // mid-input.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) throw std::runtime_error("iconv: output buffer too small");
        // Never cleared again: one rejected pass marks the object for good.
        failed_ = true;
    }
    // Stateful targets such as ISO-2022-JP write their closing escape here.
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    return out.size() - dstLeft;
}

IcuPass::IcuPass(const char* from, const char* to) : pivot_(1 << 16) {
    UErrorCode err = U_ZERO_ERROR;
    from_ = ucnv_open(from, &err);
    to_ = ucnv_open(to, &err);
    // ICU calls do nothing once err holds a failure, so one check covers both opens; ucnv_close
    // accepts null.
    if (U_FAILURE(err)) {
        ucnv_close(from_);
        ucnv_close(to_);
        from_ = to_ = nullptr;
    }
}

IcuPass::~IcuPass() {
    ucnv_close(from_);
    ucnv_close(to_);
}

std::size_t IcuPass::Convert(std::string_view in, std::vector<char>& out) {
    UErrorCode err = U_ZERO_ERROR;
    const char* src = in.data();
    char* dst = out.data();
    UChar* pivotSource = pivot_.data();
    UChar* pivotTarget = pivot_.data();
    // The two true arguments are reset and flush: the whole input comes in one call, so nothing
    // carries over between passes.
    ucnv_convertEx(to_, from_, &dst, out.data() + out.size(), &src, in.data() + in.size(),
                   pivot_.data(), &pivotSource, &pivotTarget, pivot_.data() + pivot_.size(), true,
                   true, &err);
    if (U_FAILURE(err)) throw std::runtime_error(u_errorName(err));
    return static_cast<std::size_t>(dst - out.data());
}
