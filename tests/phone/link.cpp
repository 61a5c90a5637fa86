/*
 * Carries JSON messages between the bus and the computer, over LAN or in fragments over Bluetooth.
 * Incoming text is parsed, joined from its fragments and, if sealed, opened with the session, then
 * recorded and handed to the matching table of handlers. Outgoing messages are sealed and queued
 * in the bus's outputs. A session lasts until the link closes or restarts; without one, sealed
 * sends are dropped silently.
 */
#include "phone/link.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/wire.h"

namespace quilm::phone {

Link::Link(Bus& bus) : bus_(bus) {
    bus.orders.on("drop_link", [this](const Json&) { hang_up(); });
    bus.orders.on("restart", [this](const Json&) { restart(); });
    // Each order replaces the list, and "*" in it stands for every kind.
    bus.orders.on("ignore", [this](const Json& order) { ignored_kinds_ = json::texts(order, "kinds"); });
    bus.orders.on("send", [this](const Json& order) { send(json::member(order, "message")); });
    bus.orders.on("send_plain", [this](const Json& order) { send_plain(json::member(order, "message")); });
}

void Link::open_lan() {
    open(std::nullopt);
}

void Link::open_bluetooth(std::size_t value_size) {
    open(value_size);
}

void Link::open(std::optional<std::size_t> value_size) {
    // A link that is still up is reported as down before the new one is reported as up.
    closed();
    up_ = true;
    value_size_ = value_size;
    bus_.report("link_up", {{"over", value_size ? "bluetooth" : "lan"}});
}

void Link::closed() {
    // Makes a second call harmless: when the transport reports its end after `hang_up`, there is
    // no second "link_down".
    if (!std::exchange(up_, false)) {
        return;
    }
    value_size_.reset();
    session_.reset();
    fragments_ = {};
    bus_.link_down();
    bus_.report("link_down");
}

void Link::hang_up() {
    if (up_) {
        bus_.outputs.emplace_back(output::HangUp{});
        closed();
    }
}

// The link itself stays up. The notice goes out plain because the session is already gone.
void Link::restart() {
    session_.reset();
    fragments_ = {};
    send_plain({{"t", "restart"}});
}

void Link::receive(std::string_view text) {
    const auto piece = up_ ? json::parse(text) : std::nullopt;
    const auto message = piece ? fragments_.push(*piece) : std::nullopt;
    if (!message) {
        return;
    }
    // The outer kind picks the table: an unsealed message reaches just the plain handlers, even
    // during a session.
    if (json::text(*message, "t") != "x") {
        deliver(bus_.plain_messages, *message);
    } else if (const auto inner = session_ ? session_->open_json(*message) : std::nullopt) {
        deliver(bus_.messages, *inner);
    } else {
        bus_.report("unopened");
    }
}

void Link::deliver(const Table& handlers, const Json& message) {
    const std::string kind = json::text(message, "t");
    // Recorded and reported before the check, so ignored messages still show up; ignoring one
    // merely keeps its handler from running.
    received_.push_back(message);
    bus_.report("received", {{"message", message}});
    if (std::ranges::none_of(ignored_kinds_,
                             [&](const std::string& ignored) { return ignored == kind || ignored == "*"; })) {
        handlers.run(kind, message);
    }
}

void Link::receive_datagram(ByteView sealed) {
    if (const auto payload = session_ ? session_->open_datagram(sealed) : std::nullopt) {
        bus_.datagram(*payload);
    }
}

void Link::begin_session(Session session) {
    session_ = std::move(session);
    bus_.report("secure");
}

void Link::send(const Json& message) {
    if (session_) {
        send_plain(session_->seal_json(message));
    }
}

void Link::send_bulk(const Json& message, bool compress) {
    if (session_) {
        send_plain(session_->seal_bulk(message, compress));
    }
}

void Link::send_sealed_text(ByteView text) {
    if (session_) {
        send_plain(session_->seal_text(text));
    }
}

void Link::send_bulk_body(ByteView body, bool compressed) {
    if (session_) {
        send_plain(session_->seal_bulk_body(body, compressed));
    }
}

void Link::send_plain(const Json& message) {
    // Set just while a Bluetooth link is up, since `closed` resets it, so this branch needs no
    // test of `up_`.
    if (value_size_) {
        for (std::string& value : core::wire::fragment_message(message, *value_size_, bus_.random)) {
            bus_.outputs.emplace_back(output::Text{std::move(value)});
        }
    } else if (up_) {
        bus_.outputs.emplace_back(output::Text{json::dump(message)});
    }
}

void Link::send_datagram(ByteView payload) {
    if (auto sealed = on_bluetooth() ? seal_datagram(payload) : std::nullopt) {
        bus_.outputs.emplace_back(output::Audio{std::move(*sealed)});
    }
}

std::optional<Bytes> Link::seal_datagram(ByteView payload) {
    return session_ ? std::optional(session_->seal_datagram(payload)) : std::nullopt;
}

// Finds sealed messages by their inner kind, as they are recorded after opening. The record
// outlasts the link, so messages from earlier connections are included.
std::vector<Json> Link::received(std::string_view kind) const {
    std::vector<Json> found;
    std::ranges::copy_if(received_, std::back_inserter(found),
                         [kind](const Json& message) { return json::find_text(message, "t") == kind; });
    return found;
}

}  // namespace quilm::phone
