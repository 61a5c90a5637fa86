/*
 * Fills the call list from "load" and "log_call" orders, announcing it once after either, and
 * sends each "calls_seen" message back with a running number in "sq".
 */
#include "phone/call_log.h"

#include <utility>

namespace quilm::phone {

CallLog::CallLog(Bus& bus, Link& link) : bus_(bus), list_(bus, link, "calls") {
    bus.device["cs"] = 1;
    bus.messages.on("calls_seen", [this, &link](Json mark) {
        mark["sq"] = ++marks_;
        link.send(mark);
    });
    bus.orders.on("load", [this](const Json& order) {
        if (order.contains("calls")) {
            list_.rows.clear();
            for (const Json& call : json::array(order, "calls")) {
                add(call);
            }
            list_.announce();
        }
    });
    bus.orders.on("log_call", [this](Json call) {
        call.erase("do");
        add(std::move(call));
        list_.announce();
    });
}

void CallLog::add(Json call) {
    // Emplace leaves a present member alone, so these are defaults: the third row gets "3" if it
    // came without an id.
    call.emplace("id", std::to_string(list_.rows.size() + 1));
    call.emplace("ts", bus_.now);
    call.emplace("dur", 0);
    list_.rows.push_back(std::move(call));
}

}  // namespace quilm::phone
