#include "shell/image.h"

#include <array>
#include <cmath>
#include <string_view>

namespace quilm::shell {
namespace {

constexpr int kBadgeSide = 16;

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kGlyphAdvance = 4;
constexpr int kGlyphTop = 5;

// The digits 1 to 9 and then "+", side by side.
constexpr std::array<std::string_view, kGlyphHeight> kFont{
    ".#. ##. ##. #.# ### .## ### ### .#. ...",  //
    "##. ..# ..# #.# #.. #.. ..# #.# #.# .#.",  //
    ".#. .#. .#. ### ##. ##. .#. ### .## ###",  //
    ".#. #.. ..# ..# ..# #.# .#. #.# ..# .#.",  //
    "### ### ##. ..# ##. .#. .#. ### ##. ...",
};
constexpr int kLargestDigit = 9;
constexpr int kPlus = 10;

// A disc with a white rim. A pixel's centre lies half a unit inside it.
struct Disc {
    float x;
    float y;
    float radius;
    float inner_radius;
};

void paint_disc(Image& image, const Disc& disc, Rgba colour) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float distance =
                std::hypot(static_cast<float>(x) + 0.5F - disc.x, static_cast<float>(y) + 0.5F - disc.y);
            if (distance <= disc.radius) {
                image.at(x, y) = distance > disc.inner_radius ? kWhite : colour;
            }
        }
    }
}

void paint_glyph(Image& image, int glyph, int left) {
    for (int row = 0; row < kGlyphHeight; ++row) {
        for (int column = 0; column < kGlyphWidth; ++column) {
            if (kFont[row][(glyph - 1) * kGlyphAdvance + column] == '#') {
                image.at(left + column, kGlyphTop + row) = kWhite;
            }
        }
    }
}

}  // namespace

Image Image::transparent(int width, int height) {
    return {width, height, std::vector<Rgba>(static_cast<std::size_t>(width * height))};
}

Image tray::paint_tray_dot(Image icon, Rgba colour) {
    const auto width = static_cast<float>(icon.width);
    const auto height = static_cast<float>(icon.height);
    const float radius = 0.27F * width;
    paint_disc(icon,
               {.x = 0.72F * width, .y = 0.28F * height, .radius = radius, .inner_radius = 0.78F * radius},
               colour);
    return icon;
}

std::optional<Image> tray::draw_count_badge(std::int64_t count) {
    if (count <= 0) {
        return std::nullopt;
    }
    Image badge = Image::transparent(kBadgeSide, kBadgeSide);
    paint_disc(badge, {.x = 8, .y = 8, .radius = 7.5F, .inner_radius = 6.35F}, kRed);

    const auto glyphs =
        count > kLargestDigit ? std::vector{kLargestDigit, kPlus} : std::vector{static_cast<int>(count)};
    int left = (kBadgeSide - kGlyphAdvance * static_cast<int>(glyphs.size())) / 2;
    for (const int glyph : glyphs) {
        paint_glyph(badge, glyph, left);
        left += kGlyphAdvance;
    }
    return badge;
}

}  // namespace quilm::shell
