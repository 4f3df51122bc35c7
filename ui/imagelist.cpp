/*
 * Keeps 24-bit images with masks in a common-controls image list; AddMasked turns an array of
 * pixels into a bitmap first, as the list takes its images from bitmaps.
 */
#include "ui/imagelist.h"

#include "ui/window.h"
#include "win32/handles.h"

#include <algorithm>
#include <stdexcept>

ImageList::ImageList(int width, int height)
    : width_(width), height_(height),
      list_(ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 4, 4)) {}

void ImageList::AddMasked(std::span<const std::uint32_t> pixels, std::uint32_t transparent) {
    // The copy below writes as many pixels as it is given, so the count must match the bitmap
    // exactly.
    if (pixels.size() != static_cast<std::size_t>(width_) * height_) {
        throw std::invalid_argument("image of the wrong size");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueBitmap bitmap{CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    if (!bitmap) return;
    // A 32-bit DIB pixel in memory is B, G, R, unused: 0xRRGGBB as a number.
    std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    // COLORREF holds red in its lowest byte, so the ends swap: 0xFF8000 becomes 0x0080FF.
    const COLORREF mask =
        RGB((transparent >> 16) & 0xFF, (transparent >> 8) & 0xFF, transparent & 0xFF);
    ImageList_AddMasked(Handle(), bitmap.get(), mask);
}
