#pragma once

#include <functional>

#include "app/ft/ft_conn.h"
#include "app/ft/ft_error.h"
#include "app/ft/ledger.h"

namespace quilm::app {

// Moves a transfer's segments in one direction. When, and on which connection, is the session's business.
class Courier {
public:
    using Connect = std::function<FtResult<FtConn>()>;

    virtual ~Courier() = default;

    // Runs before each pass over the segments, while none is under way.
    virtual FtResult<void> prepare(const Connect& connect) = 0;

    // Runs on several threads at once, each with a connection of its own.
    virtual FtResult<void> carry(const Segment& segment, FtConn& conn) = 0;
};

}  // namespace quilm::app
