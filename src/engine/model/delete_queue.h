#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "base/time.h"
#include "core/random.h"
#include "engine/model/deletion.h"

namespace quilm::engine {

enum class DeleteOutcome { Unknown, Done, Refused, Later };

// The deletions that the phone has yet to carry out in its own store, oldest first.
struct DeleteQueue {
    struct Op {
        std::string op;
        Target what;
        Millis at = 0;

        // Not saved: after a restart every deletion is due at once.
        Millis next_try = 0;
        std::uint32_t tries = 0;
        bool in_flight = false;

        bool operator==(const Op&) const = default;
    };

    std::vector<Op> ops;

    void push(std::vector<Target> targets, Millis now, core::Random& random);

    // The messages to send now. They count as sent.
    std::vector<Json> due_messages(Millis now);
    DeleteOutcome on_done(std::string_view op, std::string_view why, Millis now);

    // Makes every deletion due at once, as if it had never been sent.
    void reset_tries();

    bool operator==(const DeleteQueue&) const = default;
};

}  // namespace quilm::engine
