#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "core/crypto.h"
#include "core/random.h"
#include "core/secret.h"

namespace quilm::core {

using CpaceShare = ByteArray<32>;
using CpaceProof = Sha256Digest;

enum class CodeChannel { Lan, Bluetooth };

// The computer's side of one CPace exchange (X25519, SHA-512), keyed by a pair code.
class CpaceSession {
public:
    static CpaceSession cpace_start(std::string_view code, CodeChannel channel, Random& random);

    const CpaceShare& share() const { return share_; }

    // Gives the proof for the phone. A session takes one share only, so that it is one guess at the code.
    std::optional<CpaceProof> cpace_finish(ByteView phone_share);

    // The invite text, which only a phone that knows the code can have sealed.
    std::optional<std::string> open_qr_payload(ByteView sealed) const;

private:
    CpaceSession() = default;

    Secret<32> secret_;
    CpaceShare share_{};
    std::optional<SymmetricKey> seal_key_;
    bool finished_ = false;
};

namespace pair_code {

// The items one after another, each behind its length in LEB128.
Bytes lv_cat(std::initializer_list<ByteView> items);

Secret<32> generator(ByteView password, ByteView channel_id, ByteView session_id);

// The intermediate session key of CPace, with the computer as the initiator.
Secret<64> session_key(const SharedSecret& shared, ByteView computer_share, ByteView phone_share);

}  // namespace pair_code
}  // namespace quilm::core
