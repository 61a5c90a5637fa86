#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "base/json.h"
#include "core/aead.h"
#include "core/crypto.h"
#include "core/replay_window.h"

namespace quilm::phone {

// The phone's end of a secure link.
class Session {
public:
    Session(const core::SymmetricKey& from_computer, const core::SymmetricKey& to_computer);

    Json seal_json(const Json& message);
    Json seal_bulk(const Json& message, bool compress);
    // Bodies of any bytes: the text of an "x", or an "xb" body that goes as it is.
    Json seal_text(ByteView text);
    Json seal_bulk_body(ByteView body, bool compressed);
    std::optional<Json> open_json(const Json& envelope);

    Bytes seal_datagram(ByteView payload);
    std::optional<Bytes> open_datagram(ByteView datagram);

private:
    Json envelope(const char* kind, core::Direction direction, std::uint64_t counter, ByteView plain);

    core::Aead receive_;
    core::Aead send_;
    std::uint64_t json_sent_ = 0;
    std::uint64_t bulk_sent_ = 0;
    std::uint32_t datagrams_sent_ = 0;
    std::uint64_t last_json_ = 0;
    core::ReplayWindow datagrams_seen_;
};

struct HelloAnswer {
    Json message;
    Session session;
};

// Nothing for a hello that is malformed, or whose key id is that of another pairing.
std::optional<HelloAnswer> answer_hello(const Json& hello, const core::P256Secret& own,
                                        ByteView computer_public, core::Random& random);

}  // namespace quilm::phone
