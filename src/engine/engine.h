#pragma once

#include <cstdint>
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

namespace quilm::engine {

class Machine;

// What the runtime goes by when it decides whether, and how soon, to look for the phone over Bluetooth.
struct PairingFacts {
    bool invite_pending = false;
    bool invite_has_addresses = false;
    bool trying_code = false;
    bool paired = false;
    bool paired_over_ble = false;
    bool knows_lan_address = false;
    std::uint32_t failed_lan_links = 0;  // in a row, each closed before it was secure
};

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
    bool saved_state_unreadable() const;

    [[nodiscard]] std::vector<Effect> take_effects();
    [[nodiscard]] std::vector<Effect> handle(const Input& input, Millis now);

    // Saves whatever is still unsaved, without waiting for its turn. For the way out.
    [[nodiscard]] std::vector<Effect> save_unsaved();

    // Null for an unknown name.
    Json view(std::string_view name, std::string_view argument = {}) const;

    // The event log, oldest line first.
    const std::vector<std::string>& log_lines() const;

    PairingFacts pairing_facts() const;

private:
    std::unique_ptr<Machine> machine_;
};

}  // namespace quilm::engine
