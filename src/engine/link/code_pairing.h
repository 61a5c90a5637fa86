#pragma once

#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/time.h"
#include "core/pair_code_book.h"

namespace quilm::engine {

class Identity;
class InvitePairing;
class Link;
class PhoneSearch;
class Turn;

// Asks the phones on the local network about a typed code, one after the other, until one proves that it
// shows that code and hands over its invite. All but `start` and `active` need a code being tried.
class CodePairing {
public:
    CodePairing(Turn& turn, Link& link, const Identity& identity, PhoneSearch& search, InvitePairing& invite);

    void start(std::string code);
    bool active() const { return trial_.has_value(); }

    void on_link_up(const core::LanPeer& phone);
    void on_link_closed();
    void on_message(const Json& message);
    void tick();

    // The phone that is being asked is not asked again.
    void give_up_phone();

    // Ends the trial, and the link with it.
    void cancel();

private:
    struct Trial {
        core::PairCodeBook book;
        Millis typed_at = 0;
        Millis deadline = 0;
        std::optional<Millis> answer_by;

        // After a phone's no, how long another phone still has to show up.
        std::optional<Millis> last_chance;

        bool phone_found = false;
    };

    void start_search();
    void on_share(const Json& message);
    void on_invite(const Json& message);
    void on_refusal(const Json& message);
    void on_silence();
    void next_try();
    void fail();

    Turn& turn_;
    Link& link_;
    const Identity& identity_;
    PhoneSearch& search_;
    InvitePairing& invite_;
    std::optional<Trial> trial_;
};

}  // namespace quilm::engine
