#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/bytes.h"
#include "core/secret.h"

namespace quilm::core {

enum class CipherKind { Aes256Gcm, ChaCha20Poly1305 };

using Nonce = ByteArray<12>;

// A keyed cipher that seals and opens many messages. A sealed value is the ciphertext, then the tag.
class Aead {
public:
    static constexpr std::size_t kTagSize = 16;

    Aead(CipherKind kind, const SymmetricKey& key);
    Aead(Aead&&) noexcept;
    Aead& operator=(Aead&&) noexcept;
    ~Aead();

    Bytes seal(const Nonce& nonce, ByteView plaintext, ByteView associated = {});
    std::optional<Bytes> open(const Nonce& nonce, ByteView sealed, ByteView associated = {});

    // `buffer` holds the plaintext and then room for the tag.
    void seal_in_place(const Nonce& nonce, MutableByteView buffer, ByteView associated = {});
    // Gives the plaintext, which takes the ciphertext's place.
    std::optional<ByteView> open_in_place(const Nonce& nonce, MutableByteView sealed,
                                          ByteView associated = {});

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The first byte of a link nonce. It keeps apart the streams that share a key and count on their own.
enum class Direction : std::uint8_t {
    JsonToPhone = 1,
    JsonFromPhone = 2,
    DatagramToPhone = 3,
    DatagramFromPhone = 4,
    BulkFromPhone = 5,
};

namespace crypto {

// Four zero bytes, then the counter.
Nonce counter_nonce(std::uint64_t counter);

Bytes gcm_seal(Aead& cipher, Direction direction, std::uint64_t counter, ByteView plaintext);
std::optional<Bytes> gcm_open(Aead& cipher, Direction direction, std::uint64_t counter, ByteView sealed);

}  // namespace crypto
}  // namespace quilm::core
