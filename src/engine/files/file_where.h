#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "base/result.h"
#include "base/time.h"
#include "engine/files/transfer_messages.h"

namespace quilm::engine {

// How long the phone has to answer an "ft_open".
constexpr Millis kWhereTimeout = 25 * kSecond;

// The phone's own Wi-Fi, which the user must join by hand.
struct Hotspot {
    std::string ssid;
    std::string pass;
};

// Where the phone will serve a session.
struct FileWhere {
    FtTarget target;
    std::string path;
    std::optional<Hotspot> join;
    bool paused = false;
    bool two_links = false;
};

// An "ft_where" message: the answer to an "ft_open" or, with an error, the end of an offer or a session.
struct WhereAnswer {
    std::string id;
    std::optional<std::string> err;
    std::optional<std::uint64_t> request;
    Result<FileWhere> where;

    // Whether the phone now waits for a connection, and so must be told if none will come.
    bool opens_session() const { return !err && !id.empty(); }
};

WhereAnswer parse_where(const Json& message);

}  // namespace quilm::engine
