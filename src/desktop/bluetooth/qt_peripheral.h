/*
 * Makes a Bluetooth LE peripheral from a discovered device, and gives UUIDs their text form.
 */
#pragma once

#include <memory>
#include <string>

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>

#include "ble/radio.h"

namespace quilm::desktop {

std::unique_ptr<ble::Peripheral> make_qt_peripheral(const QBluetoothDeviceInfo& device);

// In lower case, 36 characters long.
inline std::string uuid_text(const QBluetoothUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toStdString();
}

}  // namespace quilm::desktop
