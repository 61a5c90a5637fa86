#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace quilm::engine {

class Routes;
class Turn;
struct Saved;

// What the phone has said about itself: its "device" message, and the other computers it serves.
class PhoneInfo {
public:
    // `on_device` runs after each "device" message has been taken in.
    PhoneInfo(Turn& turn, Saved& saved, std::function<void()> on_device);

    void add_routes(Routes& routes);
    void reset();

    // The last "device" message; null before the first.
    const Json& device() const { return device_; }

    // Whether the device message has `key` set to the number 1, as in "ft", "cs" or "wvp".
    bool offers(std::string_view key) const;

    // Whether the phone's user has switched a feature off, as in "missed_badge" or "vq".
    bool switched_off(std::string_view feature) const;

    // The country code under which numbers are compared.
    std::string own_country_code() const;

    // The slot to call from; none unless the phone has two SIMs or more.
    std::optional<std::int64_t> call_sim_choice() const;

private:
    void take_device(const Json& message);

    Turn& turn_;
    Saved& saved_;
    std::function<void()> on_device_;
    Json device_;
    std::vector<std::string> switched_off_;
    Json peers_ = Json::array();
};

}  // namespace quilm::engine
