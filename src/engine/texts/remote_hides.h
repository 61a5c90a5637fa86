#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "engine/model/stores.h"

// What the phone reports about texts deleted on the user's other devices.
namespace quilm::engine::sms_state {

// The text keys under "ids". A bare row id is no key: the phone reuses those.
std::vector<std::string> message_ids(const Json& message);

// Entries that cannot name a text are passed over one by one.
std::vector<Gone> parse_hide_message(const Json& message);

std::vector<std::string> gone_keys(std::span<const Gone> gone);

// Removes the stored texts that the entries stand for.
RemoteHideResult apply_remote_hides(Stores& stores, std::span<const Gone> gone, std::string_view cc);

}  // namespace quilm::engine::sms_state
