#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "base/time.h"

// What the engine orders of the Wi-Fi datagram path, and what the path reports back.
namespace quilm::engine {

// Greets the phone at every address and takes the first that answers. Replaces a running path.
struct WifiStart {
    std::vector<std::string> addresses;
    std::vector<bool> hotspot;  // by address: it is the phone's own hotspot
    std::uint16_t port = 0;
    std::uint64_t id = 0;  // every hello carries it, and every answer must
    bool check = false;    // only find out whether the phone answers
};
struct WifiStop {};
struct WifiSend {
    Bytes datagram;  // sealed
};
// A datagram that the path handed on has opened: it alone counts as the phone's.
struct WifiOpened {
    std::uint32_t counter = 0;
    Millis arrived = 0;  // as its `WifiData` said
};

using WifiControl = std::variant<WifiStart, WifiStop, WifiSend, WifiOpened>;

struct WifiAnswered {
    bool hotspot = false;
};
// The phone has fallen silent, and the path looks for it again.
struct WifiQuiet {};
// Anyone may have sent it: it counts for nothing until the engine has opened it.
struct WifiData {
    Bytes datagram;      // sealed
    Millis arrived = 0;  // on the path's own clock
};
struct WifiCheckDone {
    bool answered = false;
};
struct WifiNote {
    std::string text;
};

using WifiEvent = std::variant<WifiAnswered, WifiQuiet, WifiData, WifiCheckDone, WifiNote>;

}  // namespace quilm::engine
