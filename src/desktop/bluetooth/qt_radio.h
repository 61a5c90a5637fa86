#pragma once

#include <memory>

#include "ble/radio.h"

namespace quilm::desktop {

// Qt Bluetooth, with an event loop on the calling thread.
std::unique_ptr<ble::Radio> make_qt_radio();

}  // namespace quilm::desktop
