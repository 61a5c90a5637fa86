/*
 * Joins a phone's calls to the engine through a Wi-Fi session, with no sockets in between. Engine
 * effects start, feed and stop the session; what the session sends goes to the phone's path, and
 * its events are posted back to the engine. The session exists only between a start and a stop,
 * and datagrams for it are dropped outside that time.
 */
#include "calls/support/wired_calls.h"

#include "core/wifi.h"

namespace quilm::test {

WiredCalls::WiredCalls(EngineRig& rig, WiredPhone& phone)
    : rig_(rig), calls_(phone.heart().add<phone::Calls>(phone.heart().place())) {
    calls_.path().send_udp.add([this](ByteView datagram) {
        if (!blocked_) {
            // Marks the datagram as the phone's own while the session handles it, so that one a
            // test injects through `send_as_phone` is never recorded as the last handed on. This
            // relies on the session reporting its data before the call returns.
            from_phone_ = true;
            send_as_phone(datagram);
            from_phone_ = false;
        }
    });
    rig_.attach(*this);
}

WiredCalls::~WiredCalls() {
    rig_.detach(*this);
}

void WiredCalls::carry_out(const engine::Effect& effect) {
    if (const auto* offer = EngineRig::find<engine::WifiStart>(effect)) {
        started_ = rig_.now();
        session_.emplace(
            *offer,
            [this](ByteView datagram, net::Endpoint to) {
                // The address the session last sent to becomes the sender of whatever the phone
                // says next.
                phone_endpoint_ = to;
                send_to_phone(datagram);
            },
            [this](engine::WifiEvent event) {
                if (const auto* data = std::get_if<engine::WifiData>(&event);
                    data != nullptr && from_phone_) {
                    // The copy must be taken before the event is moved into the engine's input.
                    last_handed_on_ = data->datagram;
                }
                rig_.post(engine::input::Wifi{std::move(event)});
            },
            [](std::optional<net::Endpoint>) {});
        // Ticks at session time 0, so the first hellos need not wait for the clock to move.
        tick();
    } else if (const auto* send = EngineRig::find<engine::WifiSend>(effect)) {
        send_to_phone(core::wifi::data_datagram(send->datagram));
    } else if (const auto* opened = EngineRig::find<engine::WifiOpened>(effect)) {
        if (session_) {
            session_->on_opened(*opened);
        }
    } else if (EngineRig::find<engine::WifiStop>(effect)) {
        session_.reset();
    }
}

void WiredCalls::tick() {
    if (session_) {
        // The session counts its time from its own start, not from the start of the rig's clock.
        session_->tick(rig_.now() - started_);
    }
}

void WiredCalls::send_as_phone(ByteView datagram) {
    if (session_) {
        session_->on_datagram(datagram, phone_endpoint_, rig_.now() - started_);
    }
}

void WiredCalls::send_to_phone(ByteView datagram) {
    if (!blocked_) {
        calls_.path().receive_udp(datagram);
    }
}

}  // namespace quilm::test
