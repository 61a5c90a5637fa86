#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/picture.h"

namespace quilm::core::qr {

// The QR code of a text at error-correction level M, without a quiet zone: one string a row, '1' for a dark
// module and '0' for a light one. Empty when the text cannot be encoded.
std::vector<std::string> encode_rows(std::string_view text);

// The texts of the QR codes that can be read in a picture.
std::vector<std::string> read_all(const GreyImage& image);

}  // namespace quilm::core::qr
