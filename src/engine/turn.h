#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/bytes.h"
#include "base/time.h"
#include "core/random.h"
#include "engine/effect.h"

namespace quilm::engine {

// The engine's side of the input being handled: its time, and everything that handling it puts out.
class Turn {
public:
    using Snapshot = std::function<Bytes()>;  // the state to save, as it is now

    Turn(Millis now, core::Random& random, Snapshot snapshot);

    void begin(Millis now) { now_ = now; }

    // Ends the turn: its own effects, then a save when one is due, then each changed view once.
    std::vector<Effect> take_effects();

    Millis now() const { return now_; }
    core::Random& random() { return random_; }

    void push_effect(Effect effect);

    // Marks a view as changed. `view` must be a literal: it is kept until the turn ends.
    void changed(std::string_view view);

    // Writes a line to the event log.
    template <typename... Args>
    void note(fmt::format_string<Args...> format, Args&&... args) {
        note_str(fmt::format(format, std::forward<Args>(args)...));
    }
    void note_str(std::string line);
    // A line about a connection that has not proved to be the phone. Anyone can cause as many of these as
    // they like, so only a few a second are written, the rest of the same format are summed, and they
    // never take the place of a line about the phone.
    template <typename... Args>
    void note_unproven(fmt::format_string<Args...> format, Args&&... args) {
        note_unproven_str(fmt::string_view(format), fmt::format(format, std::forward<Args>(args)...));
    }
    void note_unproven_str(fmt::string_view format, std::string line);
    // Writes what is owed for the unproven lines held back, as far as the limit lets it. For the tick.
    void sum_held_lines();
    const std::vector<std::string>& log_lines() const { return log_; }

    // The saved state has changed; it is written within two seconds.
    void mark_dirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }

    // Writes the saved state now, ahead of every later effect.
    void save();

private:
    // Unproven lines of one format that were not written.
    struct Held {
        std::string format;
        std::string last_line;
        std::uint64_t count = 0;
    };

    bool save_due() const;
    bool room_for_unproven();
    void write_sum(const Held& held);
    void write_unproven(std::string line);
    void append(std::string line, bool unproven);

    Millis now_;
    core::Random& random_;
    Snapshot snapshot_;
    std::vector<Effect> effects_;
    std::vector<std::string_view> changed_views_;
    std::vector<std::string> log_;
    std::vector<bool> unproven_;  // beside each line of the log
    std::size_t unproven_kept_ = 0;
    std::deque<Millis> unproven_written_;  // the latest few
    std::vector<Held> held_;               // in the order in which they were first held back
    bool dirty_ = true;
    Millis last_save_ = 0;
};

}  // namespace quilm::engine
