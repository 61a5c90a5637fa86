#include "engine/views/store_views.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "base/json.h"
#include "base/text.h"
#include "engine/model/numbers.h"
#include "engine/model/one_time_code.h"
#include "engine/model/saved.h"
#include "engine/model/stores.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/texts/threads.h"

namespace quilm::engine::views {
namespace {

std::string_view status_word(TextStatus status) {
    constexpr std::array kWords{"received", "sending", "sent", "failed"};
    return kWords.at(static_cast<std::size_t>(status));
}

template <class Items, class MakeRow>
Json rows_of(const Items& items, MakeRow make_row) {
    Json::array_t rows;
    rows.reserve(items.size());
    for (const auto& item : items) {
        rows.push_back(std::invoke(make_row, item));
    }
    return rows;
}

Json thread_row(const Text& text) {
    return {
        {"id", text.id},
        {"body", text.body},
        {"date", text.date},
        {"incoming", text.incoming},
        {"status", status_word(text.status)},
        {"error", json::or_null(text.error)},
        {"delivered", json::or_null(text.delivered)},
        {"otp", text.incoming ? json::or_null(model::find_one_time_code(text.body)) : Json()},
    };
}

Json thread_rows(const Stores& stores, std::string_view peer, std::string_view cc) {
    TextRefs thread = threads::with_key(stores.texts, model::number_key(peer, cc), cc);
    std::ranges::stable_sort(thread, {}, &Text::date);
    return rows_of(thread, [](const Text* text) { return thread_row(*text); });
}

Json threads_row(const Stores& stores, const std::string& key, const TextRefs& thread, std::string_view cc) {
    const Text& newest = threads::newest(thread);
    const auto named = std::ranges::find_if(thread, [](const Text* text) { return text->name.has_value(); });
    const auto unread = stores.unread.find(key);
    return {
        {"key", key},
        {"peer", newest.peer},
        {"name",
         json::or_null(named != thread.end() ? (*named)->name : stores.name_for_number(newest.peer, cc))},
        {"last", newest.body},
        {"date", newest.date},
        {"incoming", newest.incoming},
        {"unread", unread == stores.unread.end() ? 0 : unread->second},
        {"can_reply", text::is_phone_number(newest.peer)},  // a business sends under its name
    };
}

Json threads_rows(const Stores& stores, std::string_view cc) {
    Json rows = rows_of(threads::by_key(stores.texts, cc), [&](const auto& thread) {
        return threads_row(stores, thread.first, thread.second, cc);
    });
    std::ranges::stable_sort(rows.get_ref<Json::array_t&>(), std::greater{},
                             [](const Json& row) { return json::integer(row, "date"); });
    return rows;
}

Json call_row(const Stores& stores, const CallRow& call, std::string_view cc) {
    return {
        {"id", call.id},
        {"num", call.num},
        {"name", json::or_null(call.name ? call.name : stores.name_for_number(call.num, cc))},
        {"type", call.kind},
        {"missed", call.kind == call_kind::kMissed || call.kind == call_kind::kRejected ||
                       call.kind == call_kind::kBlocked},
        {"unseen", !stores.missed_badge_off && stores.is_unseen_missed(call)},
        {"ts", call.ts},
        {"dur", call.dur},
        {"sim", json::or_null(call.sim)},
    };
}

Json calls_rows(const Stores& stores, std::string_view cc) {
    return rows_of(stores.calls, [&](const CallRow& call) { return call_row(stores, call, cc); });
}

}  // namespace

void add_store_views(Routes& routes, const Stores& stores, const PhoneInfo& phone) {
    routes.view("threads", [&](std::string_view) { return threads_rows(stores, phone.own_country_code()); });
    routes.view("thread",
                [&](std::string_view peer) { return thread_rows(stores, peer, phone.own_country_code()); });
    routes.view("calls", [&](std::string_view) { return calls_rows(stores, phone.own_country_code()); });
    // The largest view, which the window asks for as it starts.
    routes.text_view("contacts", [&](std::string_view) { return contacts_text(stores.contacts); });
    routes.link_keys([&](Json& view) {
        view["sms_shared"] = stores.sms_state_offered;
        view["sms_deletes"] = stores.sms_del_offered;
        view["sms_del_refused"] = stores.sms_del_refused;
        view["me"] = stores.me ? stores.me->to_json() : Json();
    });
}

}  // namespace quilm::engine::views
