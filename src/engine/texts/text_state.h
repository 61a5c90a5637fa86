#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "engine/model/deletion.h"
#include "engine/texts/unread.h"

namespace quilm::engine {

class Link;
class PhoneInfo;
class Routes;
class TextCourier;
class Turn;

// Reads and deletes texts, at the word of the user here or on another device.
class TextState {
public:
    TextState(Turn& turn, Link& link, const PhoneInfo& phone, TextCourier& courier, Stores& stores);

    void add_routes(Routes& routes);

private:
    // How far a deletion goes; each takes in the one before.
    enum class Reach { ThisComputer, AllDevices, PhoneStore };

    static Reach reach_of(const Json& command);

    void read_thread(std::string_view peer);
    void delete_text(const std::string& id, Reach reach);
    void delete_thread(std::string_view peer, Reach reach);
    void delete_here(const TextRefs& texts, Reach reach, std::vector<Gone> gone, std::vector<Target> targets);

    void on_sms_state(const Json& message, void (TextState::*apply)(const Json&));
    void apply_seen(const Json& message);
    void apply_hide(const Json& message);

    UnreadSnapshot unread_keys() const;

    // The end of every change: withdraws the notifications that no longer hold, and redraws.
    void after_text_state(const UnreadSnapshot& before);
    void after_change_here(const UnreadSnapshot& before);

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    TextCourier& courier_;
    Stores& stores_;
};

}  // namespace quilm::engine
