// The saved state, as it comes back from the disk: damaged anywhere, or written by an older or newer program.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/model/saved.h"
#include "fuzz/support/world.h"

using namespace quilm;

namespace {

constexpr std::string_view kWords[] = {"static_priv",  "bridge_pub", "stores",   "lan_last", "lan_net",
                                       "ble",          "open_call",  "call_sim", "id",       "number",
                                       "+14155550100", "ts",         "body"};

// A state that the engine saved in one of its states, with one thing changed in it.
std::string changed_state(fuzz::FuzzInput& in) {
    fuzz::World world(static_cast<fuzz::World::Start>(in.byte() % fuzz::World::kStarts));
    for (std::size_t steps = in.byte() % 4; steps > 0; --steps) {
        world.phone_step(in);
    }
    world.restart();
    Json state = json::parse(world.saved()).value();
    for (std::size_t changes = 1 + in.byte() % 3; changes > 0; --changes) {
        in.mutate(state, kWords);
    }
    return json::dump(state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in({data, size});
    const std::string text = in.flag() ? changed_state(in) : std::string(text_of(in.rest()));

    // What reads back is what was written.
    if (const auto saved = engine::Saved::from_json(text)) {
        const auto again = engine::Saved::from_json(saved->to_json());
        if (!again || *again != *saved) {
            std::abort();
        }
    }

    // An engine started from it works, and saves only what it can read again.
    test::EngineRig rig;
    rig.restart_from(text);
    rig.advance(std::chrono::seconds(1));
    std::vector<engine::Effect> effects = rig.engine().save_unsaved();
    effects.insert(effects.end(), rig.effects().begin(), rig.effects().end());
    for (const engine::Effect& effect : effects) {
        if (const auto* save = test::EngineRig::find<engine::effect::Save>(effect);
            save && !engine::Saved::from_json(text_of(save->state))) {
            std::abort();
        }
    }
    for (const std::string_view name : {"call", "calls", "contacts", "files", "link", "missed", "threads"}) {
        json::dump(rig.view(name));
    }
    return 0;
}
