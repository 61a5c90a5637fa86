#include "app/ft/ft_session.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "app/ft/dial.h"
#include "app/ft/receiver.h"
#include "app/ft/sender.h"
#include "core/crypto.h"
#include "os/thread.h"

namespace quilm::app::ft {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = FtError::Kind;
using Report = engine::TransferReport;

constexpr int kMostLosses = 6;
constexpr std::size_t kTagBytes = 3;

bool is_final(const FtError& error) {
    return error.kind == Kind::Code || error.refused("perm") || error.refused("space") ||
           error.refused("missing");
}

// What a pass's connections came to: the first failure, unless a later one ends the transfer.
class PassOutcome {
public:
    void add(FtError error) {
        const std::lock_guard lock(mutex_);
        if (result_ || (is_final(error) && !is_final(result_.error()))) {
            result_ = fail(std::move(error));
        }
    }

    FtResult<void> result() const {
        const std::lock_guard lock(mutex_);
        return result_;
    }

private:
    mutable std::mutex mutex_;
    FtResult<void> result_;
};

// Goes over the segments that are left, pass after pass, through pauses and lost connections.
class FtSession {
public:
    FtSession(const engine::TransferStart& start, FtService& service, const FtTiming& timing,
              const Tell& tell)
        : start_(start), service_(service), timing_(timing), tell_(tell) {}

    Report::Done run() {
        const auto progress = os::start_thread("quilm-progress", [this](const std::stop_token& over) {
            do {
                tell_progress();
            } while (os::sleep_for(timing_.progress, over));
        });
        const std::string tag = to_hex(core::crypto::random_bytes(kTagBytes));
        return start_.receive ? receive(tag) : send(tag);
    }

    void tell_totals() const {
        if (const std::uint64_t gone = ledger_.files_gone(); gone > 0) {
            tell_(Report::Missing{gone});
        }
        tell_progress();
    }

private:
    static Report::Done done(const FtResult<void>& outcome, std::vector<std::string> saved) {
        return {
            .why = outcome ? "" : outcome.error().text, .saved = std::move(saved), .ok = outcome.has_value()};
    }

    Report::Done send(const std::string& tag) {
        Sender sender(start_.files, tag, ledger_);
        return done(move_all(sender), {});
    }

    Report::Done receive(const std::string& tag) {
        SaveFolder folder(path_from_utf8(start_.folder), tag, timing_.between_renames);
        const auto on_listed = [this](std::vector<engine::NamedSize> files) {
            tell_(Report::FileList{std::move(files)});
        };
        Receiver receiver(start_.items, folder, ledger_, on_listed, service_.stop_token());
        const auto outcome = move_all(receiver).and_then([&] { return receiver.verdict(); });
        return done(outcome, folder.saved());
    }

    FtResult<void> move_all(Courier& courier) {
        const auto began = Clock::now();
        if (auto found = find_phone(std::chrono::milliseconds(start_.dial_ms)); !found) {
            return found;
        }
        tell_(Report::Answered{std::chrono::floor<std::chrono::milliseconds>(Clock::now() - began).count()});
        while (const auto run = service_.wait_to_run()) {
            auto outcome = run_pass(courier, *run);
            if (outcome || is_final(outcome.error()) || !recover(outcome.error(), *run)) {
                return outcome;
            }
        }
        return stopped();
    }

    FtResult<void> find_phone(std::chrono::milliseconds total) {
        return dial(start_.target, std::max(total, timing_.shortest_dial), timing_, service_.stop_token())
            .map([this](Ipv4 address) { address_ = address; });
    }

    // False when the transfer has lost too many connections to go on.
    bool recover(const FtError& error, const FtService::Run& run) {
        // Whatever broke after a pause or a stop cut the connections, the network is not to blame.
        if (run.cut.stop_requested() || error.kind == Kind::Changed) {
            return true;
        }
        if (error.refused("paused")) {
            service_.pause_unless_resumed_during(run);
            return true;
        }
        ++losses_;
        const std::string reason = error.kind == Kind::Phone ? "phone said " + error.text : error.text;
        tell_(Report::Note{fmt::format("connection lost ({}), try {}", reason, losses_)});
        if (losses_ > kMostLosses) {
            return false;
        }
        const auto backoff = std::min(timing_.first_backoff * (1 << (losses_ - 1)), timing_.longest_backoff);
        if (os::sleep_for(backoff, run.cut)) {
            // When no address answers, the old one is as good as any.
            std::ignore = find_phone(timing_.shortest_dial);
        }
        return true;
    }

    FtResult<void> run_pass(Courier& courier, const FtService::Run& run) {
        const Courier::Connect open = [&] {
            return connect(start_.target, address_, timing_.connect, {timing_.silence, run.cut});
        };
        if (auto prepared = courier.prepare(open); !prepared) {
            return prepared;
        }
        ledger_.begin_pass();
        PassOutcome outcome;
        const auto work = [&] { carry_segments(courier, open, run, outcome); };
        {
            // This thread works too, so a helper that cannot be started only costs speed.
            std::vector<Result<std::jthread>> helpers(ledger_.connections(start_.two_links ? 2 : 3) - 1);
            std::ranges::generate(helpers, [&] { return os::start_thread("quilm-files", work); });
            work();
        }
        return outcome.result();
    }

    void carry_segments(Courier& courier, const Courier::Connect& open, const FtService::Run& run,
                        PassOutcome& outcome) {
        std::optional<FtResult<FtConn>> conn;
        while (outcome.result()) {
            const auto segment = ledger_.next_segment();
            if (!segment) {
                return;
            }
            if (!conn) {
                conn = open();
            }
            const auto carried =
                conn->and_then([&](FtConn& opened) { return courier.carry(*segment, opened); });
            if (!carried) {
                // The phone paused the whole transfer: the others would only wait out their silence.
                if (carried.error().refused("paused")) {
                    service_.pause_unless_resumed_during(run);
                }
                outcome.add(carried.error());
            }
        }
    }

    void tell_progress() const { tell_(Report::Progress{ledger_.bytes_moved(), ledger_.files_finished()}); }

    const engine::TransferStart& start_;
    FtService& service_;
    const FtTiming& timing_;
    const Tell& tell_;
    Ledger ledger_;
    Ipv4 address_;
    int losses_ = 0;
};

}  // namespace

void run_transfer(const engine::TransferStart& start, FtService& service, const FtTiming& timing,
                  const Tell& tell) {
    FtSession session(start, service, timing, tell);
    Report::Done done = session.run();
    session.tell_totals();
    tell(std::move(done));
}

}  // namespace quilm::app::ft
