#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/lan_messages.h"
#include "lan/pass.h"

namespace quilm::lan {

// Pass after pass, until one of them gets a connection.
struct Search {
    static Search for_paired_phone(core::lan_command::Find phone, std::vector<core::LanPeer> avoid);
    static Search for_invite(core::lan_command::PairAt invite);
    static Search for_code(core::lan_command::AskCode order);

    // Reports how each pass went, except for a note that only repeats the last one.
    void run(const std::function<void(LanFindResult)>& report, const std::stop_token& stop) const;

    std::string thread_name;
    std::function<LanFindResult(const std::stop_token&)> pass;
    std::vector<std::chrono::milliseconds> pauses;  // after each pass; the last one repeats
};

}  // namespace quilm::lan
