#pragma once

#include "base/json_fwd.h"
#include "engine/calls/call.h"

namespace quilm::engine {

// `away`: the call waits for a lost link.
Json call_view(const Call& call, bool away);

}  // namespace quilm::engine
