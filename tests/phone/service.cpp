/*
 * Answers the computer's "device" message with the phone's description, its networks if it has
 * addresses, and whether it serves. Pings are answered too, and orders can change the description
 * or the serving state at run time.
 */
#include "phone/service.h"

#include "core/subnet.h"

namespace quilm::phone {
namespace {

Json network_report(const Place& place) {
    constexpr unsigned kPrefix = 24;
    Json report{{"t", "lan_net"}, {"port", place.port}, {"wifi", 1}, {"hs", int{place.hotspot}}};
    for (const Ipv4 address : place.addresses) {
        report["ips"].push_back(address.to_string());
        report["nets"].push_back({{"sub", *core::lan::cidr(address, kPrefix)}, {"hs", int{place.hotspot}}});
    }
    return report;
}

}  // namespace

Service::Service(Bus& bus, Link& link, const Place& place) : bus_(bus), link_(link), place_(place) {
    bus.device.update({
        {"t", "device"},
        {"name", "Robin's phone"},
        {"model", "Simulated phone"},
        {"battery", 82},
        {"cc", "1"},
        {"sims", Json::array({{{"slot", 0}, {"name", "Home"}, {"sig", 4}}})},
    });
    bus.messages.on("device", [this](const Json&) { introduce(); });
    bus.messages.on("ping", [this](const Json& ping) {
        link_.send({{"t", "pong"}, {"ts", json::member(ping, "ts")}});
    });

    bus.orders.on("device", [this](const Json& order) {
        // A merge patch: members in "set" replace those of the same name, and a null removes one.
        bus_.device.merge_patch(order.value("set", Json::object()));
        link_.send(bus_.device);
    });
    bus.orders.on("serve", [this](const Json& order) {
        // Without a boolean "ok" this becomes nothing, and send_service() stays silent.
        serves_ = json::find_bool(order, "ok");
        send_service();
    });
}

void Service::introduce() {
    link_.send(bus_.device);
    if (!place_.addresses.empty()) {
        link_.send(network_report(place_));
    }
    send_service();
}

void Service::send_service() {
    if (!serves_ || !link_.secure()) {
        return;
    }
    link_.send({{"t", "service"}, {"ok", *serves_}});
    if (*serves_) {
        // Comes after the message, so that what listeners now send, such as unconfirmed texts,
        // follows it.
        bus_.serving();
        bus_.report("serving");
    }
}

}  // namespace quilm::phone
