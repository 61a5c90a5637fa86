/*
 * Builds the three kinds of search and runs them pass after pass. Each factory packs a pass
 * function and a list of pauses into a `Search`; `run` calls the pass, reports its result and
 * sleeps before the next one. A connection that comes back as the result of a pass ends the
 * search, while one handed to `Reached` is reported at once and the search goes on.
 */
#include "lan/search.h"

#include <algorithm>
#include <utility>

#include "lan/code_search.h"
#include "os/thread.h"

namespace quilm::lan {
namespace {

using namespace std::chrono_literals;

// For a search that ends with the first connection it gets.
template <class Pass>
auto to_the_first(Pass pass) {
    // The same callable serves every pass, so it is kept here and the lambda is mutable: what it
    // changes in itself carries over to the next pass.
    return [pass = std::move(pass)](const std::stop_token& stop, const Reached&) mutable {
        return std::optional<LanFindResult>(pass(stop));
    };
}

}  // namespace

Search Search::for_paired_phone(core::lan_command::Find phone, discover::WorthDialling worth) {
    const auto pass = [phone = std::move(phone), worth = std::move(worth)](const std::stop_token& stop,
                                                                           const Reached& reached) {
        std::optional<LanFindResult> result;
        if (auto not_found = discover::find(phone, worth, reached, stop)) {
            result.emplace(std::move(*not_found));
        }
        return result;
    };
    return {.thread_name = "quilm-lan-find", .pass = pass, .pauses = {1s, 2s, 4s, 5s}};
}

Search Search::for_invite(core::lan_command::PairAt invite) {
    return {.thread_name = "quilm-lan-pair",
            .pass = to_the_first(std::bind_front(discover::find_for_pairing, std::move(invite))),
            .pauses = {1s, 1s, 2500ms}};
}

Search Search::for_code(core::lan_command::AskCode order) {
    return {.thread_name = "quilm-lan-code",
            .pass = to_the_first(std::bind_front(&CodeSearch::ask_code, CodeSearch(std::move(order)))),
            .pauses = {700ms}};
}

void Search::run(const std::function<void(LanFindResult)>& report, const std::stop_token& stop) const {
    const Reached reached = [&report](Found found) { report(std::move(found)); };
    std::string last_note;
    for (std::size_t number = 0;; ++number) {
        std::optional<LanFindResult> result = pass(stop, reached);
        // Once stopped, the result of the pass just ended is dropped unreported.
        if (stop.stop_requested()) {
            return;
        }
        const bool found = result && std::holds_alternative<Found>(*result);
        const auto* note = result ? std::get_if<core::lan_event::Note>(&*result) : nullptr;
        if (result && (note == nullptr || std::exchange(last_note, note->text) != note->text)) {
            report(std::move(*result));
        }
        // With pauses of 1, 2, 4 and 5 seconds, pass 0 is followed by 1 second and pass 6 by 5.
        // The list must not be empty, or `size() - 1` would wrap round.
        if (found || !os::sleep_for(pauses[std::min(number, pauses.size() - 1)], stop)) {
            return;
        }
    }
}

}  // namespace quilm::lan
