#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/support/engine_rig.h"

namespace quilm::test {

// Strangers on the local network who call the computer back, each from an address of its own, and say
// nothing. While the engine searches for the paired phone, each one that is let go or hangs up calls again
// at once, and half of them hang up by turns, one at every tick.
class Callers final : private EngineRig::Peer {
public:
    struct Manner {
        bool call_again = true;
        bool hang_up = true;
    };

    Callers(EngineRig& rig, std::size_t count, Manner manner);
    Callers(EngineRig& rig, std::size_t count) : Callers(rig, count, Manner{}) {}
    Callers(const Callers&) = delete;
    Callers& operator=(const Callers&) = delete;
    ~Callers();

    // Every connection that they have made, oldest first.
    const std::vector<std::uint64_t>& connections() const { return made_; }
    std::size_t dismissed() const { return dismissed_; }

private:
    void carry_out(const engine::Effect& effect) override;
    void tick() override;
    void on_engine_gone() override { std::ranges::fill(calls_, 0); }

    bool searching() const { return rig_.lan_search() == EngineRig::LanSearch::PairedPhone; }
    void call(std::size_t caller);
    void call_all();

    EngineRig& rig_;
    Manner manner_;
    std::vector<std::uint64_t> calls_;  // each caller's connection, 0 while it has none
    std::vector<std::uint64_t> made_;
    std::size_t dismissed_ = 0;
    std::size_t next_to_hang_up_ = 0;
};

}  // namespace quilm::test
