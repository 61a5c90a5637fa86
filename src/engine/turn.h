#pragma once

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
    // they like, so few are kept, and the rest of the same format are summed.
    template <typename... Args>
    void note_unproven(fmt::format_string<Args...> format, Args&&... args) {
        note_unproven_str(fmt::string_view(format), fmt::format(format, std::forward<Args>(args)...));
    }
    void note_unproven_str(fmt::string_view format, std::string line);
    const std::vector<std::string>& log_lines() const { return log_; }

    // The saved state has changed; it is written within two seconds.
    void mark_dirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }

    // Writes the saved state now, ahead of every later effect.
    void save();

private:
    bool save_due() const;

    Millis now_;
    core::Random& random_;
    Snapshot snapshot_;
    std::vector<Effect> effects_;
    std::vector<std::string_view> changed_views_;
    std::vector<std::string> log_;
    bool dirty_ = true;
    Millis last_save_ = 0;
};

}  // namespace quilm::engine
