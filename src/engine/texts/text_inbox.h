#pragma once

#include <string>

#include "base/json_fwd.h"
#include "engine/model/text.h"

namespace quilm::engine {

class Link;
class PhoneInfo;
class Routes;
class Turn;
struct Stores;

// Takes in the texts that the phone receives and sends, one at a time and ahead of its next text log.
class TextInbox {
public:
    TextInbox(Turn& turn, Link& link, const PhoneInfo& phone, Stores& stores);

    void add_routes(Routes& routes);

private:
    void on_sms(const Json& message);
    void on_sms_out(const Json& message);
    void on_sms_dlv(const Json& message);

    Text read_text(const Json& message, std::string peer) const;
    Text read_received(const Json& message) const;

    // Removes the stored texts whose id or row the phone has given to this one. False for a mere repeat.
    bool make_room_for(const Text& text);
    void announce(const Text& text);

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    Stores& stores_;
};

}  // namespace quilm::engine
