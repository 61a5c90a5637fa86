#pragma once

#include <optional>
#include <string>
#include <vector>

#include "phone/bus.h"
#include "phone/link.h"

namespace quilm::phone {

// Fetches the computer's log. It keeps whole segments only, and asks for the rest when a link comes back.
class LogInbox {
public:
    LogInbox(Bus& bus, Link& link);

private:
    void on_offer(const Json& message);
    void on_yes(const Json& message);
    void on_part(const Json& message);
    void on_end(const Json& message);
    void go();
    void send(std::string_view kind, Json members = Json::object());

    Bus& bus_;
    Link& link_;
    Json outcome_ = {{"ok", true}, {"code", "K7Q2"}};  // the members of its "lg_done"
    std::string refusal_;
    std::string id_;
    std::optional<std::size_t> expected_segments_;  // known while a log is coming
    std::vector<std::string> segments_;
    std::vector<Bytes> parts_;  // of the next segment
};

}  // namespace quilm::phone
