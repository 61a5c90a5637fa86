#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/engine.h"
#include "support/seeded_random.h"

namespace quilm::test {

// An engine on a fake clock, with a record of all that it has put out.
class EngineRig {
public:
    static constexpr Millis kStart = 1'700'000'000'000;
    static constexpr Millis kTickInterval = 250;

    // Stands for a part of the world around the engine, and may answer with `post`.
    class Peer {
    public:
        virtual void carry_out(const engine::Effect& effect) = 0;
        virtual void tick() = 0;
        virtual void on_engine_gone() = 0;

    protected:
        ~Peer() = default;
    };

    EngineRig();

    void attach(Peer& peer) { peers_.push_back(&peer); }
    void detach(Peer& peer) { std::erase(peers_, &peer); }

    // Queues an input; `settle` hands in all that is queued, and all that the peers answer.
    void post(engine::Input input) { inputs_.push_back(std::move(input)); }
    void settle();
    void feed(engine::Input input);
    void command(Json command);

    Millis now() const { return now_; }

    // What the local-network transport looks for, as the engine's orders have left it. Only a search for the
    // paired phone puts what it reaches on trial.
    enum class LanSearch { None, PairedPhone, Invite, Code };
    LanSearch lan_search() const { return lan_search_; }

    // Each connection that the transport makes has a number of its own.
    std::uint64_t next_connection() { return ++connections_; }

    // Lets time pass, with a tick every 250 ms and one at its very end.
    void advance(std::chrono::milliseconds span);

    // Moves the clock, forwards or back, with no tick.
    void shift_clock(std::chrono::milliseconds span) { now_ += span.count(); }

    // Ends the program as the user would, and starts it again.
    void restart();

    // Ends it without warning, and starts it again from this state.
    void restart_from(const std::optional<std::string>& state);

    // What the last `Save` carried.
    const std::string& saved() const { return saved_; }

    engine::Engine& engine() { return *engine_; }
    Json view(std::string_view name, std::string_view argument = {}) const;
    std::string view_text(std::string_view name, std::string_view argument = {}) const;
    const std::vector<std::string>& log() const { return engine_->log_lines(); }

    // The effects since the start or the last `clear_effects`.
    const std::vector<engine::Effect>& effects() const { return effects_; }
    void clear_effects() { effects_.clear(); }
    std::vector<std::string> changed_views() const;

    // Those of one kind: an effect, or a LAN, Bluetooth, Wi-Fi or transfer order inside one.
    template <class Kind>
    std::vector<Kind> effects() const {
        std::vector<Kind> found;
        for (const engine::Effect& effect : effects_) {
            if (const Kind* match = find<Kind>(effect)) {
                found.push_back(*match);
            }
        }
        return found;
    }

    template <class Kind, class Value>
    static const Kind* find(const Value& value) {
        if constexpr (std::is_same_v<Kind, Value>) {
            return &value;
        } else if constexpr (requires { value.valueless_by_exception(); }) {
            return std::visit([](const auto& inner) { return find<Kind>(inner); }, value);
        } else if constexpr (requires { value.control; }) {
            return find<Kind>(value.control);
        } else if constexpr (requires { value.command; }) {
            return find<Kind>(value.command);
        } else {
            return nullptr;
        }
    }

    engine::EngineConfig config{"Desk", "Tower 3", "Windows", "1.9.0 (windows)", "Downloads/Quilm"};

private:
    void follow_lan_search(const engine::Effect& effect);
    void carry_out(std::vector<engine::Effect> effects);

    Millis now_ = kStart;
    SeededRandom random_;
    std::optional<engine::Engine> engine_;
    std::vector<Peer*> peers_;
    std::deque<engine::Input> inputs_;
    std::vector<engine::Effect> effects_;
    std::string saved_;
    LanSearch lan_search_ = LanSearch::None;
    std::uint64_t connections_ = 0;
};

}  // namespace quilm::test
