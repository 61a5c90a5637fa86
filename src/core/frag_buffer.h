#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/crypto.h"

namespace quilm::core {

// Joins "frag" messages. Fragments travel outside the seal, so what it holds is always bounded.
class FragBuffer {
public:
    struct Outcome {
        std::optional<Json> message;
        bool overflow = false;
    };

    // Gives the message that is now complete: `message` itself when it is no fragment. Beyond 64 unfinished
    // messages or 8 MiB, the oldest are dropped.
    std::optional<Json> push(Json message);

    // For a peer that is not yet trusted: beyond 4 unfinished messages or 64 KiB, drops everything.
    Outcome push_limited(Json message);

private:
    struct Entry {
        Sha256Digest id;  // hashed, for the sender chooses its length
        std::vector<std::optional<std::string>> parts;
        std::size_t bytes = 0;
    };

    std::optional<Json> take(Json message);
    bool holds_more_than(std::size_t entries, std::size_t bytes) const;

    std::vector<Entry> entries_;  // oldest first
};

}  // namespace quilm::core
