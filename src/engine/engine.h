#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/time.h"
#include "core/random.h"
#include "engine/config.h"
#include "engine/effect.h"
#include "engine/input.h"
#include "engine/pairing_facts.h"

namespace quilm::engine {

class Machine;

// The phone-link state machine: one input in, a list of effects out. It has no thread, clock, socket or
// file, and is used from one thread.
class Engine {
public:
    // The first effects wait in `take_effects`.
    Engine(EngineConfig config, std::optional<ByteView> saved, Millis now,
           core::Random& random = core::system_random());
    ~Engine();

    // True when the saved state given at construction did not parse. The engine then starts afresh, and
    // its first effects save over that state: whoever wants to keep it must set it aside before.
    bool saved_state_unreadable() const { return saved_state_unreadable_; }

    [[nodiscard]] std::vector<Effect> take_effects();
    [[nodiscard]] std::vector<Effect> handle(const Input& input, Millis now);

    // Saves whatever is still unsaved, without waiting for its turn. For the way out.
    [[nodiscard]] std::vector<Effect> save_unsaved();

    // Null for an unknown name.
    Json view(std::string_view name, std::string_view argument = {}) const;
    // The same as JSON text, which some views write faster than their values.
    std::string view_text(std::string_view name, std::string_view argument = {}) const;

    // The event log, oldest line first.
    const std::vector<std::string>& log_lines() const;

    PairingFacts pairing_facts() const;

private:
    std::unique_ptr<Machine> machine_;
    bool saved_state_unreadable_ = false;
};

}  // namespace quilm::engine
