/*
 * Wraps OpenSSL's random source, hashes, HMAC, HKDF, memory wiping and constant-time comparison.
 * The one-shot functions keep no state between calls, while `Sha256` holds a running hash that
 * `update` extends and `digest` reads without ending it. A failing random source or an oversized
 * HKDF request goes to `broken`, which ends the process, so callers get no error to handle.
 */
#include "core/crypto.h"

#include <cstdio>
#include <cstdlib>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include "core/openssl.h"

namespace quilm::core {
namespace {

using namespace openssl;  // the few helpers that every caller of OpenSSL shares

using DigestContext = Owned<EVP_MD_CTX, EVP_MD_CTX_free>;

class SystemRandom final : public Random {
public:
    void fill(MutableByteView out) override {
        if (RAND_bytes_ex(nullptr, out.data(), out.size(), 0) != 1) {
            openssl::broken("the system has no random source");
        }
    }
};

// OpenSSL takes a null pointer for a value that was left out, not for an empty one.
const std::uint8_t* never_null(ByteView bytes) {
    return bytes.empty() ? bytes_of("").data() : bytes.data();
}

OSSL_PARAM bytes_param(const char* name, ByteView value) {
    // OpenSSL takes a non-const pointer here, but the derivation only reads through it. The
    // parameter refers to the caller's bytes without copying them, so they must outlive its use.
    return OSSL_PARAM_construct_octet_string(name, const_cast<std::uint8_t*>(never_null(value)),
                                             value.size());
}

}  // namespace

// Never returns. `fill` relies on that, as it has no other way to report that `out` was not
// filled.
void openssl::broken(const char* reason) {
    std::fprintf(stderr, "%s\n", reason);
    std::abort();
}

Random& system_random() {
    // Built on first use, which C++ makes thread-safe, and shared by all callers.
    static SystemRandom source;
    return source;
}

void wipe(MutableByteView bytes) {
    // A plain `memset` on memory about to be released may be optimised away; this call is not.
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

struct Sha256::Context {
    DigestContext state{checked(EVP_MD_CTX_new())};
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    check(EVP_DigestInit_ex(context_->state.get(), EVP_sha256(), nullptr));
}

Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::update(ByteView bytes) {
    check(EVP_DigestUpdate(context_->state.get(), bytes.data(), bytes.size()));
}

Sha256Digest Sha256::digest() const {
    // Finalising ends a context, so it is done on a copy: after `update(a)`, `digest()` and
    // `update(b)`, the next digest covers both a and b.
    const Context copy;
    check(EVP_MD_CTX_copy_ex(copy.state.get(), context_->state.get()));
    Sha256Digest out;
    check(EVP_DigestFinal_ex(copy.state.get(), out.data(), nullptr));
    return out;
}

namespace crypto {

Bytes random_bytes(std::size_t count) {
    return system_random().bytes(count);
}

Sha256Digest sha256(ByteView message) {
    Sha256Digest out;
    check(EVP_Digest(message.data(), message.size(), out.data(), nullptr, EVP_sha256(), nullptr));
    return out;
}

Secret<64> sha512(ByteView message) {
    Secret<64> out;
    check(EVP_Digest(message.data(), message.size(), out.writable().data(), nullptr, EVP_sha512(), nullptr));
    return out;
}

Sha256Digest hmac_sha256(ByteView key, ByteView message) {
    Sha256Digest out;
    // `HMAC` returns null on failure, so its pointer is what gets checked; the result itself lands
    // in `out`.
    checked(HMAC(EVP_sha256(), never_null(key), static_cast<int>(key.size()), message.data(), message.size(),
                 out.data(), nullptr));
    return out;
}

Sha256Digest hmac_parts(ByteView key, std::initializer_list<ByteView> message) {
    return hmac_sha256(key, concat(message));
}

void hkdf_sha256(ByteView ikm, ByteView salt, ByteView info, MutableByteView out) {
    constexpr std::size_t kMaxBlocks = 255;
    // HKDF numbers its blocks with one byte, so SHA-256 yields at most 255 * 32 = 8160 bytes.
    if (out.size() > kMaxBlocks * sizeof(Sha256Digest)) {
        openssl::broken("hkdf length is within 255 blocks");
    }
    const Owned<EVP_KDF, EVP_KDF_free> kdf(checked(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr)));
    const Owned<EVP_KDF_CTX, EVP_KDF_CTX_free> context(checked(EVP_KDF_CTX_new(kdf.get())));
    // A writable array, because the parameter takes a `char*`; the length 0 below has OpenSSL
    // measure the string.
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        bytes_param(OSSL_KDF_PARAM_KEY, ikm),
        bytes_param(OSSL_KDF_PARAM_SALT, salt),
        bytes_param(OSSL_KDF_PARAM_INFO, info),
        OSSL_PARAM_construct_end(),
    };
    check(EVP_KDF_derive(context.get(), out.data(), out.size(), params));
}

bool ct_eq(ByteView a, ByteView b) {
    // The sizes must match before both are read to the same length. `CRYPTO_memcmp` takes the same
    // time wherever the first difference lies, so timing does not tell how much of a tag matched.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace crypto
}  // namespace quilm::core
