/*
 * Brings the phone's contacts, calls and texts into the stores, and fetches the contacts' photos.
 * refresh_lists() sends the stored versions, the answers come in pages, and a list is merged once
 * its PageBuffer gives out rows. Contacts and texts are merged here, while calls go to
 * MissedCalls, which updates the badge along with them. Photos are asked for by hash once the
 * contacts are in, and each is passed on as an effect.
 */
#include "engine/lists/list_sync.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "core/crypto.h"
#include "engine/link/link.h"
#include "engine/lists/missed_calls.h"
#include "engine/model/numbers.h"
#include "engine/model/stores.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/texts/texts_changed.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr std::ptrdiff_t kPhotosPerRequest = 15;

}  // namespace

ListSync::ListSync(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
                   MissedCalls& missed_calls, Stores& stores)
    : turn_(turn), link_(link), phone_(phone), gate_(gate), missed_calls_(missed_calls), stores_(stores) {}

void ListSync::add_routes(Routes& routes) {
    const auto refresh = [this](const Json&) { refresh_lists(); };
    routes.command("refresh", refresh);
    routes.command("add_contact", [this](const Json& command) { add_contact(command); });

    routes.message("contacts", [this](const Json& page) { on_contacts(page); });
    routes.message("calls", [this](const Json& page) { on_calls(page); });
    routes.message("smslog", [this](const Json& page) { on_smslog(page); });
    // This message brings no rows to merge, so the photo request that on_contacts() makes after
    // its merge is made from here.
    routes.message("contacts_same", [this](const Json&) { ask_photos(); });
    routes.message("photo", [this](const Json& message) { on_photo(message); });
    for (const std::string_view kind : {"contacts_changed", "calls_changed", "smslog_changed"}) {
        routes.message(kind, refresh);
    }
    for (const std::string_view kind : {"contacts_err", "calls_err", "smslog_err"}) {
        // The capture copies kind, which views a string literal, so it still holds when a message
        // arrives after the loop has ended.
        routes.message(kind, [this, kind](const Json& message) {
            turn_.note("sync: {} {}", kind, json::text(message, "err"));
        });
    }
}

void ListSync::refresh_lists() {
    if (gate_.serving()) {
        link_.send({{"t", "contacts_req"}, {"v", stores_.contacts_v}});
        link_.send({{"t", "calls_req"}, {"v", stores_.calls_v}});
        link_.send({{"t", "smslog_req"}, {"v", stores_.smslog_v}});
    }
}

void ListSync::on_contacts(const Json& page) {
    if (const auto rows = pages_.contacts.take_page(page)) {
        stores_.merge_contacts(pages_.contacts.v(), *rows, pages_.contacts.me());
        turn_.mark_dirty();
        turn_.changed("contacts");
        ask_photos();
    }
}

void ListSync::on_calls(const Json& page) {
    if (const auto rows = pages_.calls.take_page(page)) {
        missed_calls_.take_call_log(pages_.calls.v(), *rows);
    }
}

void ListSync::on_smslog(const Json& page) {
    const auto rows = pages_.smslog.take_page(page);
    if (!rows) {
        return;
    }
    // The phone reports these settings as switched off, so both options are on unless it says
    // otherwise.
    const TextMergeOptions options{
        .replace = pages_.smslog.replace(),
        .hidden_texts = !phone_.switched_off("sms_hidden"),
        .keep_old = !phone_.switched_off("sms_keep_old"),
    };
    const std::size_t left_out =
        stores_.merge_texts(pages_.smslog.v(), *rows, options, turn_.now(), phone_.own_country_code());
    if (left_out > 0) {
        turn_.note("sms history: {} deleted text(s) left out", left_out);
    }
    texts_changed(turn_);
}

void ListSync::ask_photos() {
    std::vector<std::string> hashes;
    const auto want = [&](const Contact& contact) {
        // insert() tells whether the hash is new, so a photo that several contacts share, or that
        // an earlier pass asked for, is left out. The marks last until reset().
        if (contact.ph && photos_asked_.insert(*contact.ph).second) {
            hashes.push_back(*contact.ph);
        }
    };
    std::ranges::for_each(stores_.contacts.all(), want);
    if (stores_.me) {
        want(*stores_.me);
    }
    for (auto begin = hashes.begin(); begin != hashes.end();) {
        // The bounded next() stops at the end when fewer than 15 are left: 40 hashes go out as 15,
        // 15 and 10, and an empty list sends nothing.
        const auto end = std::ranges::next(begin, kPhotosPerRequest, hashes.end());
        link_.send({{"t", "photos_req"}, {"hs", std::vector(begin, end)}});
        begin = end;
    }
}

void ListSync::on_photo(const Json& message) {
    // The hash becomes the name of a file.
    std::string hash = json::text(message, "h");
    if (!model::is_hex_id(hash)) {
        return;
    }
    if (auto jpeg = core::crypto::b64_decode_standard(json::text(message, "img"))) {
        // Only the store knows whether it held this photo already, so the contacts view is marked there.
        turn_.push_effect(effect::SavePhoto{std::move(hash), std::move(*jpeg)});
    }
}

// Nothing goes into the stores here; contacts enter them with the rows that on_contacts() merges.
// While the gate is not serving, the command is dropped and not queued.
void ListSync::add_contact(const Json& command) {
    if (gate_.serving()) {
        link_.send(
            {{"t", "add_contact"}, {"name", json::text(command, "name")}, {"to", json::text(command, "to")}});
    }
}

}  // namespace quilm::engine
