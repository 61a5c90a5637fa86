/*
 * Brings a runtime and a phone process into an answered call and lets tests wait for what either
 * of them says. The constructor goes through pairing, ringing, answering and the move to Wi-Fi,
 * and waits after each step for the state that the next one needs. Phone reports are JSON lines
 * from the subprocess, while runtime events come through a channel that the sink fills. Both pass
 * through one waiting loop, which throws when nothing fits.
 */
#include "calls/support/live_call.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "support/wait.h"

namespace quilm::test {
namespace {

Command phone_command() {
    const char* address = std::getenv("QUILM_PHONE_ADDRESS");
    if (address == nullptr) {
        throw std::runtime_error("a live call searches for its phone: run it under two-networks");
    }
    return {QUILM_TWO_NETWORKS, "--phone", QUILM_PHONE, "--address", address};
}

// An empty result from `next` ends the wait at once. The deadline is checked only between results,
// so a `next` that blocks can overrun it, and a match that arrives too late is not returned.
template <class Next>
Json await(std::string_view event, const LiveCall::Wanted& wanted, Next next) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (auto one = next(); one && std::chrono::steady_clock::now() < deadline; one = next()) {
        if (json::text(*one, "ev") == event && (!wanted || wanted(*one))) {
            return *one;
        }
    }
    throw std::runtime_error("waited in vain for " + std::string(event));
}

}  // namespace

// `events_` is declared before `runtime_`, so it exists before the sink can run and is destroyed
// after the runtime.
LiveCall::LiveCall()
    : phone_(phone_command()),
      runtime_(app::RuntimeHandle::start({.config = {.name = "Desk", .os = "Windows"},
                                          .data_folder = data_.path(),
                                          .sink = [this](Json event) { events_.send(std::move(event)); }})
                   .value()) {
    runtime_->command({{"cmd", "pair_text"}, {"text", await_report("ready")["invite"]}});
    await_report("serving");
    order({{"do", "ring"}, {"num", "+14155550100"}});
    await_view("call", [](const Json& call) { return json::text(call, "state") == "ringing"; });
    runtime_->command({{"cmd", "answer"}});
    await_view("link", [](const Json& link) { return json::is_true(json::member(link, "path"), "wifi"); });
}

Json LiveCall::await_report(std::string_view event, const Wanted& wanted) {
    // A line that does not parse gives no result, which ends the wait instead of being skipped.
    return await(event, wanted, [this] { return json::parse(phone_.read_line().value_or("")); });
}

Json LiveCall::await_event(std::string_view event, const Wanted& wanted) {
    return await(event, wanted, [this] { return events_.receive_for(kPatience); });
}

void LiveCall::await_view(const std::string& name, const Wanted& wanted) {
    if (!eventually([&] { return wanted(runtime_->view(name)); })) {
        throw std::runtime_error("the call got stuck: " + json::dump(runtime_->view(name)));
    }
}

}  // namespace quilm::test
