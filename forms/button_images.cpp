#include "forms/button_images.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Each image is a 16 x 16 text table, drawn here rather than kept as
// bitmaps so that a change is a visible edit:
//   .  transparent     #  outline     =  fill
//   -  shadow          w  light (the hand)
using Picture = std::array<const char*, 16>;

constexpr Picture Plus = {
    "................", "......####......", "......#==#......", "......#==#......",
    "......#==#......", "......#==#......", ".######==######.", ".#============#.",
    ".#============#.", ".######==######.", "......#==#......", "......#==#......",
    "......#==#......", "......#==#......", "......####......", "................",
};

// A plus in front of a second one in shadow.
constexpr Picture PlusBeforeShadow = {
    "........----....", "........----....", "........----....", "........----....",
    "....####--------", "....#==#--------", "....#==#--------", "....#==#--------",
    "#####==#####....", "#==========#....", "#==========#....", "#####==#####....",
    "....#==#........", "....#==#........", "....#==#........", "....####........",
};

// A small plus and a hand pointing at it.
constexpr Picture PlusWithHand = {
    "..###...........", "..#=#...........", "###=###.........", "#=====#.........",
    "###=###.........", "..#=#...##......", "..###..#ww#.....", ".......#ww#.....",
    ".......#ww####..", ".......#ww#ww###", "......##ww#ww#w#", "......#www#ww#w#",
    "......#wwwwwwww#", "......#wwwwwwww#", ".......#wwwwww#.", "........######..",
};

constexpr Picture Cross = {
    "................", ".###........###.", ".#=##......##=#.", ".##=##....##=##.",
    "..##=##..##=##..", "...##=####=##...", "....##=##=##....", ".....##==##.....",
    ".....##==##.....", "....##=##=##....", "...##=####=##...", "..##=##..##=##..",
    ".##=##....##=##.", ".#=##......##=#.", ".###........###.", "................",
};

constexpr std::uint32_t Transparent = 0xFF00FF;

struct Palette {
    std::uint32_t outline, fill, shadow, light;
};
// The normal look in greys, the look under the mouse in orange.
constexpr Palette Greys = {0x404040, 0x909090, 0xB8B8B8, 0xF4F4F4};
constexpr Palette Oranges = {0x8C3A00, 0xFF8C1A, 0xFFC48A, 0xFFE6C8};

std::uint32_t Colour(char c, const Palette& palette) {
    switch (c) {
    case '#': return palette.outline;
    case '=': return palette.fill;
    case '-': return palette.shadow;
    case 'w': return palette.light;
    default: return Transparent;
    }
}

} // namespace

void AddButtonImages(ImageList& list, ButtonLook look) {
    const Palette& palette = look == ButtonLook::Hot ? Oranges : Greys;
    for (const Picture* picture : {&Plus, &PlusBeforeShadow, &PlusWithHand, &Cross}) {
        std::vector<std::uint32_t> pixels;
        for (const char* row : *picture) {
            for (int x = 0; x < 16; ++x) pixels.push_back(Colour(row[x], palette));
        }
        list.AddMasked(pixels, Transparent);
    }
}
