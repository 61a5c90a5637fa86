#include "app/runtime_loop.h"

#include <utility>

#include "base/overloaded.h"
#include "base/time.h"
#include "os/environment.h"
#include "os/process.h"

namespace quilm::app {
namespace {

using namespace std::chrono_literals;
using Clock = Inbox::Clock;

constexpr auto kTickInterval = 250ms;
constexpr auto kSaveRetryInterval = 2s;

bool is_storage_retry(const engine::Input& input) {
    const auto* command = std::get_if<engine::input::Command>(&input);
    return command != nullptr && json::find_text(command->command, "cmd") == "storage_retry";
}

}  // namespace

Runtime::Runtime(RuntimeSetup setup, Inbox& inbox, const PhotoStore& photos, FtWorkers& transfers,
                 std::stop_token stop)
    : setup_(std::move(setup)),
      inbox_(inbox),
      storage_(setup_.data_folder, std::move(stop)),
      links_(parse_transports(os::environment_variable("QUILM_TRANSPORT").value_or("")), setup_.radio, inbox,
             setup_.sink),
      executor_(inbox, setup_.sink, links_, storage_, photos, transfers) {}

void Runtime::run() {
    start_engine(storage_.load_state());
    auto next_tick = Clock::now() + kTickInterval;
    // Whether a message came since the last tick, and since memory was last given back.
    bool quiet = true;
    bool worked = true;
    while (!inbox_.drained()) {
        // The tick goes first, or a steady stream of messages would starve the engine's timers.
        const auto now = Clock::now();
        const bool ticked = now >= next_tick;
        if (ticked) {
            next_tick = now + kTickInterval;
            // Once a burst, such as the start or the pages' first look at the views, has died down.
            if (std::exchange(quiet, true) && std::exchange(worked, false)) {
                os::give_back_free_memory();
            }
            feed(engine::input::Tick{});
        } else if (auto message = inbox_.receive_until(next_tick)) {
            receive(std::move(*message));
            quiet = false;
            worked = true;
        }
        // A burst of messages, such as a hundred contact photos, changes a view once for each: the pages
        // get it once, after the burst, or at the tick should the burst go on.
        if (ticked || inbox_.size() == 0) {
            executor_.send_changes(*engine_);
        }
        tend_storage();
    }
    executor_.apply_effects(engine_->save_unsaved(), *engine_);
    storage_.retry_save(Storage::Prompt::No);
}

void Runtime::start_engine(const std::optional<Bytes>& saved) {
    engine_.emplace(setup_.config, saved, unix_now());
    if (engine_->saved_state_unreadable()) {
        storage_.reject_loaded_state();
    }
    executor_.apply_effects(engine_->take_effects(), *engine_);
    executor_.send_changes(*engine_);
    // The tray's counts come from these two, whether or not a page asks.
    for (const std::string_view name : {"threads", "missed"}) {
        setup_.sink(changed_event(name, engine_->view(name)));
    }
    setup_.sink({{"ev", "reload"}});
}

void Runtime::receive(RuntimeMsg message) {
    std::visit(
        Overloaded{
            [this](engine::Input& input) { is_storage_retry(input) ? retry_storage() : feed(input); },
            [this](ble::BleEvent& event) { feed(links_.ble_input(std::move(event))); },
            [this](ViewRequest& request) { request.reply.set_value(view(request.what, request.argument)); },
            [this](ViewTextRequest& request) {
                request.reply.set_value(view_text(request.what, request.argument));
            },
            [this](LogRequest& request) { request.reply.set_value(engine_->log_lines()); },
        },
        message);
}

void Runtime::feed(const engine::Input& input) {
    executor_.apply_effects(engine_->handle(input, unix_now()), *engine_);
    links_.bluetooth_fallback();
}

std::optional<Json> Runtime::own_view(std::string_view what) const {
    if (what == "storage") {
        return storage_.status();
    }
    if (what == "bluetooth") {
        return links_.bluetooth_problem();
    }
    return std::nullopt;
}

Json Runtime::view(std::string_view what, std::string_view argument) const {
    auto own = own_view(what);
    return own ? std::move(*own) : engine_->view(what, argument);
}

std::string Runtime::view_text(std::string_view what, std::string_view argument) const {
    const auto own = own_view(what);
    return own ? json::dump(*own) : engine_->view_text(what, argument);
}

void Runtime::retry_storage() {
    if (storage_.has_unsaved_state()) {
        storage_.retry_save(Storage::Prompt::Yes);
    } else if (storage_.out_of_reach()) {
        if (auto saved = storage_.load_state()) {
            // The engine that stood in may be in the middle of pairing.
            links_.stop_searching();
            start_engine(saved);
        }
    }
    announce_storage();  // changed or not: the page waits for it to free its button
}

void Runtime::tend_storage() {
    const auto now = Clock::now();
    if (!storage_.has_unsaved_state()) {
        next_save_retry_ = now + kSaveRetryInterval;
    } else if (now >= next_save_retry_) {
        storage_.retry_save(Storage::Prompt::No);
        next_save_retry_ = Clock::now() + kSaveRetryInterval;
    }
    if (storage_.status() != announced_storage_) {
        announce_storage();
    }
}

void Runtime::announce_storage() {
    announced_storage_ = storage_.status();
    setup_.sink(changed_event("storage", announced_storage_));
}

}  // namespace quilm::app
