/*
 * Takes a log from the computer as numbered segments, each sent compressed in numbered parts, and
 * reports the joined text on the bus. An offer or an "ask_log" order sets the id by which the
 * later messages are matched. `on_yes` then fixes how many segments to expect, and `go` names the
 * next whole segment wanted. Finished segments outlive a lost link, so the transfer goes on from
 * there when `go` runs again.
 */
#include "phone/log_inbox.h"

#include <utility>

#include "core/crypto.h"
#include "core/wire.h"

namespace quilm::phone {

LogInbox::LogInbox(Bus& bus, Link& link) : bus_(bus), link_(link) {
    bus.device["lgr"] = 1;
    bus.messages.on("lg_offer", [this](const Json& message) { on_offer(message); });
    bus.messages.on("lg_yes", [this](const Json& message) { on_yes(message); });
    bus.messages.on("lg_part", [this](const Json& message) { on_part(message); });
    bus.messages.on("lg_end", [this](const Json& message) { on_end(message); });
    // Without an expected count `go` sends nothing, so a stopped log is not taken up again by the
    // next link.
    bus.messages.on("lg_stop", [this](const Json& message) {
        if (json::text(message, "id") == id_) {
            expected_segments_.reset();
        }
    });
    bus.serving.add([this] { go(); });

    bus.orders.on("ask_log", [this](const Json&) {
        id_ = to_hex(bus_.random.array<2>());
        send("lg_ask", {{"name", bus_.device["name"]}});
    });
    bus.orders.on("log_wait", [this](const Json&) { send("lg_wait"); });
    bus.orders.on("log_go", [this](const Json&) { go(); });
    bus.orders.on("on_log", [this](const Json& order) {
        refusal_ = json::text(order, "refuse");
        outcome_ = order.value("done", outcome_);
    });
}

void LogInbox::on_offer(const Json& message) {
    id_ = json::text(message, "id");
    if (refusal_.empty()) {
        send("lg_ok", {{"name", bus_.device["name"]}});
    } else {
        send("lg_no", {{"why", refusal_}});
    }
}

void LogInbox::on_yes(const Json& message) {
    if (json::text(message, "id") == id_) {
        expected_segments_ = json::find_uint(message, "pgs");
        segments_.clear();
        go();
    }
}

void LogInbox::on_part(const Json& message) {
    // Only the very next part is taken. With two segments and three parts held, that is "pg" 2 and
    // "i" 3; a repeat or a part from further on is dropped.
    if (json::text(message, "id") != id_ || json::find_uint(message, "pg") != segments_.size() ||
        json::find_uint(message, "i") != parts_.size()) {
        return;
    }
    parts_.push_back(core::crypto::b64_member(message, "d").value_or(Bytes{}));
    if (json::find_uint(message, "cnt") != parts_.size()) {
        return;
    }
    Bytes compressed;
    // The exchange empties `parts_` for the next segment, whether or not this one inflates.
    for (const Bytes& part : std::exchange(parts_, {})) {
        append(compressed, part);
    }
    // A segment that fails to inflate is not added, so the count stays and the next "lg_go" asks
    // for the same one again.
    if (const auto text = core::wire::inflate(compressed)) {
        segments_.emplace_back(text_of(*text));
    }
}

void LogInbox::on_end(const Json& message) {
    if (json::text(message, "id") != id_ || segments_.empty() || expected_segments_ != segments_.size()) {
        go();
        return;
    }
    // After the header, the segments come newest first.
    std::string text = segments_.front();
    // Not std::views, which Clang 14 cannot take from GCC 12's library.
    for (auto segment = segments_.rbegin(); segment + 1 < segments_.rend(); ++segment) {
        // Segments H, C, B, A become H, A, B, C. The loop stops short of the header, which already
        // stands at the front.
        text += *segment;
    }
    // A repeated "lg_end" now finds no expected count, so it cannot report the log twice.
    expected_segments_.reset();
    bus_.report("log", {{"text", text}});
    send("lg_done", outcome_);
}

void LogInbox::go() {
    if (expected_segments_) {
        // The request is for a whole segment, so parts of a half-received one must go, or part 0
        // would not be accepted.
        parts_.clear();
        send("lg_go", {{"pg", segments_.size()}});
    }
}

void LogInbox::send(std::string_view kind, Json members) {
    members["t"] = kind;
    members["id"] = id_;
    link_.send(members);
}

}  // namespace quilm::phone
