#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

namespace quilm::desktop::bluez {

// Why BlueZ cannot be asked anything: there is no system bus, or BlueZ is not on it.
std::optional<std::string> unreachable();

// Calls `gone` when BlueZ leaves the system bus, as it does when it stops or restarts, for as long as the
// object returned lives.
std::unique_ptr<QObject> on_leaving(std::function<void()> gone);

// The MTU that was agreed on with the connected device at this address. Blocks for a moment.
std::optional<std::uint16_t> mtu(const QString& address);

}  // namespace quilm::desktop::bluez
