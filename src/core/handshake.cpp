/*
 * Builds the computer's hello and turns the phone's answer into a secure link. Two key agreements
 * feed one derivation: the long-term keys tie the link to the pairing, and the fresh ones make its
 * keys new each time. The `HelloKeys` that went into the hello must be kept for its answer, since
 * the nonce, the public key and the secret all enter the derivation.
 */
#include "core/handshake.h"

#include "base/json.h"
#include "core/labels.h"

namespace quilm::core {

HelloKeys HelloKeys::generate(Random& random) {
    const P256Secret secret = crypto::p256_random_secret(random);
    return {.public_key = crypto::p256_public_bytes(secret), .nonce = random.array<16>(), .secret = secret};
}

namespace pair {

KeyId key_id(const SharedSecret& static_shared, ByteView nonce) {
    // The nonce is new in each hello, so the id changes each time, and only a holder of the static
    // shared secret can recompute it.
    return crypto::short_hmac<sizeof(KeyId)>(static_shared.view(), {labels::kKeyId, nonce});
}

Json hello_message(const HelloKeys& keys) {
    return {
        {"t", "hello"}, {"e", crypto::b64_encode(keys.public_key)}, {"nc", crypto::b64_encode(keys.nonce)}};
}

Json hello_with_key_id(const HelloKeys& keys, const P256Secret& own, ByteView phone_public) {
    Json hello = hello_message(keys);
    if (const auto shared = crypto::p256_ecdh(own, phone_public)) {
        hello["k"] = crypto::b64_encode(key_id(*shared, keys.nonce));
    }
    return hello;
}

std::optional<SecureLink> open_bridge_handshake(const HelloKeys& keys, const P256Secret& own,
                                                ByteView phone_public, const Json& answer) {
    const auto phone_ephemeral = crypto::b64_member(answer, "e");
    const auto phone_nonce = crypto::b64_member(answer, "nc");
    const auto mac = crypto::b64_member(answer, "mac");
    if (!phone_ephemeral || !phone_nonce || !mac) {
        return std::nullopt;
    }
    const auto static_shared = crypto::p256_ecdh(own, phone_public);
    const auto ephemeral_shared = crypto::p256_ecdh(keys.secret, *phone_ephemeral);
    if (!static_shared || !ephemeral_shared) {
        return std::nullopt;
    }

    // The order is part of the protocol: static before ephemeral here, and the computer's value
    // before the phone's in the salt and info below. The phone must join them alike or the MAC
    // will not match.
    Bytes both_shared = concat({static_shared->view(), ephemeral_shared->view()});
    Secret<3 * kKeySize> derived;
    crypto::hkdf_sha256(both_shared, concat({keys.nonce, *phone_nonce}),
                        concat({labels::kLinkInfo, keys.public_key, *phone_ephemeral}), derived.writable());
    wipe(both_shared);

    // The derived bytes hold three keys in a row. The third serves only this check, and the first
    // two go to the link.
    const SymmetricKey mac_key = derived.slice<2 * kKeySize, kKeySize>();
    // The MAC covers just a fixed label, because all that varies is already in its key: a changed
    // nonce or public key gives another key and so another MAC.
    if (!crypto::ct_eq(crypto::hmac_sha256(mac_key.view(), labels::kHelloMac), *mac)) {
        return std::nullopt;
    }
    return SecureLink(derived.slice<0, kKeySize>(), derived.slice<kKeySize, kKeySize>());
}

}  // namespace pair
}  // namespace quilm::core
