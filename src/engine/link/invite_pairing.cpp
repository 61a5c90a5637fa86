/*
 * Carries one invite from pair() to the phone's answer. If a link is up the invite goes out on it
 * at once; otherwise a search starts and on_link_up() sends it. The phone answers through
 * on_pair_ok(), on_pair_err() or on_peer_full(), and the last of these parks the invite until the
 * user picks replace(). The stage follows from invite_ and peer_full_ together, so cancel() resets
 * both.
 */
#include "engine/link/invite_pairing.h"

#include <utility>

#include "base/json.h"
#include "engine/config.h"
#include "engine/link/identity.h"
#include "engine/link/link.h"
#include "engine/link/phone_search.h"
#include "engine/link/printable.h"
#include "engine/routes.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr std::uint16_t kUsualPort = 47821;
constexpr std::size_t kMaxReasonChars = 40;

}  // namespace

InvitePairing::InvitePairing(Turn& turn, Link& link, const Identity& identity, PhoneSearch& search,
                             const EngineConfig& config)
    : turn_(turn), link_(link), identity_(identity), search_(search), config_(config) {}

void InvitePairing::add_routes(Routes& routes) {
    routes.command("pair_replace", [this](const Json&) { replace(); });
    routes.link_keys([this](Json& view) {
        view["pair_error"] = json::or_null(error_);
        view["peer_full"] = json::or_null(peer_full_);
    });
}

void InvitePairing::pair(core::BridgePair invite, Millis deadline) {
    cancel();
    show_error(std::nullopt);
    // This also lifts a LAN pause left by an earlier search, which would make start_search() stop
    // LAN instead of trying the invite's addresses.
    search_.reset_retries();
    invite_ = std::move(invite);
    deadline_ = deadline;
    link_.set_searching(true);
    if (link_.up()) {
        send_pair_message(false);
    } else {
        start_search();
    }
}

bool InvitePairing::overdue() const {
    // While the user is choosing, pending() is false, so the time taken to decide does not run the
    // invite out.
    return pending() && turn_.now() > deadline_;
}

void InvitePairing::start_search() {
    if (pending()) {
        turn_.push_effect(effect::Ble{BleWatch{.any_phone = true}});
    }
    if (pending() && !search_.lan_paused()) {
        turn_.push_effect(
            effect::Lan{core::lan_command::PairAt{invite_->addresses, invite_->port.value_or(kUsualPort)}});
    } else {
        turn_.push_effect(effect::Lan{core::lan_command::Stop{}});
    }
}

void InvitePairing::on_link_up() {
    turn_.note("{}: connected, sending the pairing", link_.on_lan() ? "lan" : "link");
    // Over Bluetooth we take the first phone we see, and the user's choice was not about that one.
    send_pair_message(replace_ && link_.on_lan());
}

std::optional<core::BridgePair> InvitePairing::on_pair_ok() {
    if (!pending()) {
        return std::nullopt;
    }
    auto invite = std::move(invite_);
    // Moving from an optional leaves it engaged, so cancel() is what makes pending() false.
    cancel();
    show_error(std::nullopt);
    return invite;
}

void InvitePairing::on_pair_err(const Json& message) {
    // This tests invite_ and not pending(), so a refusal that arrives during the user's choice
    // still ends the pairing.
    if (!invite_) {
        return;
    }
    const std::string reason = printable(json::text(message, "err"), kMaxReasonChars);
    // When the invite has no addresses, these two answers over LAN rule out just that path: the
    // invite stays, and LAN is paused up to the deadline. Other refusals end the pairing.
    if (pending() && link_.on_lan() && !has_addresses() && (reason == "bad token" || reason == "off")) {
        turn_.note("pairing: not over Wi-Fi ({}), Bluetooth goes on", reason);
        search_.pause_lan_until(deadline_);
    } else {
        turn_.note("pairing: refused ({})", reason);
        fail(reason.empty() ? "refused" : reason);
    }
    link_.close_link();
}

void InvitePairing::on_peer_full(const Json& message) {
    if (!pending()) {
        return;
    }
    peer_full_ = printable(json::text(message, "kind", "other"), kMaxReasonChars);
    replace_ = false;
    turn_.note("pairing: full (same kind: {}), awaiting user choice", *peer_full_);
    turn_.changed("link");
}

void InvitePairing::fail(std::string error) {
    cancel();
    show_error(std::move(error));
}

void InvitePairing::show_error(std::optional<std::string> error) {
    error_ = std::move(error);
    turn_.changed("link");
}

void InvitePairing::cancel() {
    invite_.reset();
    peer_full_.reset();
    replace_ = false;
}

void InvitePairing::replace() {
    if (!awaits_choice()) {
        return;
    }
    // Clearing peer_full_ makes pending() true again, which start_search() needs in order to look
    // for the phone. The choice may have outlasted the old deadline, so a fresh 25 s begins.
    peer_full_.reset();
    replace_ = true;
    deadline_ = turn_.now() + kTimeAllowed;
    if (link_.up()) {
        turn_.note("pairing: user chose replace, resending pair");
        send_pair_message(true);
    } else {
        turn_.note("pairing: user chose replace, the link went meanwhile: connecting again");
        link_.set_searching(true);
        start_search();
    }
    turn_.changed("link");
}

void InvitePairing::send_pair_message(bool replace) {
    const auto build = link_.on_lan() ? core::pair::lan_pair_message : core::pair::pair_message;
    link_.send_plain(build(identity_.secret(), *invite_, pairing_kind(config_), replace));
}

}  // namespace quilm::engine
