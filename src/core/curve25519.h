#pragma once

#include <optional>

#include "base/bytes.h"
#include "core/secret.h"

// Field elements and u-coordinates are 32 bytes, little-endian, as in RFC 7748.
namespace quilm::core::crypto {

// Nothing when `u` is not 32 bytes or is a point of low order, whose product is zero.
std::optional<SharedSecret> x25519(const Secret<32>& scalar, ByteView u);

// Maps a field element (its top bit ignored) to a point of the curve, as in RFC 9380.
Secret<32> elligator2(const Secret<32>& element);

}  // namespace quilm::core::crypto
