#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"
#include "core/aead.h"
#include "core/crypto.h"
#include "core/secret.h"

namespace quilm::core {

using FtSalt = ByteArray<16>;

// An opened record. The payload points into the buffer that was opened.
struct FtRecord {
    std::uint8_t type = 0;
    ByteView payload;
};

// One direction of a file channel. After a record that does not open, the channel cannot recover.
class FtCipher {
public:
    FtCipher(CipherKind kind, const SymmetricKey& key);

    Bytes seal(ByteView plaintext);
    std::optional<Bytes> open(ByteView sealed);

    Bytes seal_frame(std::uint8_t type, ByteView payload);
    // `frame` is `ft::kFrameOverhead` bytes longer than the payload, which stands at `ft::kPayloadOffset`.
    void seal_frame_in_place(std::uint8_t type, MutableByteView frame);
    // Opens, in place, the bytes that follow a frame's length.
    std::optional<FtRecord> open_record(MutableByteView body);

private:
    Nonce next_nonce();

    Aead cipher_;
    std::uint64_t counter_ = 0;
};

struct FtKeys {
    FtCipher to_phone;
    Sha256Digest client_proof;
    FtCipher from_phone;
};

namespace ft {

constexpr std::size_t kServerHeaderSize = 52;
constexpr std::size_t kLengthSize = 4;
constexpr std::size_t kPayloadOffset = kLengthSize + 1;
constexpr std::size_t kFrameOverhead = kPayloadOffset + Aead::kTagSize;
constexpr std::size_t kMaxPayload = 513 * kKiB;

Bytes client_hello(ByteView session_id, const FtSalt& client_salt);

// Nothing unless the header proves that the server holds the transfer's key.
std::optional<FtKeys> accept_server_header(ByteView key, ByteView session_id, const FtSalt& client_salt,
                                           ByteView header, CipherKind cipher);

// How many bytes follow a frame's length; nothing when no frame can be that long or short.
std::optional<std::size_t> frame_len_ok(std::span<const std::uint8_t, kLengthSize> length);

}  // namespace ft
}  // namespace quilm::core
