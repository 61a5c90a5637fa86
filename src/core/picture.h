#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace quilm::core {

// One byte a pixel, row after row.
struct GreyImage {
    int width = 0;
    int height = 0;
    Bytes pixels;
};

namespace picture {

constexpr std::uint64_t kMaxPixels = 100'000'000;

// Decodes a PNG, JPEG or WebP picture, with white behind whatever is transparent. Nothing for other bytes,
// and for a picture that claims more than `kMaxPixels`.
std::optional<GreyImage> decode_grey(ByteView file);

}  // namespace picture
}  // namespace quilm::core
