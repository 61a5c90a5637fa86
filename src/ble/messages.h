#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/bytes.h"
#include "core/advert.h"

// What the runtime and the Bluetooth thread say to each other.
namespace quilm::ble {

struct Watch {
    std::optional<core::AdvertKey> key;
    bool any_phone = false;  // take the first phone seen, unchecked: there is no key before pairing
};
struct Unwatch {};
struct Disconnect {};
struct WriteControl {
    Bytes value;
};
struct WriteAudio {
    Bytes value;
};

using BleCommand = std::variant<Watch, Unwatch, Disconnect, WriteControl, WriteAudio>;

struct Connected {
    std::uint64_t value_size = 0;
};
struct Disconnected {};
struct Control {
    Bytes value;
};
struct Audio {
    Bytes value;
};
struct AdapterOn {};
struct Unavailable {
    std::string why;
};

using BleEvent = std::variant<Connected, Disconnected, Control, Audio, AdapterOn, Unavailable>;
using EventSink = std::function<void(BleEvent)>;

constexpr std::string_view kNoAdapter = "no Bluetooth adapter";
constexpr std::string_view kAdapterOff = "Bluetooth is off";

}  // namespace quilm::ble
