#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "base/bytes.h"

namespace quilm::core {

struct WifiHelloAnswer {
    std::optional<bool> flag;
};

struct WifiData {
    ByteView body;  // one sealed datagram
};

struct WifiOther {
    ByteView body;
};

// A datagram of the Wi-Fi path. The bodies point into the bytes that were parsed.
using WifiDatagram = std::variant<WifiHelloAnswer, WifiData, WifiOther>;

namespace wifi {

Bytes hello_datagram(std::uint64_t id, std::optional<bool> flag);
Bytes data_datagram(ByteView sealed);

// Nothing for a datagram that is not ours, which includes the answer to any hello but `hello_id`.
std::optional<WifiDatagram> parse_datagram(ByteView bytes, std::uint64_t hello_id);

// The counter of a sealed datagram, unverified.
std::optional<std::uint32_t> peek_counter(ByteView sealed);

}  // namespace wifi
}  // namespace quilm::core
