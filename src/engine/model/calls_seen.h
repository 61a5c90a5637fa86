#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/model/call_row.h"

namespace quilm::engine {

// A missed call reported live whose row in the call log has not come yet.
struct PendingMissed {
    std::string id;
    std::string peer;  // number key

    bool operator==(const PendingMissed&) const = default;
};

// A missed call that was seen before its row came, and waits to absorb that row.
struct SeenLive {
    std::string id;
    std::string peer;       // number key
    std::uint32_t age = 0;  // how many lists with new calls have gone by since

    bool operator==(const SeenLive&) const = default;
};

// Says that the user has seen the calls up to a point; the phone and its devices exchange these.
struct CallSeenMark {
    Millis ts = 0;
    std::int64_t up_row = 0;
    std::vector<std::string> lids;  // ids of calls that were seen while they had no row
    std::optional<std::string> op;  // the phone confirms our mark by repeating this

    bool covers(CallPosition call) const;
    bool covers_key(std::string_view call_key) const;
    bool has_lid(std::string_view id) const;

    // A mark never moves back.
    void raise_to(CallPosition position);
    void add_lids(std::span<const std::string> ids);

    bool operator==(const CallSeenMark&) const = default;
};

namespace model {

// The id of a call or a mark without its surrounding white space; nothing when it is empty or too long.
std::optional<std::string_view> clean_id(std::string_view id);

}  // namespace model
}  // namespace quilm::engine
