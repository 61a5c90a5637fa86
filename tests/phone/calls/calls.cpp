/*
 * Takes a call from ringing or dialling to its entry in the call history. Orders play the person
 * at the phone, messages come from the computer, and ticks answer dialled calls after a wait. Each
 * path changes call_, tells the computer through tell, and starts or stops voice and path to
 * match; end passes the finished call on as a "log_call" order.
 */
#include "phone/calls/calls.h"

#include <utility>

namespace quilm::phone {
namespace {

// Android's own numbers.
enum class CallType { Incoming = 1, Outgoing = 2, Missed = 3, Rejected = 5 };

}  // namespace

Calls::Calls(Bus& bus, Link& link, const Place& place) : bus_(bus), link_(link), path_(bus, link, place) {
    bus.device["ans"] = 1;
    bus.orders.on("ring", [this](const Json& order) { ring(order); });
    bus.orders.on("on_dial", [this](const Json& order) { on_dial_ = order; });
    bus.orders.on("pick_up", [this](const Json&) { pick_up(); });
    // The rest of the order travels to the computer as details of the "end" message.
    bus.orders.on("end_call", [this](Json order) {
        order.erase("do");
        end(std::move(order), false);
    });

    bus.messages.on("dial", [this](const Json& request) { dial(request); });
    bus.messages.on("answer", [this](const Json& request) {
        // A repeated answer is ignored, so the computer gets one "connected" and one offer for it.
        if (names_call(request) && !call_->answered_at) {
            pick_up();
            show_call();
        }
    });
    bus.messages.on("hangup", [this](const Json& request) {
        if (names_call(request)) {
            end(Json::object(), true);
        }
    });

    bus.serving.add([this] { show_call(); });
    bus.tick.add([this] {
        // A call dialled at 1000 with a wait of 2000 is picked up on the first tick at 3000 or
        // later. An "on_dial" order without "answer_after" leaves it ringing.
        const auto wait = json::find_int(on_dial_, "answer_after");
        if (call_ && call_->outgoing && wait && bus_.now >= call_->started + *wait) {
            pick_up();
        }
    });
}

void Calls::ring(const Json& order) {
    call_ = Call{.id = json::text(order, "id", "ring-" + std::to_string(++rings_)),
                 .number = json::text(order, "num"),
                 .name = json::member(order, "name"),
                 .started = bus_.now};
    // The line belongs to whatever call this one replaces.
    voice_.stop();
    show_call();
}

void Calls::dial(const Json& request) {
    const std::string id = json::text(request, "id");
    // A second call is refused as "busy" unless the "on_dial" order gives another word.
    if (call_ || on_dial_.contains("fail")) {
        link_.send({{"t", "call_failed"}, {"id", id}, {"err", json::text(on_dial_, "fail", "busy")}});
        return;
    }
    call_ = Call{.id = id, .number = json::text(request, "to"), .outgoing = true, .started = bus_.now};
    show_call();
    tell("call_state", {{"s", "ringing"}});
}

void Calls::pick_up() {
    if (!call_ || call_->answered_at) {
        return;
    }
    call_->answered_at = bus_.now;
    voice_.start();
    // An incoming call needs no "answered": the computer that answers it gets "connected" from
    // show_call.
    if (call_->outgoing && json::is_one(bus_.device, "ans")) {
        tell("answered");
    }
    bus_.report("call_on", {{"id", call_->id}});
}

// On a new link, too: that is how the computer learns that the call goes on.
void Calls::show_call() {
    if (!call_) {
        return;
    }
    if (!call_->outgoing && !call_->answered_at) {
        tell("ring", {{"num", call_->number}, {"name", call_->name}});
        return;
    }
    tell("connected");
    path_.offer(false);
}

void Calls::end(Json details, bool by_computer) {
    if (!call_) {
        return;
    }
    // Must come before call_ is emptied, since tell reads the id from it.
    tell("end", std::move(details));
    const Call call = *std::exchange(call_, std::nullopt);
    voice_.stop();
    path_.close();

    CallType type = call.outgoing ? CallType::Outgoing : CallType::Incoming;
    // An unanswered incoming call is rejected if the computer hung up and missed otherwise; an
    // unanswered outgoing one stays outgoing.
    if (!call.outgoing && !call.answered_at) {
        type = by_computer ? CallType::Rejected : CallType::Missed;
    }
    // Counts from the answer, so an unanswered call gives 0. Answered at 10000 and ended at 13900,
    // it is logged as 3 seconds.
    const Millis talked = bus_.now - call.answered_at.value_or(bus_.now);
    bus_.orders.run("log_call",
                    {{"num", call.number}, {"type", type}, {"ts", call.started}, {"dur", talked / kSecond}});
    bus_.report("call_ended", {{"id", call.id}});
}

void Calls::tell(const char* kind, Json details) {
    // Written over the details, so a "t" or "id" from an order cannot replace them.
    details.update({{"t", kind}, {"id", call_->id}});
    link_.send(details);
}

}  // namespace quilm::phone
