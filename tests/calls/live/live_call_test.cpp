/*
 * Sends a tone through a live call in each direction and checks that it arrives, that muting
 * silences the phone's end, and that hanging up takes the sound streams away. A second call starts
 * with no sound devices and must still become active. Both tests make the sound server before the
 * call and steer the two ends separately, the runtime by commands and the phone by orders.
 */
#include "calls/support/live_call.h"

#include <gmock/gmock.h>

#include "sound/private_pulse.h"
#include "sound/waves.h"
#include "support/linux/two_networks.h"
#include "support/wait.h"

namespace quilm::test {
namespace {

using RealCall = TwoNetworks;

TEST_F(RealCall, CarriesAToneEachWayAndSilenceWhenMuted) {
    PrivatePulse pulse;
    pulse.speak(tone(700, audio::kSampleRate));
    LiveCall call;

    call.order({{"do", "speak"}, {"tone", 0}});
    call.await_report("hearing",
                      [](const Json& heard) { return heard["hz"] == 700 && heard["level"] > 4000; });

    call.runtime().command({{"cmd", "mute"}, {"on", true}});
    // Louder reports from before the mute took effect are passed over, so no pause is needed here.
    call.await_report("hearing", [](const Json& heard) { return heard["level"] < 3; });

    call.order({{"do", "speak"}, {"tone", 440}});
    // Each attempt makes a new recording, since an early one may not hold the tone yet.
    EXPECT_TRUE(eventually([&] { return main_frequency(pulse.record(200).speaker) == 440; }));

    call.runtime().command({{"cmd", "hangup"}});
    call.await_report("call_ended");
    const auto streams = [] {
        return run({"pactl", "list", "sink-inputs"}) + run({"pactl", "list", "source-outputs"});
    };
    EXPECT_TRUE(eventually([&] { return streams().find("\"Quilm\"") == std::string::npos; }));
}

TEST_F(RealCall, GoesOnWithoutSoundDevicesAndSaysWhy) {
    const PrivatePulse pulse(PrivatePulse::Room::NoDevices);
    LiveCall call;
    // The order counts: each wait takes the next audio event, so the microphone must be reported
    // before the speaker.
    EXPECT_EQ(json::dump(call.await_event("audio")),
              R"({"ev":"audio","ok":false,"what":"mic","why":"no microphone"})");
    EXPECT_EQ(json::dump(call.await_event("audio")),
              R"({"ev":"audio","ok":false,"what":"speaker","why":"no speaker"})");

    call.order({{"do", "speak"}, {"tone", 440}});
    EXPECT_TRUE(eventually([&] { return json::text(call.runtime().view("call"), "state") == "active"; }));
}

}  // namespace
}  // namespace quilm::test
