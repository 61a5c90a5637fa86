#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/time.h"
#include "engine/calls/wifi_messages.h"

namespace quilm::engine {

class CallSlot;
class Link;
class PhoneInfo;
class Routes;
class ServiceGate;
class Turn;

// The engine's side of the Wi-Fi datagram path. The phone offers it to carry a call's sound, or, when asked,
// to check that it could.
class WifiPathState {
public:
    struct Hooks {
        std::function<bool()> resume_open_call;         // true when there is a live call afterwards
        std::function<bool(ByteView sealed)> on_voice;  // false for a datagram that does not open
    };

    WifiPathState(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
                  const CallSlot& slot, Hooks hooks);

    void add_routes(Routes& routes);
    void on_report(const WifiEvent& event);
    void end_overlong_check();
    // Whether the path carries the call, and whether it is being checked, change by time alone.
    void show_link_flags();

    void stop_wifi_path(std::string_view reason);

    // Also forgets whether the phone could be reached.
    void reset(std::string_view reason);

private:
    enum class Reach { Unknown, Ready, PhoneNoWifi, NoAnswer };

    struct Path {
        Millis started = 0;
        bool check = false;
        bool answered = false;
        bool hotspot = false;
        std::optional<Millis> last_data;
    };

    void wifi_probe(bool force);
    void on_wifi_offer(const Json& message);
    void start(WifiStart offer);

    void on(const WifiAnswered& event);
    void on(const WifiQuiet& event);
    void on(const WifiData& event);
    void on(const WifiCheckDone& event);
    void on(const WifiNote& event);

    void path_changed();
    void settle(Reach reach);
    void describe(Json& path) const;
    bool answered() const { return path_ && path_->answered; }
    bool carries() const { return answered() && !path_->check; }
    bool voice_arrives() const;
    bool checking() const;

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    const ServiceGate& gate_;
    const CallSlot& slot_;
    Hooks hooks_;

    std::optional<Path> path_;
    Reach reach_ = Reach::Unknown;
    Millis settled_at_ = 0;
    std::optional<Millis> probed_at_;

    bool shown_carrying_ = false;
    bool shown_checking_ = false;
};

}  // namespace quilm::engine
