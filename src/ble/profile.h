#pragma once

#include <cstdint>
#include <string_view>

// How the phone presents itself over Bluetooth LE.
namespace quilm::ble {

constexpr std::string_view kPhoneService = "7e1a0001-5b8f-4c2a-9d3e-2f6a1b0c9d01";
constexpr std::string_view kControlCharacteristic = "7e1a0002-5b8f-4c2a-9d3e-2f6a1b0c9d01";
constexpr std::string_view kAudioCharacteristic = "7e1a0003-5b8f-4c2a-9d3e-2f6a1b0c9d01";
constexpr std::uint16_t kAdvertCompany = 0xFFFF;

// What every connection starts with, until a larger one is agreed on.
constexpr std::uint16_t kDefaultMtu = 23;

}  // namespace quilm::ble
