#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "base/json.h"
#include "core/lan_messages.h"
#include "engine/calls/wifi_messages.h"
#include "engine/files/transfer_messages.h"

namespace quilm::engine {
namespace input {

struct BleConnected {
    std::uint64_t value_size = 0;  // the most that one write or notification carries
};

// The Bluetooth link went down.
struct LinkClosed {};

// From the Bluetooth control characteristic: a whole message or one fragment.
struct Message {
    Bytes bytes;
};

// From the Bluetooth audio characteristic.
struct Voice {
    Bytes datagram;
};

struct Lan {
    core::LanEvent event;
};

struct Wifi {
    WifiEvent event;
};

struct Transfer {
    TransferEvent event;
};

// 20 ms of the microphone at 16 kHz.
struct Mic {
    std::vector<std::int16_t> samples;
};

struct Tick {};

// From the pages or the shell: an object with a "cmd".
struct Command {
    Json command;
};

}  // namespace input

// Everything that can happen to the engine.
using Input = std::variant<input::BleConnected, input::LinkClosed, input::Message, input::Voice, input::Lan,
                           input::Wifi, input::Transfer, input::Mic, input::Tick, input::Command>;

}  // namespace quilm::engine
