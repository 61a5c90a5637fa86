#pragma once

#include "base/json_fwd.h"
#include "base/result.h"
#include "engine/calls/wifi_messages.h"

namespace quilm::engine {

// Reads the phone's "wv_where". The failure names what the offer lacks.
Result<WifiStart> read_wifi_offer(const Json& message);

}  // namespace quilm::engine
