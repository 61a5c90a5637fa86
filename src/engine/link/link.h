#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/time.h"

namespace quilm::core {
class SecureLink;
}

namespace quilm::engine {

class Routes;
class Turn;

enum class Phase { Unpaired, Searching, Connected, Secure };

// "Unpaired", "Searching", "Connected" or "Secure".
std::string_view phase_name(Phase phase);

enum class Transport { Ble, Lan };

// The one link to the phone: whether it is up, what carries it, and the way out for all we send.
class Link {
public:
    explicit Link(Turn& turn);
    ~Link();

    Phase phase() const { return phase_; }
    bool up() const { return transport_.has_value(); }
    bool on_lan() const { return transport_ == Transport::Lan; }
    bool secure() const { return session_ != nullptr; }

    // The largest value that Bluetooth carries in one write.
    std::size_t value_size() const { return value_size_; }

    // Whether the LAN connection runs through the phone's own hotspot.
    bool hotspot() const;

    // Bytes of messages received since the link became secure.
    std::uint64_t received_bytes() const { return received_bytes_; }

    // Seals and sends a message. It is lost when the link is not secure.
    void send(const Json& message);
    void send_plain(const Json& message);

    void send_datagram(ByteView payload);

    // Also counts the datagram as a sign of life. Nothing when the link is not secure.
    std::optional<Bytes> open_datagram(ByteView sealed);

    // While this is on, every datagram goes out on the Wi-Fi path as well.
    void set_wifi_carries(bool carries) { wifi_carries_ = carries; }
    bool wifi_carries() const { return wifi_carries_; }

    // Asks the transport to drop the link. It stays up here until the transport reports its end.
    void close_link();

private:
    Turn& turn_;
    Phase phase_ = Phase::Unpaired;
    std::optional<Transport> transport_;
    std::unique_ptr<core::SecureLink> session_;
    std::size_t value_size_ = 182;
    std::uint64_t received_bytes_ = 0;
    bool wifi_carries_ = false;
};

}  // namespace quilm::engine
