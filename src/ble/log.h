/*
 * Defines the compile-time log target `quilm_ble` for the Bluetooth code.
 */
#pragma once

#include "base/log.h"

namespace quilm::ble {

constexpr log::Target kLog{"quilm_ble"};

}  // namespace quilm::ble
