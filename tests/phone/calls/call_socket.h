#pragma once

#include <thread>

#include "phone/server/phone_server.h"

namespace quilm::phone {

// Gives a served phone its calls, with their Wi-Fi path on a UDP socket. The socket is read for as long as
// the returned thread runs, which must end before the server does.
[[nodiscard]] std::jthread serve_calls(PhoneServer& server);

}  // namespace quilm::phone
