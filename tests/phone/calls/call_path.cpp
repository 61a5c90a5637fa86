/*
 * Carries a call's sealed datagrams over Wi-Fi or Bluetooth and spoils some of them on order. An
 * offer tells the computer the addresses, port and a random key; a hello with that key turns Wi-Fi
 * on. What is sent waits in a queue ordered by arrival time, emptied after a send and on each
 * tick.
 */
#include "phone/calls/call_path.h"

#include <algorithm>
#include <utility>

#include "core/crypto.h"

namespace quilm::phone {
namespace {

constexpr std::string_view kHello = "QuW1\x01";
constexpr std::string_view kHelloAnswer = "QuW1\x02";
constexpr std::string_view kData = "QuW1\x03";

// An interval of zero, the default, means that the mishap does not happen.
bool is_multiple(std::int64_t count, std::int64_t every) {
    return every > 0 && count % every == 0;
}

}  // namespace

CallPath::CallPath(Bus& bus, Link& link, const Place& place) : bus_(bus), link_(link), place_(place) {
    bus.device["wvp"] = 1;
    bus.messages.on("wv_probe", [this](const Json&) { offer(true); });
    bus.orders.on("mishaps", [this](const Json& order) {
        mishaps_ = {json::integer(order, "lose_every"), json::integer(order, "swap_every"),
                    json::integer(order, "delay")};
        sent_ = 0;
    });
    bus.tick.add([this] { send_due(); });
    bus.link_down.add([this] { close(); });
}

void CallPath::offer(bool probe) {
    Json offer{{"t", "wv_where"}, {"probe", int{probe}}};
    if (place_.addresses.empty()) {
        offer["none"] = 1;
    } else {
        // The computer has to repeat this key in its hello, so a hello made for an earlier key no
        // longer matches.
        key_ = bus_.random.array<8>();
        offer.update({{"port", port_}, {"key", core::crypto::b64_encode_standard(*key_)}});
    }
    for (const Ipv4 address : place_.addresses) {
        offer["ip"].push_back(address.to_string());
        offer["hot"].push_back(place_.hotspot);
    }
    greeted_ = false;
    link_.send(offer);
}

void CallPath::receive_udp(ByteView datagram) {
    if (!key_) {
        return;
    }
    if (text_of(datagram).starts_with(text_of(concat({bytes_of(kHello), *key_})))) {
        send_udp(concat({bytes_of(kHelloAnswer), *key_}));
        // A repeated hello is answered again but reported once per offer.
        if (!std::exchange(greeted_, true)) {
            bus_.report("wifi_greeted");
        }
    } else if (text_of(datagram).starts_with(kData)) {
        link_.receive_datagram(datagram.subspan(kData.size()));
    }
}

void CallPath::send(ByteView payload) {
    auto sealed = link_.seal_datagram(payload);
    // The count moves on for each sealed datagram, lost ones included: with lose_every 3, numbers
    // 3 and 6 are dropped.
    if (!sealed || is_multiple(++sent_, mishaps_.lose_every)) {
        return;
    }
    // With swap_every 4, number 4 is held back here and follows number 5. One datagram is held at
    // a time.
    if (!overtaken_ && is_multiple(sent_, mishaps_.swap_every)) {
        overtaken_ = std::move(sealed);
        return;
    }
    on_the_way_.emplace(bus_.now + mishaps_.delay, std::move(*sealed));
    if (overtaken_) {
        // Equal times keep their order of insertion in a multimap, so the held datagram lands
        // right behind the one that overtook it.
        on_the_way_.emplace(bus_.now + mishaps_.delay, *std::exchange(overtaken_, std::nullopt));
    }
    send_due();
}

void CallPath::send_due() {
    while (!on_the_way_.empty() && on_the_way_.begin()->first <= bus_.now) {
        Bytes sealed = std::move(on_the_way_.extract(on_the_way_.begin()).mapped());
        // The way is chosen on arrival, not when sent; a datagram that finds neither way open is
        // dropped.
        if (greeted_) {
            send_udp(concat({bytes_of(kData), sealed}));
        } else if (link_.on_bluetooth()) {
            bus_.outputs.emplace_back(output::Audio{std::move(sealed)});
        }
    }
}

void CallPath::close() {
    key_.reset();
    greeted_ = false;
    overtaken_.reset();
    on_the_way_.clear();
}

}  // namespace quilm::phone
