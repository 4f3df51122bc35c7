// An image list of small images with a transparency mask.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

struct ImageListDestroyer {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
using UniqueImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDestroyer>;

class ImageList {
  public:
    ImageList(int width, int height);
    HIMAGELIST Handle() const { return list_.get(); }
    // Adds one image of width x height pixels, 0xRRGGBB row by row from the
    // top; pixels of the colour transparent are left out.
    void AddMasked(std::span<const std::uint32_t> pixels, std::uint32_t transparent);

  private:
    int width_, height_;
    UniqueImageList list_;
};
