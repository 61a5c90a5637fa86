/*
 * Keeps this computer's own secret key and reads from the saved state which phone it is paired
 * with.
 */
#include "engine/link/identity.h"

#include "engine/model/saved.h"

namespace quilm::engine {
namespace {

namespace crypto = core::crypto;

core::P256Secret stored_or_new_secret(std::string& stored, core::Random& random) {
    // A missing or unreadable key is replaced, and the new one is written back into `stored`.
    if (auto secret = crypto::p256_secret_from_bytes(crypto::b64_decode(stored).value_or(Bytes{}))) {
        return *secret;
    }
    core::P256Secret secret = crypto::p256_random_secret(random);
    stored = crypto::b64_encode(crypto::p256_secret_bytes(secret));
    return secret;
}

}  // namespace

Identity::Identity(Saved& saved, core::Random& random)
    : saved_(saved), secret_(stored_or_new_secret(saved.static_priv, random)) {}

bool Identity::paired() const {
    return saved_.bridge_pub.has_value();
}

std::optional<Bytes> Identity::phone_key() const {
    // Empty also when the saved key does not decode, so being paired does not guarantee a key.
    return paired() ? crypto::b64_decode(*saved_.bridge_pub) : std::nullopt;
}

}  // namespace quilm::engine
