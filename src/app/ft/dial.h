#pragma once

#include <chrono>
#include <stop_token>

#include "app/ft/ft_error.h"
#include "app/ft/timing.h"
#include "base/ipv4.h"
#include "engine/files/transfer_messages.h"

namespace quilm::app::ft {

// Tries the phone's addresses side by side, wave after wave, and gives the first that proves to be the phone.
FtResult<Ipv4> dial(const engine::FtTarget& target, std::chrono::milliseconds total, const FtTiming& timing,
                    const std::stop_token& stop);

}  // namespace quilm::app::ft
