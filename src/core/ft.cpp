/*
 * Seals and opens the records of a file channel and derives its keys. The hello carries our salt;
 * the server's header must answer it with a proof, and only then are two ciphers made, one for
 * each direction. Each cipher counts its own records and the count is never sent, so both ends
 * must handle the same records in the same order.
 */
#include "core/ft.h"

#include <algorithm>
#include <string_view>

#include "core/labels.h"

namespace quilm::core {
namespace {

constexpr std::string_view kMagic = "QuF1";
// The body of a frame with an empty payload: the type byte and the tag.
constexpr std::size_t kShortestBody = ft::kFrameOverhead - ft::kLengthSize;

}  // namespace

FtCipher::FtCipher(CipherKind kind, const SymmetricKey& key) : cipher_(kind, key) {}

Bytes FtCipher::seal(ByteView plaintext) {
    return cipher_.seal(next_nonce(), plaintext);
}

std::optional<Bytes> FtCipher::open(ByteView sealed) {
    // Input too short for a tag is refused before a nonce is spent. A record that fails to open
    // does spend one.
    if (sealed.size() < Aead::kTagSize) {
        return std::nullopt;
    }
    return cipher_.open(next_nonce(), sealed);
}

Bytes FtCipher::seal_frame(std::uint8_t type, ByteView payload) {
    Bytes frame(payload.size() + ft::kFrameOverhead);
    std::ranges::copy(payload, frame.begin() + ft::kPayloadOffset);
    seal_frame_in_place(type, frame);
    return frame;
}

void FtCipher::seal_frame_in_place(std::uint8_t type, MutableByteView frame) {
    const MutableByteView body = frame.subspan(ft::kLengthSize);
    // The length counts what follows it: type, payload and tag. It stays readable, since the
    // receiver needs it before it can open the body. For a payload of 100 bytes it is 101 plus the
    // tag size.
    std::ranges::copy(to_be(static_cast<std::uint32_t>(body.size())), frame.begin());
    body[0] = type;
    cipher_.seal_in_place(next_nonce(), body);
}

std::optional<FtRecord> FtCipher::open_record(MutableByteView body) {
    if (body.size() < Aead::kTagSize) {
        return std::nullopt;
    }
    const auto plain = cipher_.open_in_place(next_nonce(), body);
    // An authentic record may still be empty, and then there is no type byte to read.
    if (!plain || plain->empty()) {
        return std::nullopt;
    }
    return FtRecord{.type = plain->front(), .payload = plain->subspan(1)};
}

Nonce FtCipher::next_nonce() {
    // The first record takes 0. Every seal and open must draw its nonce here, because a nonce used
    // twice under one key breaks the cipher.
    return crypto::counter_nonce(counter_++);
}

namespace ft {

Bytes client_hello(ByteView session_id, const FtSalt& client_salt) {
    return concat({bytes_of(kMagic), session_id, client_salt});
}

std::optional<FtKeys> accept_server_header(ByteView key, ByteView session_id, const FtSalt& client_salt,
                                           ByteView header, CipherKind cipher) {
    // The exact size, 4 bytes of magic, 16 of salt and 32 of proof, keeps the slices below within
    // bounds.
    if (header.size() != kServerHeaderSize || !text_of(header).starts_with(kMagic)) {
        return std::nullopt;
    }
    const ByteView server_salt = header.subspan(kMagic.size(), sizeof(FtSalt));
    const auto proof = [&](ByteView label) {
        return crypto::hmac_parts(key, {label, session_id, client_salt, server_salt});
    };
    // Both directions come from the same key and salts; the label alone gives them different keys,
    // so their counters may both start at 0.
    const auto direction = [&](ByteView label) {
        Sha256Digest derived = crypto::hmac_parts(key, {label, client_salt, server_salt});
        FtCipher keyed(cipher, SymmetricKey{derived});
        wipe(derived);
        return keyed;
    };
    if (!crypto::ct_eq(header.last(sizeof(Sha256Digest)), proof(labels::kFtServer))) {
        return std::nullopt;
    }
    return FtKeys{
        .to_phone = direction(labels::kFtToPhone),
        .client_proof = proof(labels::kFtClient),
        .from_phone = direction(labels::kFtFromPhone),
    };
}

std::optional<std::size_t> frame_len_ok(std::span<const std::uint8_t, kLengthSize> length) {
    const std::size_t size = from_be<std::uint32_t>(length);
    // Both bounds are inclusive: an empty payload passes, and so does one of exactly `kMaxPayload`
    // bytes.
    if (size < kShortestBody || size > kShortestBody + kMaxPayload) {
        return std::nullopt;
    }
    return size;
}

}  // namespace ft
}  // namespace quilm::core
