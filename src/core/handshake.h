#pragma once

#include <optional>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "core/crypto.h"
#include "core/random.h"
#include "core/secure_link.h"

namespace quilm::core {

// The computer's fresh key material for one hello.
struct HelloKeys {
    static HelloKeys generate(Random& random);

    P256Public public_key;
    ByteArray<16> nonce;
    P256Secret secret;
};

using KeyId = ByteArray<8>;

namespace pair {

// Lets the phone pick the right pairing without telling a listener which one it is.
KeyId key_id(const SharedSecret& static_shared, ByteView nonce);

Json hello_message(const HelloKeys& keys);
// The hello without a key id when `phone_public` is no key.
Json hello_with_key_id(const HelloKeys& keys, const P256Secret& own, ByteView phone_public);

// Nothing unless the "hello_ok" message proves that the paired phone answered this very hello.
std::optional<SecureLink> open_bridge_handshake(const HelloKeys& keys, const P256Secret& own,
                                                ByteView phone_public, const Json& answer);

}  // namespace pair
}  // namespace quilm::core
