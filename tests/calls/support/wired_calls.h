#pragma once

#include <optional>

#include "app/wifi_session.h"
#include "engine/support/engine_rig.h"
#include "engine/support/wired_phone.h"
#include "phone/calls/calls.h"

namespace quilm::test {

// Gives a wired phone its calls, and runs the real Wi-Fi session between it and the engine on the fake clock.
// Make it before the link comes up.
class WiredCalls final : private EngineRig::Peer {
public:
    WiredCalls(EngineRig& rig, WiredPhone& phone);
    WiredCalls(const WiredCalls&) = delete;
    WiredCalls& operator=(const WiredCalls&) = delete;
    ~WiredCalls();

    std::string id() const { return calls_.id(); }
    audio::SampleView heard() const { return calls_.voice().heard(); }

    // While the air is blocked, nothing passes on the Wi-Fi path.
    void block_wifi(bool blocked) { blocked_ = blocked; }

    // Hands the Wi-Fi path a datagram from the phone's address, as anyone on the network can.
    void send_as_phone(ByteView datagram);
    // The sealed datagram of the phone's that the path last handed to the engine; empty before the first.
    const Bytes& last_handed_on() const { return last_handed_on_; }

private:
    void carry_out(const engine::Effect& effect) override;
    void tick() override;
    void on_engine_gone() override { session_.reset(); }

    void send_to_phone(ByteView datagram);

    EngineRig& rig_;
    phone::Calls& calls_;
    std::optional<app::WifiSession> session_;
    Millis started_ = 0;
    net::Endpoint phone_endpoint_;
    bool blocked_ = false;
    bool from_phone_ = false;
    Bytes last_handed_on_;
};

}  // namespace quilm::test
