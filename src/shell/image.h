#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quilm::shell {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;  // straight, not premultiplied

    bool operator==(const Rgba&) const = default;
};

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{239, 68, 68, 255};
constexpr Rgba kGreen{34, 197, 94, 255};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // row by row, from the top

    static Image transparent(int width, int height);

    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

    bool operator==(const Image&) const = default;
};

namespace tray {

// The icon with a dot in its top right corner.
Image paint_tray_dot(Image icon, Rgba colour);

// A small red disc with the count, "9+" from ten on. None when there is nothing to count.
std::optional<Image> draw_count_badge(std::int64_t count);

}  // namespace tray
}  // namespace quilm::shell
