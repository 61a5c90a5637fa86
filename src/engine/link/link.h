#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/time.h"
#include "core/frag_buffer.h"
#include "core/lan_peer.h"
#include "core/secure_link.h"
#include "core/wire.h"

namespace quilm::engine {

class Turn;

enum class Phase { Unpaired, Searching, Connected, Secure };

// "Unpaired", "Searching", "Connected" or "Secure".
std::string_view phase_name(Phase phase);

enum class Transport { Ble, Lan };

// How a LAN connection came about.
struct LanRoute {
    std::string via;                    // the method that found the phone
    std::optional<core::LanPeer> peer;  // where, if that is a place to dial again
    std::uint16_t callback_port = 0;
    bool hotspot = false;
    std::uint64_t connection = 0;  // the transport's number for it, which its frames and its end carry
};

// The one link to the phone: whether it is up, what carries it, and the way in and out for all that is said.
class Link {
public:
    explicit Link(Turn& turn);

    Phase phase() const { return phase_; }
    bool up() const { return transport_.has_value(); }
    bool on_lan() const { return transport_ == Transport::Lan; }
    bool on_ble() const { return transport_ == Transport::Ble; }
    bool secure() const { return session_.has_value(); }

    // The largest value that Bluetooth carries in one write.
    std::size_t value_size() const { return value_size_; }

    // Empty unless the link is a LAN connection.
    const LanRoute& lan_route() const { return lan_route_; }
    bool hotspot() const { return lan_route_.hotspot; }

    Millis connected_since() const { return connected_since_; }
    // When the phone last said something that keeps the link: a message, or on Bluetooth a datagram.
    Millis last_received() const { return last_received_; }

    // Bytes of messages received since the link became secure.
    std::uint64_t received_bytes() const { return received_bytes_; }

    // Seals and sends a message. It is lost when the link is not secure.
    void send(const Json& message);
    void send_plain(const Json& message);
    void send_datagram(ByteView payload);

    // While this is on, every datagram goes out on the Wi-Fi path as well.
    void set_wifi_carries(bool carries) { wifi_carries_ = carries; }
    bool wifi_carries() const { return wifi_carries_; }

    // Gives the message that these bytes complete, if they do.
    core::FragBuffer::Outcome receive(ByteView bytes);

    // What an "x" or an "xb" envelope holds. Nothing when the link is not secure.
    std::optional<Json> open(const Json& envelope);
    std::optional<Json> open_bulk(const Json& envelope);

    // A datagram that opens is a sign of life, as `last_received` counts them; one that does not is nobody's.
    std::optional<Bytes> open_datagram(ByteView sealed);

    // Asks the transport to drop the link. It stays up here until the transport reports its end.
    void close_link();

    // The steps of the link's life, which only the components in this folder take.
    void came_up_on_ble(std::size_t value_size);
    void came_up_on_lan(LanRoute route);
    void became_secure(core::SecureLink session);
    void start_over(bool new_deadline = true);  // still up, but the session is gone
    void went_down();
    void set_searching(bool searching) { phase_ = searching ? Phase::Searching : Phase::Unpaired; }

private:
    static constexpr std::size_t kValueSizeUntilTold = 182;

    void note_dropped(core::wire::Unread why);

    Turn& turn_;
    Phase phase_ = Phase::Unpaired;
    std::optional<Transport> transport_;
    std::size_t value_size_ = kValueSizeUntilTold;
    LanRoute lan_route_;
    std::optional<core::SecureLink> session_;
    core::FragBuffer fragments_;
    Millis connected_since_ = 0;
    Millis last_received_ = 0;
    std::uint64_t received_bytes_ = 0;
    bool wifi_carries_ = false;
};

}  // namespace quilm::engine
