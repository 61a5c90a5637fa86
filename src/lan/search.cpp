#include "lan/search.h"

#include <algorithm>
#include <utility>

#include "lan/code_search.h"
#include "lan/discover.h"
#include "os/thread.h"

namespace quilm::lan {

using namespace std::chrono_literals;

Search Search::for_paired_phone(core::lan_command::Find phone, std::vector<core::LanPeer> avoid) {
    return {.thread_name = "quilm-lan-find",
            .pass = std::bind_front(discover::find, std::move(phone), std::move(avoid)),
            .pauses = {1s, 2s, 4s, 5s}};
}

Search Search::for_invite(core::lan_command::PairAt invite) {
    return {.thread_name = "quilm-lan-pair",
            .pass = std::bind_front(discover::find_for_pairing, std::move(invite)),
            .pauses = {1s, 1s, 2500ms}};
}

Search Search::for_code(core::lan_command::AskCode order) {
    return {.thread_name = "quilm-lan-code",
            .pass = std::bind_front(&CodeSearch::ask_code, CodeSearch(std::move(order))),
            .pauses = {700ms}};
}

void Search::run(const std::function<void(LanFindResult)>& report, const std::stop_token& stop) const {
    std::string last_note;
    for (std::size_t number = 0;; ++number) {
        LanFindResult result = pass(stop);
        if (stop.stop_requested()) {
            return;
        }
        const bool found = std::holds_alternative<Found>(result);
        const auto* note = std::get_if<core::lan_event::Note>(&result);
        if (note == nullptr || std::exchange(last_note, note->text) != note->text) {
            report(std::move(result));
        }
        if (found || !os::sleep_for(pauses[std::min(number, pauses.size() - 1)], stop)) {
            return;
        }
    }
}

}  // namespace quilm::lan
