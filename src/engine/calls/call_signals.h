#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/time.h"
#include "engine/calls/call.h"

namespace quilm::engine {

class Link;
class PhoneInfo;
class Turn;

// Says "answer" and "hangup" to the phone, and says them again a few times until it follows.
class CallSignals {
public:
    CallSignals(Turn& turn, Link& link, const PhoneInfo& phone);

    void answer(Call& call);
    void hang_up(Call& call);
    void send_hangup(std::string_view id);

    // The phone rings again for the live call.
    void on_ring_again(Call& call);

    // A declined call ends here at once, so its hangups are followed apart from it.
    void on_declined(const Call& call);
    // True when it is the declined call that rings; it is then refused again.
    bool refuse_ring(std::string_view id);
    void on_phone_ended(std::string_view id);
    void reset() { declined_.reset(); }

    // For a secure link only.
    void repeat_declined();
    void repeat(Call& live_call);

private:
    struct Declined {
        std::string id;
        Millis sent_at = 0;
        std::uint8_t repeats = 1;
    };

    void send_answer(std::string_view id);
    void repeat_hangup(std::string_view id, Millis& sent_at, std::uint8_t& repeats);
    void repeat_answer(Call& call);

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    std::optional<Declined> declined_;
};

}  // namespace quilm::engine
