#pragma once

#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/time.h"
#include "core/pair.h"

namespace quilm::engine {

class Identity;
class Link;
class PhoneSearch;
class Routes;
class Turn;
struct EngineConfig;

// Takes a phone's invite to that phone, over whichever link comes up, until it says yes or no.
class InvitePairing {
public:
    static constexpr Millis kTimeAllowed = 25 * kSecond;

    InvitePairing(Turn& turn, Link& link, const Identity& identity, PhoneSearch& search,
                  const EngineConfig& config);

    void add_routes(Routes& routes);

    // A link that is up must be one that is not secure: the invite is answered on it.
    void pair(core::BridgePair invite, Millis deadline);

    // Under way: the phone is being looked for or asked.
    bool pending() const { return invite_ && !peer_full_; }
    bool has_addresses() const { return pending() && !invite_->addresses.empty(); }

    // The phone is full, and the user has to say whether to replace one of its computers.
    bool awaits_choice() const { return peer_full_.has_value(); }

    bool overdue() const;

    void start_search();
    void on_link_up();

    // The phone has agreed: gives the invite that was pending, if one was.
    std::optional<core::BridgePair> on_pair_ok();
    void on_pair_err(const Json& message);
    void on_peer_full(const Json& message);

    // Ends the pairing. `error` is shown until the next one begins.
    void fail(std::string error);
    void show_error(std::optional<std::string> error);
    void cancel();

private:
    void replace();
    void send_pair_message(bool replace);

    Turn& turn_;
    Link& link_;
    const Identity& identity_;
    PhoneSearch& search_;
    const EngineConfig& config_;
    std::optional<core::BridgePair> invite_;
    Millis deadline_ = 0;
    bool replace_ = false;
    std::optional<std::string> peer_full_;  // the kind of computer that the phone has enough of
    std::optional<std::string> error_;
};

}  // namespace quilm::engine
