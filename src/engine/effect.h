#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "core/advert.h"
#include "core/lan_messages.h"
#include "engine/calls/wifi_messages.h"
#include "engine/files/transfer_messages.h"

namespace quilm::engine {

// Look for the phone over Bluetooth: the one that `key` recognises or, to pair, the first that is seen.
struct BleWatch {
    std::optional<core::AdvertKey> key;
    bool any_phone = false;
};
struct BleDisconnect {};
struct BleStop {};

using BleControl = std::variant<BleWatch, BleDisconnect, BleStop>;

namespace effect {

// For the Bluetooth control characteristic: a whole message or one fragment.
struct BleWrite {
    Bytes value;
};

struct BleAudio {
    Bytes datagram;
};

struct Ble {
    BleControl control;
};

struct Lan {
    core::LanCommand command;
};

struct Wifi {
    WifiControl control;
};

struct Transfer {
    TransferControl control;
};

struct Changed {
    std::string view;
};

// The far voice at 16 kHz.
struct Speaker {
    std::vector<std::int16_t> samples;
};

struct CallSound {
    bool on = false;
};

// The saved state as JSON.
struct Save {
    Bytes state;
};

// Changes the contacts view when the photo is not the one stored already.
struct SavePhoto {
    std::string id;
    Bytes jpeg;
};

struct ClearPhotos {};

struct Notify {
    std::string kind;
    std::string title;
    std::string body;
    std::string peer;
    std::string key;
};

// The texts of these conversations have been read.
struct TextsSeen {
    std::vector<std::string> keys;
};

}  // namespace effect

// Everything that the engine can ask of the world. A list of them is carried out in order.
using Effect =
    std::variant<effect::BleWrite, effect::BleAudio, effect::Ble, effect::Lan, effect::Wifi, effect::Transfer,
                 effect::Changed, effect::Speaker, effect::CallSound, effect::Save, effect::SavePhoto,
                 effect::ClearPhotos, effect::Notify, effect::TextsSeen>;

}  // namespace quilm::engine
