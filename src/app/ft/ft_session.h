#pragma once

#include <functional>

#include "app/ft/ft_service.h"
#include "app/ft/timing.h"
#include "engine/files/transfer_messages.h"

namespace quilm::app::ft {

using Tell = std::function<void(engine::TransferReport::News)>;

// Runs one transfer on the calling thread, from the first dial to its `Done`. By the time that is told, the
// transfer's connections are closed and its unfinished files removed.
void run_transfer(const engine::TransferStart& start, FtService& service, const FtTiming& timing,
                  const Tell& tell);

}  // namespace quilm::app::ft
