#pragma once

#include <optional>
#include <string_view>

#include "base/json_fwd.h"
#include "base/time.h"

namespace quilm::engine {

class Turn;

// Lets a call ride out a lost LAN link: first the link must come back, then the phone must show that it
// still has the call.
class LinkWait {
public:
    explicit LinkWait(Turn& turn) : turn_(turn) {}

    bool away() const { return stage_ == Stage::Away; }

    void call_wait_for_link();

    // True when the call was away.
    bool on_link_back();

    // True when the message shows that the phone has another call in place of `call_id`.
    bool on_phone_message(std::string_view kind, const Json& message, std::string_view call_id);

    // True, with a note of why, when the call has waited long enough.
    bool ran_out();

    void reset() { stage_ = Stage::None; }

private:
    enum class Stage { None, Away, BackCheck };

    Turn& turn_;
    Stage stage_ = Stage::None;
    Millis until_ = 0;
};

}  // namespace quilm::engine
