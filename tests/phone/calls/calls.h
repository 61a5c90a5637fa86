/*
 * Holds at most one call and joins its three parts: the state in call_, the way its datagrams
 * take, and its sound. Orders, messages and ticks reach it through handlers that the constructor
 * puts on the bus and that keep this object's address.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "phone/bus.h"
#include "phone/calls/call_path.h"
#include "phone/calls/call_voice.h"
#include "phone/link.h"
#include "phone/place.h"

namespace quilm::phone {

// The phone's one call: rings, is answered, dials, and ends up in the call history.
class Calls {
public:
    Calls(Bus& bus, Link& link, const Place& place);

    CallPath& path() { return path_; }
    const CallVoice& voice() const { return voice_; }

    // Empty without a call.
    std::string id() const { return call_ ? call_->id : ""; }

private:
    struct Call {
        std::string id;
        std::string number;
        Json name;
        bool outgoing = false;
        Millis started = 0;
        // Empty while the call rings.
        std::optional<Millis> answered_at;
    };

    void ring(const Json& order);
    void dial(const Json& request);
    void pick_up();
    void show_call();
    void end(Json details, bool by_computer);
    void tell(const char* kind, Json details = Json::object());
    bool names_call(const Json& message) const { return call_ && json::text(message, "id") == call_->id; }

    Bus& bus_;
    Link& link_;
    CallPath path_;
    // Built from path_, which therefore has to be declared first.
    CallVoice voice_{bus_, path_};
    std::optional<Call> call_;
    std::uint32_t rings_ = 0;
    // An "on_dial" order replaces all of this, the wait included.
    Json on_dial_ = {{"answer_after", 2 * kSecond}};
};

}  // namespace quilm::phone
