/*
 * Checks the edges of the crypto helpers: which encodings, keys and points they accept, and what
 * they leave behind after a failure. Known answers pin the hashes, while the other tests mostly
 * change one detail of a good input and expect a refusal. Shared vectors supply the keys and
 * points, and a scripted source of random bytes makes the drawing of secrets repeatable.
 */
#include "core/crypto.h"

#include <gtest/gtest.h>

#include "core/aead.h"
#include "core/vectors.h"

namespace quilm::core {
namespace {

Bytes hex(std::string_view digits) {
    return from_hex(digits).value();
}

TEST(Base64, TakesOnlyTheCanonicalFormOfEachAlphabet) {
    const std::pair<const char*, const char*> pairs[] = {
        {"00", "AA"}, {"fbff", "-_8"}, {"666f6f62", "Zm9vYg"}, {"666f6f", "Zm9v"}};
    for (const auto& [digits, text] : pairs) {
        EXPECT_EQ(crypto::b64_encode(hex(digits)), text);
        EXPECT_EQ(crypto::b64_decode(text), hex(digits));
    }
    // "AB" and "AAB" have a good length, but their last letter sets bits that belong to no byte.
    // "A" and "AAAAA" leave a single letter over, which holds only six bits.
    for (const char* bad : {"", "A", "AB", "AAB", "AAAAA", "AA==", "+/8", "AA A", "AAA\n", "AA\xC3\xA9"}) {
        EXPECT_FALSE(crypto::b64_decode(bad)) << bad;
    }
    EXPECT_EQ(crypto::b64_decode_standard("+/8="), hex("fbff"));
    EXPECT_EQ(crypto::b64_decode_standard("Zm9vYg=="), hex("666f6f62"));
    // The standard form needs its own alphabet and exact padding, and nothing may follow the
    // padding.
    for (const char* bad : {"+/8", "-_8=", "AB==", "A===", "====", "AA==AAAA"}) {
        EXPECT_FALSE(crypto::b64_decode_standard(bad)) << bad;
    }
}

TEST(Hashes, TakeEmptyKeysSaltsAndInfo) {
    EXPECT_EQ(to_hex(crypto::hmac_sha256({}, {})),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");

    Bytes derived(42);  // RFC 5869, case 3
    crypto::hkdf_sha256(Bytes(22, 0x0B), {}, {}, derived);
    EXPECT_EQ(to_hex(derived),
              "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");

    Sha256Digest block;
    crypto::hkdf_sha256({}, {}, {}, block);
    // With no salt, HKDF extracts with a key of zeros, which HMAC treats like an empty key. The
    // first block is then the HMAC of the single byte 1 under that result.
    EXPECT_EQ(block, crypto::hmac_sha256(crypto::hmac_sha256({}, {}), Bytes{1}));
}

TEST(Hashes, AStreamGoesOnAfterADigest) {
    Sha256 stream;
    stream.update(bytes_of("a"));
    // Taking a digest must not close the stream: the second one below covers "abc", not just "bc".
    EXPECT_EQ(stream.digest(), crypto::sha256(bytes_of("a")));
    stream.update(bytes_of("bc"));
    EXPECT_EQ(to_hex(stream.digest()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(P256, ASecretLiesBetweenOneAndTheOrder) {
    const Bytes order = hex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
    // Zero and the order itself are out of range, and 23 or 33 bytes are the wrong length. 31
    // bytes are accepted below and get a zero in front.
    for (const Bytes& bad : {Bytes(32), order, Bytes(23, 1), Bytes(33, 1)}) {
        EXPECT_FALSE(crypto::p256_secret_from_bytes(bad)) << to_hex(bad);
    }
    const P256Secret padded = crypto::p256_secret_from_bytes(Bytes(31, 7)).value();
    EXPECT_EQ(to_bytes(crypto::p256_secret_bytes(padded)), concat({Bytes{0}, Bytes(31, 7)}));

    const Bytes largest = vectors::flipped(order, 31);
    // The first two draws, the order and zero, must be thrown away whole, so that the third is
    // returned unchanged.
    vectors::Script draws(concat({order, Bytes(32), largest}));
    EXPECT_EQ(to_bytes(crypto::p256_secret_bytes(crypto::p256_random_secret(draws))), largest);
}

TEST(P256, TakesOnlyUncompressedPointsOfTheCurve) {
    const Bytes good = vectors::bytes("phone_static_public");
    const ByteView coordinates = ByteView(good).subspan(1);
    const Bytes compressed = concat({Bytes{3}, coordinates.first(32)});
    const Bytes hybrid = concat({Bytes{7}, coordinates});
    const Bytes origin = concat({Bytes{4}, Bytes(64)});
    // The single zero byte is the standard encoding of the point at infinity. The point (0, 0) has
    // the right shape but does not satisfy the curve's equation.
    for (const Bytes& bad : {Bytes{}, Bytes{0}, compressed, hybrid, origin, vectors::flipped(good, 64)}) {
        EXPECT_FALSE(crypto::p256_parse_public(bad)) << to_hex(bad);
        // The key agreement must refuse a bad point by itself, without relying on an earlier
        // parse.
        EXPECT_FALSE(crypto::p256_ecdh(vectors::computer_secret(), bad)) << to_hex(bad);
    }
    EXPECT_TRUE(crypto::p256_parse_public(good));
}

TEST(Aead, StaysUsableAfterAForgeryAndLeavesNoneOfItsPlaintext) {
    for (const CipherKind kind : {CipherKind::Aes256Gcm, CipherKind::ChaCha20Poly1305}) {
        Aead cipher(kind, SymmetricKey(ByteArray<32>{1}));
        const Bytes sealed = cipher.seal({}, bytes_of("secret"), bytes_of("label"));
        // The tag stands at the end, so changing the last byte spoils the tag and leaves the
        // ciphertext as it was.
        Bytes forged = vectors::flipped(sealed, sealed.size() - 1);
        EXPECT_FALSE(cipher.open_in_place({}, forged, bytes_of("label")));
        EXPECT_FALSE(text_of(forged).starts_with("secret"));
        // The label is authenticated too, so leaving it out fails like a forgery.
        EXPECT_FALSE(cipher.open({}, sealed));
        EXPECT_EQ(cipher.open({}, sealed, bytes_of("label")), to_bytes("secret"));
        // An empty message opens to empty bytes, which differs from the missing value of a
        // failure. The 16 bytes below have the length of a bare tag but do not verify.
        EXPECT_EQ(cipher.open({1}, cipher.seal({1}, {})), Bytes{});
        EXPECT_FALSE(cipher.open({}, Bytes(16)));
    }
}

}  // namespace
}  // namespace quilm::core
