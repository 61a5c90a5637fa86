#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "core/aead.h"
#include "core/replay_window.h"
#include "core/secret.h"

namespace quilm::core {

// The body of an "xb" message.
struct BulkBody {
    Bytes bytes;
    bool compressed = false;
};

// The computer's end of a link after the handshake: seals what goes out and opens, once, what comes in.
class SecureLink {
public:
    SecureLink(const SymmetricKey& send_key, const SymmetricKey& receive_key);

    // Gives the "x" message that carries `message`.
    Json seal_json(const Json& message);
    std::optional<Json> open_json(const Json& envelope);
    // Why `open_json` last refused an envelope.
    const std::string& last_error() const { return last_error_; }

    std::optional<BulkBody> open_bulk(const Json& envelope);

    Bytes seal_datagram(ByteView payload);
    std::optional<Bytes> open_datagram(ByteView datagram);

private:
    std::nullopt_t refuse(std::string reason);

    Aead send_;
    Aead receive_;
    std::string last_error_;
    std::uint64_t json_sent_ = 0;
    std::uint64_t datagrams_sent_ = 0;
    std::int64_t last_json_ = -1;
    std::int64_t last_bulk_ = -1;
    ReplayWindow datagrams_seen_;
};

}  // namespace quilm::core
