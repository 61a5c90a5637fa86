#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/time.h"

namespace quilm::engine {

// The phone's call types. It may send others, which are kept and shown as they are.
namespace call_kind {
constexpr std::int64_t kIncoming = 1;
constexpr std::int64_t kOutgoing = 2;
constexpr std::int64_t kMissed = 3;
constexpr std::int64_t kRejected = 5;
constexpr std::int64_t kBlocked = 6;
}  // namespace call_kind

// A place in the call log: calls are ordered by time, then by row number.
struct CallPosition {
    Millis ts = 0;
    std::int64_t row = 0;

    // An id that is not a number counts as row 0.
    static CallPosition of(std::string_view id, Millis ts);

    auto operator<=>(const CallPosition&) const = default;
};

// One row of the phone's call log.
struct CallRow {
    std::string id;
    std::string num;
    std::optional<std::string> name;
    std::int64_t kind = 0;
    Millis ts = 0;
    std::int64_t dur = 0;
    std::optional<std::int64_t> sim;

    static CallRow from_phone_row(const Json& row);

    CallPosition position() const { return CallPosition::of(id, ts); }

    // Names the call for good, as "id@ts": the id alone will not do, since the phone reuses ids.
    std::string key() const;

    bool operator==(const CallRow&) const = default;
};

}  // namespace quilm::engine
