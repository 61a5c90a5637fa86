#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/time.h"
#include "engine/logrelay/outgoing_log.h"

namespace quilm::engine {

class Link;
class PhoneInfo;
class Routes;
class ServiceGate;
class Turn;
struct EngineConfig;

enum class RelayStage {
    Idle,
    Asking,
    Confirm,
    Waiting,
    Sending,
    Paused,
    Finishing,
    Done,
    Kept,
    Refused,
    Failed
};

// Hands the event log to the phone, which sends it on. Either side may ask, but nothing leaves before the
// user has agreed here, and nothing leaves unscrubbed.
class LogRelay {
public:
    LogRelay(Turn& turn, Link& link, const PhoneInfo& phone, const ServiceGate& gate,
             const EngineConfig& config);

    void add_routes(Routes& routes);

    // A call has the link to itself.
    void tick(bool in_call);
    void note_progress();

    void on_link_secure();
    void on_link_closed();

    // What the user agreed to send to one phone is not for the next.
    void reset();

private:
    // How the phone's own upload stands.
    struct RelayAnswer {
        std::string code;
        std::optional<bool> ok;
        std::string why;

        bool operator==(const RelayAnswer&) const = default;
    };

    struct Stopped {
        std::string id;
        Millis at;
    };

    void offer();
    void confirm();
    void decline();
    void cancel();

    void on_ask(const Json& message);
    void on_ok(const Json& message);
    void on_no(const Json& message);
    void on_go(const Json& message);
    void on_wait(const Json& message);
    void on_done(const Json& message);
    void on_stop(const Json& message);
    void on_answer(const Json& message);

    void check_time_outs();
    void send_parts();

    void send(std::string_view kind, Json members = Json::object());
    void set_stage(RelayStage stage, Json detail = Json::object());
    void stop_here();
    void finish();
    void fail(std::string_view why);

    bool active() const;
    bool has_log() const;
    bool can_offer() const;
    Millis seconds_running() const;
    std::string position() const;
    std::string header() const;
    Json view() const;

    Turn& turn_;
    Link& link_;
    const PhoneInfo& phone_;
    const ServiceGate& gate_;
    const EngineConfig& config_;

    RelayStage stage_ = RelayStage::Idle;
    Json detail_ = Json::object();  // what the view tells of the stage
    Millis stage_since_ = 0;
    std::string id_;
    OutgoingLog log_;
    bool go_seen_ = false;
    RelayAnswer answer_;
    std::optional<Millis> attached_at_;
    std::optional<Stopped> stopped_;
    Millis started_ = 0;
    Millis held_for_ = 0;  // by calls, on either side
    Millis last_tick_ = 0;
    Millis last_progress_line_ = 0;
};

}  // namespace quilm::engine
