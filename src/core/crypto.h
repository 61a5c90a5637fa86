#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "core/random.h"
#include "core/secret.h"

namespace quilm::core {

using Sha256Digest = ByteArray<32>;

// An uncompressed point: 0x04, then x and y.
using P256Public = ByteArray<65>;

// Hashes a stream piece by piece.
class Sha256 {
public:
    Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    ~Sha256();

    void update(ByteView bytes);
    // The digest of everything so far; more may follow.
    Sha256Digest digest() const;

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

class P256Secret;

namespace crypto {

Bytes random_bytes(std::size_t count);

// The link's one form of base64: URL-safe and unpadded. Decoding takes only canonical, non-empty text.
std::string b64_encode(ByteView bytes);
std::optional<Bytes> b64_decode(std::string_view text);
std::optional<Bytes> b64_member(const Json& message, std::string_view key);

// The standard alphabet with its padding, in which pictures travel.
std::string b64_encode_standard(ByteView bytes);
std::optional<Bytes> b64_decode_standard(std::string_view text);

Sha256Digest sha256(ByteView message);
Secret<64> sha512(ByteView message);
Sha256Digest hmac_sha256(ByteView key, ByteView message);
Sha256Digest hmac_parts(ByteView key, std::initializer_list<ByteView> message);
void hkdf_sha256(ByteView ikm, ByteView salt, ByteView info, MutableByteView out);

// The first N bytes of the HMAC.
template <std::size_t N>
ByteArray<N> short_hmac(ByteView key, std::initializer_list<ByteView> message) {
    const Sha256Digest whole = hmac_parts(key, message);
    return *to_array<N>(ByteView(whole).first(N));
}

// Takes the same time wherever two strings of one length differ.
bool ct_eq(ByteView a, ByteView b);

P256Secret p256_random_secret(Random& random);
std::optional<P256Secret> p256_secret_from_bytes(ByteView bytes);
ByteView p256_secret_bytes(const P256Secret& secret);
P256Public p256_public_bytes(const P256Secret& secret);
std::optional<P256Public> p256_parse_public(ByteView bytes);
std::optional<SharedSecret> p256_ecdh(const P256Secret& own, ByteView peer);

}  // namespace crypto

// A scalar that is known to lie between 1 and the order of the group.
class P256Secret {
private:
    explicit P256Secret(const Secret<32>& scalar) : scalar_(scalar) {}

    friend std::optional<P256Secret> crypto::p256_secret_from_bytes(ByteView bytes);
    friend ByteView crypto::p256_secret_bytes(const P256Secret& secret);

    Secret<32> scalar_;
};

}  // namespace quilm::core
