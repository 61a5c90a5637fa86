#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/lan_messages.h"
#include "lan/discover.h"
#include "lan/pass.h"

namespace quilm::lan {

// Pass after pass: for an invite or a typed code until one of them gets a connection, for the paired phone
// until it is stopped, since whoever it reaches may be a stranger.
struct Search {
    static Search for_paired_phone(core::lan_command::Find phone, discover::WorthDialling worth);
    static Search for_invite(core::lan_command::PairAt invite);
    static Search for_code(core::lan_command::AskCode order);

    // Reports what each pass reached and how it went, except for a note that only repeats the last one.
    void run(const std::function<void(LanFindResult)>& report, const std::stop_token& stop) const;

    std::string thread_name;
    // How the pass went, if it has more to say than what it handed to `Reached`.
    std::function<std::optional<LanFindResult>(const std::stop_token&, const Reached&)> pass;
    std::vector<std::chrono::milliseconds> pauses;  // after each pass; the last one repeats
};

}  // namespace quilm::lan
