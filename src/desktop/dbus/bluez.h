#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace quilm::desktop::bluez {

// The MTU that was agreed on with the connected device at this address. Blocks for a moment.
std::optional<std::uint16_t> mtu(const QString& address);

}  // namespace quilm::desktop::bluez
