#pragma once

#include <chrono>

#include <gmock/gmock.h>

#include "base/json.h"
#include "engine/support/engine_rig.h"
#include "engine/support/wired_phone.h"

namespace nlohmann {

// Left to itself, GoogleTest takes a JSON value for a container of itself.
inline void PrintTo(const json& value, std::ostream* out) {
    *out << quilm::json::dump(value);
}

}  // namespace nlohmann

namespace quilm::test {

using namespace std::chrono_literals;

// A JSON object that has these members, and maybe others.
inline testing::Matcher<const Json&> HasMembers(const Json& members) {
    const auto picked = [members](const Json& object) {
        Json found = Json::object();
        for (const auto& [key, value] : members.items()) {
            if (object.contains(key)) {
                found[key] = object[key];
            }
        }
        return found;
    };
    return testing::ResultOf(picked, testing::Eq(members));
}

inline testing::Matcher<const Json&> HasMember(const std::string& key, const Json& value) {
    return HasMembers(Json::object({{key, value}}));
}

// An engine that has never been paired, and a phone that is not linked to it.
class FreshEngine : public testing::Test, public EngineRig {
public:
    WiredPhone phone{*this};
};

// Paired and linked over the local network; the phone serves, and what went before is forgotten.
class LinkedEngine : public FreshEngine {
public:
    LinkedEngine() {
        phone.show_invite();
        phone.link_up("qr");
        phone.forget_received();
        clear_effects();
    }
};

// The same over Bluetooth, where every longer message travels in fragments.
class BluetoothEngine : public FreshEngine {
public:
    BluetoothEngine() {
        phone.show_invite();
        phone.link_up_over_bluetooth();
        phone.forget_received();
        clear_effects();
    }
};

}  // namespace quilm::test
