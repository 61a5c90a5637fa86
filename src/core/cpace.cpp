#include "core/cpace.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "core/aead.h"
#include "core/curve25519.h"
#include "core/labels.h"

namespace quilm::core {
namespace {

constexpr std::string_view kDomain = "CPace255";
constexpr std::string_view kSessionKeyDomain = "CPace255_ISK";
constexpr std::size_t kHashBlockSize = 128;

constexpr ByteView kNoSessionId;
constexpr ByteView kNoAssociatedData;

// An item with its length before it takes this many bytes.
std::size_t lv_size(ByteView item) {
    std::size_t size = item.size() + 1;
    for (std::size_t rest = item.size() >> 7; rest > 0; rest >>= 7) {
        ++size;
    }
    return size;
}

Secret<64> hash_and_wipe(Bytes message) {
    const Secret<64> digest = crypto::sha512(message);
    wipe(message);
    return digest;
}

}  // namespace

namespace pair_code {

Bytes lv_cat(std::initializer_list<ByteView> items) {
    // Sized at once, so that growing leaves no copy of a secret behind.
    std::size_t size = 0;
    for (const ByteView item : items) {
        size += lv_size(item);
    }
    Bytes out;
    out.reserve(size);
    for (const ByteView item : items) {
        std::size_t length = item.size();
        for (; length >= 0x80; length >>= 7) {
            out.push_back(static_cast<std::uint8_t>(length | 0x80));
        }
        out.push_back(static_cast<std::uint8_t>(length));
        append(out, item);
    }
    return out;
}

Secret<32> generator(ByteView password, ByteView channel_id, ByteView session_id) {
    // The padding leaves the password alone in the hash's first block.
    const std::size_t used = lv_size(bytes_of(kDomain)) + lv_size(password) + 1;
    const Bytes padding(kHashBlockSize - std::min(used, kHashBlockSize));
    const auto hash = hash_and_wipe(lv_cat({bytes_of(kDomain), password, padding, channel_id, session_id}));
    return crypto::elligator2(hash.slice<0, 32>());
}

Secret<64> session_key(const SharedSecret& shared, ByteView computer_share, ByteView phone_share) {
    return hash_and_wipe(lv_cat({bytes_of(kSessionKeyDomain), kNoSessionId, shared.view(), computer_share,
                                 kNoAssociatedData, phone_share, kNoAssociatedData}));
}

}  // namespace pair_code

CpaceSession CpaceSession::cpace_start(std::string_view code, CodeChannel channel, Random& random) {
    const auto& channel_id = channel == CodeChannel::Lan ? labels::kCodeChannelLan : labels::kCodeChannelBle;
    const Secret<32> generator = pair_code::generator(bytes_of(code), channel_id, kNoSessionId);
    CpaceSession session;
    random.fill(session.secret_.writable());
    // A generator of low order, which no hash will hit, leaves a share of zero that every phone refuses.
    if (const auto share = crypto::x25519(session.secret_, generator.view())) {
        std::ranges::copy(share->view(), session.share_.begin());
    }
    return session;
}

std::optional<CpaceProof> CpaceSession::cpace_finish(ByteView phone_share) {
    if (std::exchange(finished_, true)) {
        return std::nullopt;
    }
    const auto shared = crypto::x25519(secret_, phone_share);
    wipe(secret_.writable());
    if (!shared) {
        return std::nullopt;
    }
    Secret<2 * kKeySize> derived;
    crypto::hkdf_sha256(pair_code::session_key(*shared, share_, phone_share).view(), labels::kCodeSalt,
                        labels::kCodeInfo, derived.writable());
    seal_key_ = derived.slice<kKeySize, kKeySize>();
    return crypto::hmac_sha256(derived.view().first<kKeySize>(),
                               pair_code::lv_cat({share_, kNoAssociatedData}));
}

std::optional<std::string> CpaceSession::open_qr_payload(ByteView sealed) const {
    if (!seal_key_) {
        return std::nullopt;
    }
    // The key seals this one message only, so a nonce of zeros is safe.
    auto plain = Aead(CipherKind::Aes256Gcm, *seal_key_).open(Nonce{}, sealed, labels::kCodeInvite);
    if (!plain) {
        return std::nullopt;
    }
    std::optional<std::string> invite;
    if (text::is_utf8(text_of(*plain))) {
        invite.emplace(text_of(*plain));
    }
    wipe(*plain);  // it holds the invite's secret, also when it is no text
    return invite;
}

}  // namespace quilm::core
