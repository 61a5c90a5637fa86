#include "app/ft/dial.h"

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/ft/ft_conn.h"
#include "base/channel.h"
#include "os/thread.h"

namespace quilm::app::ft {
namespace {

using Clock = std::chrono::steady_clock;

// Each address takes a thread, and the list is the phone's. A real one has a handful.
constexpr std::size_t kMaxAddresses = 16;

std::vector<Ipv4> worth_dialling(const std::vector<Ipv4>& listed) {
    std::vector<Ipv4> addresses;
    for (const Ipv4 address : listed) {
        if (addresses.size() < kMaxAddresses && std::ranges::count(addresses, address) == 0) {
            addresses.push_back(address);
        }
    }
    return addresses;
}

// The first address to answer, or what went wrong with each.
Result<Ipv4, std::set<std::string>> dial_wave(const engine::FtTarget& target,
                                              std::chrono::milliseconds attempt, Clock::time_point deadline,
                                              const std::stop_token& stop) {
    Channel<FtResult<Ipv4>> outcomes;
    const std::stop_callback on_stop(stop, [&] { outcomes.close(); });
    std::set<std::string> failures;
    std::vector<std::jthread> probes;
    for (const Ipv4 address : worth_dialling(target.addresses)) {
        auto probe = os::start_thread("quilm-dial", [&, address](const std::stop_token& over) {
            outcomes.send(connect(target, address, attempt, {net::kNoLimit, over}).map([&](const FtConn&) {
                return address;
            }));
        });
        if (probe) {
            probes.push_back(std::move(*probe));
        } else {
            failures.insert(probe.error());
        }
    }
    for (std::size_t waiting = probes.size(); waiting > 0; --waiting) {
        const auto outcome = outcomes.receive_until(deadline);
        if (!outcome) {
            failures.insert("no answer");
            break;
        }
        if (*outcome) {
            return **outcome;
        }
        failures.insert(outcome->error().text);
    }
    return fail(std::move(failures));
}

}  // namespace

FtResult<Ipv4> dial(const engine::FtTarget& target, std::chrono::milliseconds total, const FtTiming& timing,
                    const std::stop_token& stop) {
    const auto deadline = Clock::now() + total;
    for (auto wave_limit = timing.first_wave;; wave_limit = timing.later_wave) {
        const auto attempt = std::min(total, wave_limit);
        const auto answered =
            dial_wave(target, attempt, Clock::now() + attempt + timing.handshake_grace, stop);
        if (stop.stop_requested()) {
            return stopped();
        }
        if (answered) {
            return *answered;
        }
        if (Clock::now() + timing.between_waves >= deadline) {
            return failed(fmt::format("unreachable ({})", fmt::join(answered.error(), ", ")));
        }
        if (!os::sleep_for(timing.between_waves, stop)) {
            return stopped();
        }
    }
}

}  // namespace quilm::app::ft
