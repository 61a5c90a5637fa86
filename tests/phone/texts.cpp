/*
 * Plays the phone's text messages: orders make texts arrive or be written on the phone, and
 * messages from the computer send or delete them. Every text is a row in the log, and
 * row_of_live_id_ links the id under which it was announced to its row, so that a deletion can
 * name either. Messages that need confirming stay in unconfirmed_ and are sent again whenever the
 * phone begins to serve.
 */
#include "phone/texts.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"

namespace quilm::phone {
namespace {

// The members of `source` that have one of these names.
Json pick(const Json& source, std::initializer_list<const char*> keys) {
    Json picked = Json::object();
    for (const char* key : keys) {
        if (source.contains(key)) {
            picked[key] = source[key];
        }
    }
    return picked;
}

Json row_for(const Json& source, const char* number_key, bool outgoing) {
    Json row = pick(source, {"body", "ts", "sim"});
    // The other party's number is always stored as "num", whether it came as "from" or "to", so
    // both directions fall into one conversation.
    row.update({{"num", json::text(source, number_key)}, {"out", outgoing}});
    return row;
}

std::int64_t row_number(const Json& row) {
    // An id that is not a number counts as 0 and so never raises last_row_.
    return text::parse_int<std::int64_t>(json::text(row, "id")).value_or(0);
}

}  // namespace

Texts::Texts(Bus& bus, Link& link) : bus_(bus), link_(link), log_(bus, link, "smslog") {
    bus.device.update({{"sd", 1}, {"sh", 1}, {"sdel", 1}});
    bus.messages.on("send_sms", [this](const Json& request) { send_for_computer(request); });
    bus.messages.on("sms_del", [this](const Json& request) { delete_for_computer(request); });
    // The two kinds of confirmation match on different members: a text by its "id", a change of
    // state by its "sq".
    bus.messages.on("ack", [this](const Json& ack) { confirm("id", ack); });
    bus.messages.on("sms_st_ok", [this](const Json& ack) { confirm("sq", ack); });
    for (const char* kind : {"sms_seen", "sms_hide"}) {
        bus.messages.on(kind, [this](const Json& batch) {
            // The batch is only confirmed, by its "op"; the log stays as it is.
            link_.send({{"t", "sms_st_ok"}, {"op", json::text(batch, "op")}});
        });
    }
    bus.serving.add([this] {
        // Sent in their first order and kept in the list, since only a confirmation removes them.
        for (const Json& message : unconfirmed_) {
            link_.send(message);
        }
    });
    add_orders();
}

void Texts::add_orders() {
    Table& orders = bus_.orders;
    orders.on("load", [this](const Json& order) { load(order); });
    orders.on("text", [this](const Json& order) { arrive(order); });
    orders.on("text_out", [this](const Json& order) { write_here(order); });
    orders.on("read_elsewhere", [this](const Json& order) { tell_state("sms_seen", order); });
    orders.on("hide_elsewhere", [this](const Json& order) { tell_state("sms_hide", order); });
    orders.on("on_send", [this](const Json& order) { on_send_ = order; });
    orders.on("on_delete", [this](const Json& order) { delete_refusal_ = json::text(order, "fail"); });
}

void Texts::load(const Json& order) {
    // A "load" order without texts leaves the log alone, while an empty list clears it.
    if (order.contains("texts")) {
        log_.rows.clear();
        for (const Json& row : json::array(order, "texts")) {
            add_row(row);
        }
        log_.announce();
    }
}

Json Texts::add_row(Json row) {
    // emplace() adds only what is missing, so loaded rows keep their own id and time. With
    // last_row_ at 3, a row without an id becomes "4"; one that brings "10" raises last_row_ to
    // 10, and the next becomes "11".
    row.emplace("id", std::to_string(last_row_ + 1));
    row.emplace("ts", bus_.now);
    row.emplace("out", false);
    last_row_ = std::max(last_row_, row_number(row));
    return log_.rows.emplace_back(std::move(row));
}

void Texts::arrive(const Json& order) {
    const Json row = add_row(row_for(order, "from", false));
    // Without an id in the order, row 7 gets "in7"; texts written on the phone get "out" instead,
    // which keeps the two apart.
    const std::string id = json::text(order, "id", "in" + json::text(row, "id"));
    row_of_live_id_[id] = json::text(row, "id");
    Json message = pick(order, {"from", "body", "name", "sim", "rd"});
    message.update({{"t", "sms"}, {"id", id}, {"row", row["id"]}, {"ts", row["ts"]}});
    send_until_confirmed(std::move(message));
}

void Texts::write_here(const Json& order) {
    const Json row = add_row(row_for(order, "to", true));
    const std::string id = "out" + json::text(row, "id");
    row_of_live_id_[id] = json::text(row, "id");
    Json message = pick(order, {"to", "body", "sim"});
    message.update({{"t", "sms_out"}, {"id", id}, {"ts", row["ts"]}});
    // Sent once and not kept for confirmation, unlike a text that arrives.
    link_.send(message);
}

void Texts::send_for_computer(const Json& request) {
    const std::string id = json::text(request, "id");
    // The computer asks again when it has missed the answer; the text goes out once all the same.
    const bool repeated = row_of_live_id_.contains(id);
    // A repeated request is reported as sent even if "on_send" has since been set to fail, because
    // its text did go out. A failed one leaves no row and no live id, so asking again with the
    // same id is a new attempt.
    if (const auto failure = json::find_text(on_send_, "fail"); failure && !repeated) {
        link_.send({{"t", "sms_status"}, {"id", id}, {"ok", false}, {"err", *failure}});
        return;
    }
    link_.send({{"t", "sms_status"}, {"id", id}, {"ok", true}});
    if (repeated) {
        return;
    }
    Json row = row_for(request, "to", true);
    row["dl"] = 1;
    row_of_live_id_[id] = json::text(add_row(std::move(row)), "id");
    link_.send({{"t", "sms_dlv"}, {"id", id}, {"ok", true}});
    if (const auto reply = json::find_text(on_send_, "reply")) {
        // One millisecond later than now, so that the reply sorts after a text stamped with the
        // present time.
        arrive({{"from", json::text(request, "to")}, {"body", *reply}, {"ts", bus_.now + 1}});
    }
}

void Texts::tell_state(const char* kind, const Json& order) {
    Json keys = Json::array();
    for (const Json& row : log_.rows) {
        const auto matches = [&](const char* key) {
            // A member that the order leaves out matches every row, so an order with neither "num"
            // nor "body" covers the whole log.
            return !order.contains(key) || order[key] == json::member(row, key);
        };
        if (matches("num") && matches("body")) {
            // Row 12 with time 1700 gives "b12@1700".
            keys.push_back(fmt::format("b{}@{}", json::text(row, "id"), json::integer(row, "ts")));
        }
    }
    send_until_confirmed({{"t", kind}, {"ids", std::move(keys)}, {"sq", ++last_state_}});
}

void Texts::delete_for_computer(const Json& request) {
    const auto asked_for = [&](const Json& row) { return is_asked_for(row, request); };
    // While a refusal is set nothing is erased: "gone" is 0, "left" counts the rows that still
    // match, and "why" carries the reason. An "on_delete" order without "fail" lifts it.
    const std::size_t gone = delete_refusal_.empty() ? std::erase_if(log_.rows, asked_for) : 0;
    link_.send({{"t", "sms_del_done"},
                {"op", json::text(request, "op")},
                {"gone", gone},
                {"left", std::ranges::count_if(log_.rows, asked_for)},
                {"why", delete_refusal_}});
    bus_.report("deleted", {{"texts", gone}});
    if (gone > 0) {
        log_.announce();
    }
}

bool Texts::is_asked_for(const Json& row, const Json& request) const {
    const std::string id = json::text(row, "id");
    const auto by_row = [&](const Json& item) { return json::text(item, "b") == id; };
    const auto by_live_id = [&](const Json& item) {
        const auto found = row_of_live_id_.find(json::text(item, "id"));
        return found != row_of_live_id_.end() && found->second == id;
    };
    // Both limits must hold, so texts added since the computer last looked survive: with "up_row"
    // at 10, row 11 stays whatever its time.
    const bool in_thread = json::member(request, "thread") == json::member(row, "num") &&
                           row_number(row) <= json::integer(request, "up_row") &&
                           json::integer(row, "ts") <= json::integer(request, "up_ts");
    return in_thread || std::ranges::any_of(json::array(request, "rows"), by_row) ||
           std::ranges::any_of(json::array(request, "live"), by_live_id);
}

void Texts::send_until_confirmed(Json message) {
    // Kept even if there is no link to carry it now; the next start of serving sends it again.
    link_.send(message);
    unconfirmed_.push_back(std::move(message));
}

void Texts::confirm(const char* key, const Json& confirmation) {
    std::erase_if(unconfirmed_, [&](const Json& message) {
        // Texts have no "sq" and state changes no "id", and operator[] on a const object requires
        // the member to exist, so contains() must come first.
        return message.contains(key) && message[key] == json::member(confirmation, key);
    });
}

}  // namespace quilm::phone
