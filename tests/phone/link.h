#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/frag_buffer.h"
#include "phone/bus.h"
#include "phone/session.h"

namespace quilm::phone {

// The phone's one link to a computer. What is sent while the link cannot carry it is lost, as on a real one.
class Link {
public:
    explicit Link(Bus& bus);

    void open_lan();
    void open_bluetooth(std::size_t value_size);
    // The other side, or the way to it, has gone.
    void closed();
    void hang_up();

    void receive(std::string_view text);
    // From the audio characteristic or the Wi-Fi path.
    void receive_datagram(ByteView sealed);

    void begin_session(Session session);

    bool up() const { return up_; }
    bool on_bluetooth() const { return value_size_.has_value(); }
    bool secure() const { return session_.has_value(); }

    void send(const Json& message);
    void send_bulk(const Json& message, bool compress);
    // Bodies of any bytes, as `Session` seals them.
    void send_sealed_text(ByteView text);
    void send_bulk_body(ByteView body, bool compressed);
    void send_plain(const Json& message);
    // Only Bluetooth carries datagrams itself; for the Wi-Fi path, seal them and send them there.
    void send_datagram(ByteView payload);
    std::optional<Bytes> seal_datagram(ByteView payload);

    // Every message of a kind that has come, sealed or not, oldest first.
    std::vector<Json> received(std::string_view kind) const;
    const std::vector<Json>& received() const { return received_; }
    void forget_received() { received_.clear(); }

private:
    void open(std::optional<std::size_t> value_size);
    void deliver(const Table& handlers, const Json& message);
    void restart();

    Bus& bus_;
    bool up_ = false;
    std::optional<std::size_t> value_size_;
    core::FragBuffer fragments_;
    std::optional<Session> session_;
    std::vector<std::string> ignored_kinds_;
    std::vector<Json> received_;
};

}  // namespace quilm::phone
