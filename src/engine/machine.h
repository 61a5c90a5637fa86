#pragma once

#include <functional>
#include <string_view>

#include "engine/adb_qr.h"
#include "engine/calls/call.h"
#include "engine/calls/call_voice.h"
#include "engine/calls/calls.h"
#include "engine/calls/quality_reports.h"
#include "engine/calls/wifi_path_state.h"
#include "engine/config.h"
#include "engine/files/file_sharing.h"
#include "engine/input.h"
#include "engine/link/connection.h"
#include "engine/link/link_events.h"
#include "engine/lists/list_sync.h"
#include "engine/lists/missed_calls.h"
#include "engine/logrelay/log_relay.h"
#include "engine/model/saved.h"
#include "engine/phone_info.h"
#include "engine/routes.h"
#include "engine/service_gate.h"
#include "engine/texts/text_courier.h"
#include "engine/texts/text_inbox.h"
#include "engine/texts/text_sender.h"
#include "engine/texts/text_state.h"
#include "engine/turn.h"

namespace quilm::engine {

// The engine's components, and the only place that knows them all: who is handed what, who hears of what,
// and in which order.
class Machine final : private LinkEvents {
public:
    Machine(EngineConfig config, Saved saved, Millis now, core::Random& random);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    void handle(const Input& input, Millis now);

    Turn& turn() { return turn_; }
    const Routes& routes() const { return routes_; }
    const Connection& connection() const { return connection_; }

private:
    bool loses_race(const Input& input);
    void dispatch(const Input& input);
    void command(const Json& command);
    void on_phone_message(std::string_view kind, const Json& message);
    void tick();

    void on_ready_sent() override;
    void on_link_secure() override;
    void on_link_closed(Transport transport) override;
    void on_other_phone() override;
    void on_forgotten() override;
    void on_serving();
    void on_device();
    void drop_phone();

    const EngineConfig config_;
    Saved saved_;
    Turn turn_;
    Routes routes_;
    Link link_{turn_};
    PhoneInfo phone_{turn_, saved_, [this] { on_device(); }};
    ServiceGate gate_{turn_, std::bind_front(&Machine::on_phone_message, this), [this] { on_serving(); }};
    Connection connection_{turn_, link_, saved_, gate_, *this, config_};

    CallSlot call_slot_;
    TextSender text_sender_{turn_, link_, phone_, gate_, saved_.stores};
    TextInbox text_inbox_{turn_, link_, phone_, saved_.stores};
    TextCourier text_courier_{turn_, link_, phone_, gate_, call_slot_, saved_.stores};
    TextState text_state_{turn_, link_, phone_, text_courier_, saved_.stores};
    MissedCalls missed_calls_{turn_, link_, phone_, gate_, call_slot_, saved_.stores};
    ListSync lists_{turn_, link_, phone_, gate_, missed_calls_, saved_.stores};
    CallVoice voice_{turn_, link_};
    WifiPathState wifi_{turn_,
                        link_,
                        phone_,
                        gate_,
                        call_slot_,
                        {.resume_open_call = [this] { return calls_.resume_open_call(); },
                         .on_voice = [this](ByteView sealed) { return calls_.on_voice(sealed); }}};
    Calls calls_{turn_, link_, saved_, phone_, gate_, call_slot_, voice_, wifi_, missed_calls_};
    QualityReports quality_{turn_, link_, phone_, call_slot_, voice_};
    FileSharing files_{turn_, link_, phone_, gate_, config_.folder};
    AdbQr adb_qr_{turn_, link_};
    LogRelay log_relay_{turn_, link_, phone_, gate_, config_};
};

}  // namespace quilm::engine
