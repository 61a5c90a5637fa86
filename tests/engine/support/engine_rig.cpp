/*
 * Runs the engine on a fake clock and carries its effects to the peers, whose answers become new
 * inputs. Inputs wait in one queue, which `settle` empties in order, and each effect is recorded
 * after the peers have seen it. A restart replaces the engine but keeps the clock, the peers and
 * the connection count.
 */
#include "engine/support/engine_rig.h"

#include <algorithm>
#include <utility>

namespace quilm::test {

namespace effect = engine::effect;
namespace lan_command = core::lan_command;

EngineRig::EngineRig() {
    restart_from(std::nullopt);
}

void EngineRig::settle() {
    // Peers may post while an effect is carried out, so the input leaves the queue before it is
    // handled, and the loop runs until no answers are left.
    while (!inputs_.empty()) {
        const engine::Input input = std::move(inputs_.front());
        inputs_.pop_front();
        carry_out(engine_->handle(input, now_));
    }
}

void EngineRig::feed(engine::Input input) {
    post(std::move(input));
    settle();
}

void EngineRig::command(Json command) {
    feed(engine::input::Command{std::move(command)});
}

void EngineRig::advance(std::chrono::milliseconds span) {
    const Millis end = now_ + span.count();
    do {
        // A span of 600 ms gives ticks at 250, 500 and 600 ms, and even a span of zero gives one.
        // Peers tick first, so what they post reaches the engine ahead of its own tick.
        now_ = std::min(end, now_ + kTickInterval);
        for (Peer* peer : peers_) {
            peer->tick();
        }
        feed(engine::input::Tick{});
    } while (now_ < end);
}

void EngineRig::restart() {
    carry_out(engine_->save_unsaved());
    restart_from(saved_);
}

void EngineRig::restart_from(const std::optional<std::string>& state) {
    for (Peer* peer : peers_) {
        peer->on_engine_gone();
    }
    // Cleared after the peers are told, so that nothing meant for the old engine reaches the new
    // one.
    inputs_.clear();
    effects_.clear();
    lan_search_ = LanSearch::None;
    engine_.emplace(config, state ? std::optional(bytes_of(*state)) : std::nullopt, now_, random_);
    // Effects of the start itself follow no input, so they are fetched here.
    carry_out(engine_->take_effects());
}

Json EngineRig::view(std::string_view name, std::string_view argument) const {
    return engine_->view(name, argument);
}

std::string EngineRig::view_text(std::string_view name, std::string_view argument) const {
    return engine_->view_text(name, argument);
}

std::vector<std::string> EngineRig::changed_views() const {
    std::vector<std::string> views;
    for (const effect::Changed& changed : effects<effect::Changed>()) {
        views.push_back(changed.view);
    }
    return views;
}

void EngineRig::follow_lan_search(const engine::Effect& effect) {
    if (find<lan_command::Find>(effect)) {
        lan_search_ = LanSearch::PairedPhone;
    } else if (find<lan_command::PairAt>(effect)) {
        lan_search_ = LanSearch::Invite;
    } else if (find<lan_command::AskCode>(effect)) {
        lan_search_ = LanSearch::Code;
    } else if (find<lan_command::Stop>(effect) || find<lan_command::Prove>(effect)) {
        lan_search_ = LanSearch::None;
    }
}

void EngineRig::carry_out(std::vector<engine::Effect> effects) {
    for (engine::Effect& one : effects) {
        if (const auto* save = find<effect::Save>(one)) {
            saved_ = text_of(save->state);
        }
        // Done before the peers see the effect, because they ask `lan_search` while reacting to
        // it.
        follow_lan_search(one);
        for (Peer* peer : peers_) {
            peer->carry_out(one);
        }
        effects_.push_back(std::move(one));
    }
}

}  // namespace quilm::test
