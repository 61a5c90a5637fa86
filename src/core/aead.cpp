/*
 * Encrypts and authenticates messages with AES-256-GCM or ChaCha20-Poly1305 through one OpenSSL
 * context, which is keyed once and given a nonce per message. The copying calls put the message in
 * a fresh buffer and hand it to the in-place ones, which run the cipher and then write or check
 * the 16-byte tag. Sealing and opening change the same context, so calls on one object must not
 * overlap. A nonce must not be used twice for sealing under one key.
 */
#include "core/aead.h"

#include <algorithm>

#include "core/openssl.h"

namespace quilm::core {
namespace {

using openssl::check;

enum class Operation { Open = 0, Seal = 1 };

// Runs the cipher over `text` where it stands. The key schedule stays from one message to the next.
void transform(EVP_CIPHER_CTX* cipher, Operation operation, const Nonce& nonce, ByteView associated,
               MutableByteView text) {
    // Null algorithm and key keep those the constructor set; only the nonce and the direction are
    // set anew.
    check(EVP_CipherInit_ex(cipher, nullptr, nullptr, nullptr, nonce.data(), static_cast<int>(operation)));
    int written = 0;
    if (!associated.empty()) {
        // A null output marks these bytes as authenticated but not encrypted.
        check(EVP_CipherUpdate(cipher, nullptr, &written, associated.data(),
                               static_cast<int>(associated.size())));
    }
    check(EVP_CipherUpdate(cipher, text.data(), &written, text.data(), static_cast<int>(text.size())));
}

// Neither cipher holds bytes back, so this only makes or checks the tag.
int finish(EVP_CIPHER_CTX* cipher) {
    ByteArray<EVP_MAX_BLOCK_LENGTH> unused;
    int written = 0;
    return EVP_CipherFinal_ex(cipher, unused.data(), &written);
}

// Direction 2 with counter 5 gives 02 00 00 00, then 00 00 00 00 00 00 00 05. The counter fills
// the last eight bytes, so the direction never overwrites it.
Nonce link_nonce(Direction direction, std::uint64_t counter) {
    Nonce nonce = crypto::counter_nonce(counter);
    nonce[0] = static_cast<std::uint8_t>(direction);
    return nonce;
}

}  // namespace

struct Aead::Context {
    openssl::Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> cipher{openssl::checked(EVP_CIPHER_CTX_new())};
};

Aead::Aead(CipherKind kind, const SymmetricKey& key) : context_(std::make_unique<Context>()) {
    const EVP_CIPHER* algorithm = kind == CipherKind::Aes256Gcm ? EVP_aes_256_gcm() : EVP_chacha20_poly1305();
    check(EVP_EncryptInit_ex(context_->cipher.get(), algorithm, nullptr, key.view().data(), nullptr));
}

// Defaulted here because `Context` is an incomplete type in the header. A moved-from object has no
// context and can only be assigned to or destroyed.
Aead::Aead(Aead&&) noexcept = default;
Aead& Aead::operator=(Aead&&) noexcept = default;
Aead::~Aead() = default;

Bytes Aead::seal(const Nonce& nonce, ByteView plaintext, ByteView associated) {
    Bytes sealed(plaintext.size() + kTagSize);
    std::ranges::copy(plaintext, sealed.begin());
    seal_in_place(nonce, sealed, associated);
    return sealed;
}

std::optional<Bytes> Aead::open(const Nonce& nonce, ByteView sealed, ByteView associated) {
    Bytes buffer = to_bytes(sealed);
    if (!open_in_place(nonce, buffer, associated)) {
        return std::nullopt;
    }
    buffer.resize(buffer.size() - kTagSize);
    return buffer;
}

// The buffer needs at least 16 bytes; one of 20 holds 4 bytes of text.
void Aead::seal_in_place(const Nonce& nonce, MutableByteView buffer, ByteView associated) {
    EVP_CIPHER_CTX* cipher = context_->cipher.get();
    transform(cipher, Operation::Seal, nonce, associated, buffer.first(buffer.size() - kTagSize));
    check(finish(cipher));
    check(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_GET_TAG, kTagSize, buffer.last(kTagSize).data()));
}

std::optional<ByteView> Aead::open_in_place(const Nonce& nonce, MutableByteView sealed, ByteView associated) {
    if (sealed.size() < kTagSize) {
        return std::nullopt;
    }
    EVP_CIPHER_CTX* cipher = context_->cipher.get();
    const MutableByteView text = sealed.first(sealed.size() - kTagSize);
    transform(cipher, Operation::Open, nonce, associated, text);
    // The expected tag has to be set before `finish`, which compares it.
    check(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_SET_TAG, kTagSize, sealed.last(kTagSize).data()));
    if (finish(cipher) != 1) {
        // The text was decrypted before the tag could be checked, so unauthenticated output is
        // erased and not left in the caller's buffer.
        wipe(text);
        return std::nullopt;
    }
    return text;
}

namespace crypto {

Nonce counter_nonce(std::uint64_t counter) {
    Nonce nonce{};
    std::ranges::copy(to_be(counter), nonce.end() - sizeof(counter));
    return nonce;
}

Bytes gcm_seal(Aead& cipher, Direction direction, std::uint64_t counter, ByteView plaintext) {
    return cipher.seal(link_nonce(direction, counter), plaintext);
}

std::optional<Bytes> gcm_open(Aead& cipher, Direction direction, std::uint64_t counter, ByteView sealed) {
    return cipher.open(link_nonce(direction, counter), sealed);
}

}  // namespace crypto
}  // namespace quilm::core
