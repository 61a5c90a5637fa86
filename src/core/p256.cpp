/*
 * Does P-256 key work on top of OpenSSL: drawing and reading secrets, deriving public keys and
 * agreeing on a shared secret. Input passes through p256_secret_from_bytes or to_point, which
 * refuse bad values with an empty result, so that multiply sees only valid operands. A failure
 * inside the library itself ends the program through check.
 */
#include <algorithm>

#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include "core/crypto.h"
#include "core/openssl.h"

namespace quilm::core::crypto {
namespace {

using namespace openssl;  // the few helpers that every caller of OpenSSL shares

using Point = Owned<EC_POINT, EC_POINT_clear_free>;

constexpr std::size_t kScalarSize = 32;
constexpr std::size_t kShortestScalar = 24;

// Built on first use and shared from then on; callers borrow the pointer and must not free it.
const EC_GROUP* curve() {
    static const Owned<EC_GROUP, EC_GROUP_free> group(
        checked(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1)));
    return group.get();
}

Number to_number(ByteView big_endian) {
    Number number(checked(BN_bin2bn(big_endian.data(), static_cast<int>(big_endian.size()), nullptr)));
    // Asks OpenSSL to prefer its constant-time routines for this number, because it may be a
    // secret.
    BN_set_flags(number.get(), BN_FLG_CONSTTIME);
    return number;
}

// Null for anything but an uncompressed point of the curve. OpenSSL alone would take other forms too.
Point to_point(ByteView bytes) {
    if (bytes.size() != sizeof(P256Public) || bytes[0] != POINT_CONVERSION_UNCOMPRESSED) {
        return nullptr;
    }
    Point point(checked(EC_POINT_new(curve())));
    // Decoding also fails for coordinates that are not on the curve.
    if (EC_POINT_oct2point(curve(), point.get(), bytes.data(), bytes.size(), nullptr) != 1) {
        return nullptr;
    }
    return point;
}

Secret<sizeof(P256Public)> multiply(const EC_POINT* point, const P256Secret& secret) {
    const Point product(checked(EC_POINT_new(curve())));
    const Number scalar = to_number(p256_secret_bytes(secret));
    check(EC_POINT_mul(curve(), product.get(), nullptr, point, scalar.get(), nullptr));
    Secret<sizeof(P256Public)> encoded;
    const auto out = encoded.writable();
    const std::size_t written = EC_POINT_point2oct(curve(), product.get(), POINT_CONVERSION_UNCOMPRESSED,
                                                   out.data(), out.size(), nullptr);
    // The point at infinity would encode to a single byte. A scalar from 1 to the order less one
    // cannot produce it from a valid point, so a short result stops the program.
    check(written == out.size() ? 1 : 0);
    return encoded;
}

}  // namespace

P256Secret p256_random_secret(Random& random) {
    while (true) {
        Secret<kScalarSize> drawn;
        random.fill(drawn.writable());
        // Out-of-range draws are thrown away instead of reduced, which keeps the accepted secrets
        // evenly spread.
        if (const auto secret = p256_secret_from_bytes(drawn.view())) {
            return *secret;
        }
    }
}

std::optional<P256Secret> p256_secret_from_bytes(ByteView bytes) {
    if (bytes.size() < kShortestScalar || bytes.size() > kScalarSize) {
        return std::nullopt;
    }
    const Number value = to_number(bytes);
    if (BN_is_zero(value.get()) != 0 || BN_cmp(value.get(), EC_GROUP_get0_order(curve())) >= 0) {
        return std::nullopt;
    }
    Secret<kScalarSize> scalar;
    // The number is big-endian, so a short one is aligned to the end: 24 bytes fill the indices 8
    // to 31.
    std::ranges::copy(bytes, scalar.writable().last(bytes.size()).begin());
    return P256Secret(scalar);
}

ByteView p256_secret_bytes(const P256Secret& secret) {
    return secret.scalar_.view();
}

P256Public p256_public_bytes(const P256Secret& secret) {
    return *to_array<sizeof(P256Public)>(multiply(EC_GROUP_get0_generator(curve()), secret).view());
}

std::optional<P256Public> p256_parse_public(ByteView bytes) {
    return to_point(bytes) ? to_array<sizeof(P256Public)>(bytes) : std::nullopt;
}

std::optional<SharedSecret> p256_ecdh(const P256Secret& own, ByteView peer) {
    const Point point = to_point(peer);
    if (!point) {
        return std::nullopt;
    }
    // The encoding is a form byte, then x, then y. The shared secret is the 32 bytes of x alone.
    return multiply(point.get(), own).slice<1, kScalarSize>();
}

}  // namespace quilm::core::crypto
