#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"
#include "core/picture.h"

namespace quilm::phone {

// A QR code with its quiet zone, `scale` pixels to a module.
core::GreyImage qr_image(std::string_view text, int scale = 6);
Bytes to_png(const core::GreyImage& image);
Bytes encode_jpeg(int width, int height, Bytes rgb, int quality = 75);

// A small PNG of a head and shoulders, in a colour that follows from the name.
Bytes portrait(std::string_view name);

// Sixteen hexadecimal digits that name some content.
std::string short_hash(ByteView content);

}  // namespace quilm::phone
