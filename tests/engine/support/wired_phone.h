#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/support/engine_rig.h"
#include "phone/phone.h"

namespace quilm::test {

// The simulated phone, and the two transports between it and a rig's engine. Each call returns once both
// sides have said all they have to say. A link only comes up when the test brings it up. A connection that
// the search for the paired phone has reached is on trial until the engine says it has proved itself.
class WiredPhone final : private EngineRig::Peer {
public:
    static constexpr std::uint16_t kPort = 47821;
    static constexpr std::uint16_t kCallbackPort = 47823;

    // The phone is at 192.168.1.`host`, and has keys of its own for each host.
    explicit WiredPhone(EngineRig& rig, std::uint8_t host = 20);
    WiredPhone(const WiredPhone&) = delete;
    WiredPhone& operator=(const WiredPhone&) = delete;
    ~WiredPhone();

    void link_up(std::string method = "last", bool hotspot = false);
    void link_up_over_bluetooth(std::size_t value_size = 182);
    void drop_link() { order({{"do", "drop_link"}}); }
    // Connected, on trial or not.
    bool linked() const { return transport_.has_value(); }
    bool on_trial() const { return linked() && on_trial_; }
    // The number of the LAN connection, the last one if none is up.
    std::uint64_t connection() const { return connection_; }

    // Hands the engine this phone's invite.
    void show_invite();

    // tests/phone/README.md lists the orders.
    void order(const Json& order);
    void send(const Json& message) { order({{"do", "send"}, {"message", message}}); }
    void send_plain(const Json& message) { order({{"do", "send_plain"}, {"message", message}}); }

    // The phone takes these kinds in but no longer acts on them; "*" is every kind.
    void ignore(const std::vector<std::string>& kinds) { order({{"do", "ignore"}, {"kinds", kinds}}); }

    std::vector<Json> received(std::string_view kind) { return heart_.link().received(kind); }
    void forget_received() { heart_.link().forget_received(); }
    std::vector<Json> reports(std::string_view event) const;

    core::LanPeer place() const { return {address_.to_string(), kPort}; }

    // After driving the heart directly, `flush` delivers what it has put out.
    phone::Phone& heart() { return heart_; }
    void flush();

private:
    enum class Transport { Ble, Lan };

    void carry_out(const engine::Effect& effect) override;
    void tick() override;
    void on_engine_gone() override { cut(); }

    void carry_out_on_lan(const engine::Effect& effect);
    void carry_out_on_bluetooth(const engine::Effect& effect);
    void post_outputs();
    void post_closed(std::string lan_reason);
    void cut();

    EngineRig& rig_;
    Ipv4 address_;
    SeededRandom random_;
    phone::Phone heart_;
    std::optional<Transport> transport_;
    std::uint64_t connection_ = 0;
    bool on_trial_ = false;
    std::vector<Json> reports_;
};

}  // namespace quilm::test
