/*
 * Wraps the machine so that each input goes in with its time and the effects it caused come out in
 * the same call. Views, log and pairing facts are read straight from the machine and queue nothing
 * here.
 */
#include "engine/engine.h"

#include <utility>

#include "engine/machine.h"

namespace quilm::engine {

Engine::Engine(EngineConfig config, std::optional<ByteView> saved, Millis now, core::Random& random) {
    Result<Saved> state = saved ? Saved::from_json(text_of(*saved)) : Saved{};
    // This has to be read before `state` is moved from. Having no saved state at all is not a
    // failure and leaves the flag false.
    saved_state_unreadable_ = !state;
    machine_ = std::make_unique<Machine>(std::move(config), std::move(state).value_or(Saved{}), now, random);
}

Engine::~Engine() = default;

std::vector<Effect> Engine::take_effects() {
    return machine_->turn().take_effects();
}

std::vector<Effect> Engine::handle(const Input& input, Millis now) {
    machine_->handle(input, now);
    return take_effects();
}

std::vector<Effect> Engine::save_unsaved() {
    // Without unsaved changes no save is added, but effects still waiting are returned all the
    // same.
    if (machine_->turn().dirty()) {
        machine_->turn().save();
    }
    return take_effects();
}

Json Engine::view(std::string_view name, std::string_view argument) const {
    return machine_->routes().build_view(name, argument);
}

std::string Engine::view_text(std::string_view name, std::string_view argument) const {
    return machine_->routes().write_view(name, argument);
}

const std::vector<std::string>& Engine::log_lines() const {
    return machine_->turn().log_lines();
}

PairingFacts Engine::pairing_facts() const {
    return machine_->connection().pairing_facts();
}

}  // namespace quilm::engine
