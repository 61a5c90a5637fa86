/*
 * Holds the state of the link to the phone, and turns what is to be said into effects for the
 * transport that carries it. A link comes up by came_up_on_ble() or came_up_on_lan(), gains its
 * session in became_secure(), and loses it in start_over() or went_down(). Without a session,
 * send(), open() and the datagram methods do nothing, while receive() and send_plain() work for
 * what is said unsealed.
 */
#include "engine/link/link.h"

#include <array>
#include <utility>

#include "base/json.h"
#include "core/wire.h"
#include "engine/turn.h"

namespace quilm::engine {

std::string_view phase_name(Phase phase) {
    // The names stand in the order of the Phase values, which index them, so the two have to
    // change together.
    constexpr std::array kNames{"Unpaired", "Searching", "Connected", "Secure"};
    return kNames[static_cast<std::size_t>(phase)];
}

Link::Link(Turn& turn) : turn_(turn) {}

void Link::send(const Json& message) {
    if (session_) {
        send_plain(session_->seal_json(message));
    }
}

void Link::send_plain(const Json& message) {
    if (on_lan()) {
        turn_.push_effect(effect::Lan{core::lan_command::Send{json::dump(message)}});
        return;
    }
    for (const std::string& value : core::wire::fragment_message(message, value_size_, turn_.random())) {
        turn_.push_effect(effect::BleWrite{to_bytes(value)});
    }
}

void Link::send_datagram(ByteView payload) {
    if (!session_) {
        return;
    }
    // Sealed once: the phone's replay window then drops whichever copy comes second.
    Bytes sealed = session_->seal_datagram(payload);
    // This has to copy the buffer, because the Bluetooth branch below may still move it away.
    if (wifi_carries_) {
        turn_.push_effect(effect::Wifi{WifiSend{sealed}});
    }
    if (on_ble()) {
        turn_.push_effect(effect::BleAudio{std::move(sealed)});
    }
}

core::FragBuffer::Outcome Link::receive(ByteView bytes) {
    // Time and bytes are counted before parsing, so even a message that is then dropped as
    // unreadable puts off the keepalive's ping.
    last_received_ = turn_.now();
    received_bytes_ += bytes.size();
    auto value = core::wire::read_message(text_of(bytes));
    if (!value) {
        note_dropped(value.error());
        return {};
    }
    // Before there is a session the sender has proved nothing, so its fragments go through the
    // limited push.
    if (secure()) {
        return {.message = fragments_.push(std::move(*value))};
    }
    return fragments_.push_limited(std::move(*value));
}

std::optional<Json> Link::open(const Json& envelope) {
    if (!session_) {
        return std::nullopt;
    }
    std::optional<Json> message = session_->open_json(envelope);
    if (!message) {
        turn_.note("link: a message was dropped ({})", session_->last_error());
    }
    return message;
}

std::optional<Json> Link::open_bulk(const Json& envelope) {
    auto body = session_ ? session_->open_bulk(envelope) : std::nullopt;
    if (!body) {
        return std::nullopt;
    }
    auto message = core::wire::read_bulk(body->bytes, body->compressed);
    if (!message) {
        note_dropped(message.error());
        return std::nullopt;
    }
    return std::move(*message);
}

// A malformed message goes in silence; one past a bound may be a true one that the bound should let by.
void Link::note_dropped(core::wire::Unread why) {
    if (why != core::wire::Unread::Malformed) {
        turn_.note("link: a message was dropped ({})", core::wire::unread_text(why));
    }
}

std::optional<Bytes> Link::open_datagram(ByteView sealed) {
    auto payload = session_ ? session_->open_datagram(sealed) : std::nullopt;
    // A LAN connection's reader gives up when the connection itself carries nothing, however many datagrams
    // come by the Wi-Fi path: there they must not spare the keepalive its ping.
    if (payload && !on_lan()) {
        last_received_ = turn_.now();
    }
    return payload;
}

void Link::close_link() {
    if (on_lan()) {
        turn_.push_effect(effect::Lan{core::lan_command::Close{}});
    } else {
        turn_.push_effect(effect::Ble{BleDisconnect{}});
    }
}

void Link::came_up_on_ble(std::size_t value_size) {
    transport_ = Transport::Ble;
    value_size_ = value_size;
    start_over();
}

void Link::came_up_on_lan(LanRoute route) {
    transport_ = Transport::Lan;
    lan_route_ = std::move(route);
    start_over();
}

void Link::became_secure(core::SecureLink session) {
    phase_ = Phase::Secure;
    session_.emplace(std::move(session));
    last_received_ = turn_.now();
    received_bytes_ = 0;
    if (on_lan()) {
        turn_.push_effect(effect::Lan{core::lan_command::SetSecure{true}});
    }
}

// Half-collected fragments go with the session, so they cannot be joined to messages of the next
// one. With new_deadline false, connected_since_ keeps its value, and time measured from it runs
// on.
void Link::start_over(bool new_deadline) {
    phase_ = Phase::Connected;
    if (new_deadline) {
        connected_since_ = turn_.now();
    }
    session_.reset();
    fragments_ = {};
}

// This leaves phase_ alone: after a secure link ends, phase() gives Secure until set_searching()
// is called, although secure() is already false.
void Link::went_down() {
    transport_.reset();
    lan_route_ = {};
    session_.reset();
    fragments_ = {};
}

}  // namespace quilm::engine
