#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/json.h"
#include "engine/calls/call.h"
#include "engine/calls/call_signals.h"
#include "engine/calls/link_wait.h"
#include "engine/calls/open_call_record.h"
#include "engine/link/link.h"

namespace quilm::engine {

class CallVoice;
class MissedCalls;
class PhoneInfo;
class Routes;
class ServiceGate;
class Turn;
class WifiPathState;

// Follows one call at a time through the user's commands, the phone's messages and the link's mishaps. The
// phone holds the real call; this side asks for it and carries its sound.
class Calls {
public:
    Calls(Turn& turn, Link& link, Saved& saved, const PhoneInfo& phone, const ServiceGate& gate,
          CallSlot& slot, CallVoice& voice, WifiPathState& wifi, MissedCalls& missed);

    void add_routes(Routes& routes);

    // Each runs once a tick, in its place among the others.
    void end_overdue_wait();
    void end_open_call_check();
    void repeat_declined_hangup();
    void follow_call();
    void show_running_time();

    // Sees every message from the phone before it is routed.
    void before_phone_message(std::string_view kind, const Json& message);
    // False when the datagram does not open: then it was not the phone's.
    bool on_voice(ByteView sealed);

    // Takes up the saved call, of which the phone has just given a sign. False when there is none to go on.
    bool resume_open_call();

    void on_link_secure();
    void on_link_closed(Transport transport);
    // The phone was forgotten, or another has taken its place.
    void on_phone_gone();

private:
    void add_commands(Routes& routes);
    void answer();
    void hangup();
    void dial(const Json& command);
    void send_tone(std::string_view digit);
    void mute(bool on);
    void report_heard(bool ok);
    void choose_sim(const Json& command);

    void add_messages(Routes& routes);
    Call* call_for_message(const Json& message);
    void on_ring(const Json& message);
    void on_answered(Call& call);
    void on_audio_unavailable(const Json& message);
    void on_end(const Json& message);
    void on_call_on(const Json& message);

    void take_as_answered(Call& call);
    bool must_guess_answer(const Call& call) const;
    void stop_waiting_for_answer(Call& call);
    void end_call(std::string_view reason);
    void notify(std::string kind, const Call& call);
    std::optional<std::string> contact_name(std::string_view number) const;

    Turn& turn_;
    Link& link_;
    Saved& saved_;
    const PhoneInfo& phone_;
    const ServiceGate& gate_;
    CallSlot& slot_;
    CallVoice& voice_;
    WifiPathState& wifi_;
    MissedCalls& missed_;

    CallSignals signals_;
    OpenCallRecord open_call_;
    LinkWait link_wait_;
    std::optional<std::string> last_call_id_;
    Json call_on_;  // the phone's word that it is in a call that is not ours; null without one
};

}  // namespace quilm::engine
