/*
 * Drives Central through a scripted radio with a fake clock, so no test waits or needs Bluetooth.
 * A test sends commands with handle, plays the phone or the adapter through the radio's listeners,
 * and answers open requests itself. It then compares two lists, the events Central reported and
 * the requests it made. The fixture's helpers clear both lists, so a test sees just what follows
 * its set-up.
 */
#include "ble/central.h"

#include <gmock/gmock.h>

#include "base/overloaded.h"
#include "ble/scripted_radio.h"

namespace quilm::ble {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

const core::AdvertKey kKey =
    *to_array<32>(*from_hex("841e753267e6aca8bfe6010c1ffa1add449a4147fa3ccb1f19e6c4f2d0bdd351"));

// The default value carries the tag that matches kKey, so a plain call is the paired phone, and
// changing the value or the company makes a stranger.
Advertisement phone(std::string address, std::string_view value = "1234598ce634",
                    std::uint16_t company = kAdvertCompany) {
    return {std::move(address), {std::string(kPhoneService)}, {{company, *from_hex(value)}}};
}

// Turns events into short texts so that a test can compare a whole sequence at once.
std::string describe(const BleEvent& event) {
    return std::visit(Overloaded{
                          [](const Connected& e) { return "connected " + std::to_string(e.value_size); },
                          [](const Disconnected&) { return std::string("disconnected"); },
                          [](const Control& e) { return "control " + std::string(text_of(e.value)); },
                          [](const Audio& e) { return "audio " + std::string(text_of(e.value)); },
                          [](const AdapterOn&) { return std::string("on"); },
                          [](const Unavailable& e) { return e.why; },
                      },
                      event);
}

class BleCentral : public testing::Test {
protected:
    void start() {
        // Calling this again destroys the previous Central before the new one is built, which lets
        // tests with a loop start afresh on the same radio.
        central.emplace(radio, [this](const BleEvent& event) { events.push_back(describe(event)); });
    }

    void watch() {
        start();
        central->handle(Watch{kKey});
        forget_so_far();
    }

    // Answers the whole set-up, from connecting to the subscriptions, so a test begins with an
    // idle link.
    void connect() {
        watch();
        radio.adapter.advertised(phone("ours"));
        radio.answer_all();
        forget_so_far();
    }

    void forget_so_far() {
        radio.take_requests();
        events.clear();
    }

    ScriptedRadio radio;
    std::vector<std::string> events;
    // Declared last and so destroyed first, while the radio and the events it refers to still
    // exist.
    std::optional<Central> central;
};

TEST_F(BleCentral, PassesOverStrangersAndConnectsToThePairedPhone) {
    watch();
    radio.adapter.advertised(phone("wrong tag", "1234598ce635"));
    radio.adapter.advertised(phone("too long", "1234598ce63400"));
    radio.adapter.advertised(phone("other company", "1234598ce634", 76));
    radio.adapter.advertised({"no service", {}, phone("").manufacturer_data});
    EXPECT_THAT(radio.take_requests(), IsEmpty());

    radio.adapter.advertised(phone("ours"));
    // This value arrives while the connect request is still open. It is held back and reported
    // after the connected event, not lost.
    radio.device.notified(kControlCharacteristic, bytes_of("early"));
    radio.answer_all();
    radio.device.notified(kAudioCharacteristic, bytes_of("voice"));
    EXPECT_THAT(radio.take_requests(),
                ElementsAre("stop scan", "connect ours", "discover", "subscribe control", "subscribe audio"));
    EXPECT_THAT(events, ElementsAre("connected 182", "control early", "audio voice"));
}

TEST_F(BleCentral, TakesAnyPhoneOnlyWhenAskedTo) {
    start();
    // Without a key the scan runs but no phone is accepted, even one with a good value; any_phone
    // accepts even the value 00.
    central->handle(Watch{});
    radio.adapter.advertised(phone("first"));
    central->handle(Watch{.any_phone = true});
    radio.adapter.advertised(phone("second", "00"));
    EXPECT_THAT(radio.take_requests(), ElementsAre("scan", "scan", "stop scan", "connect second"));
}

TEST_F(BleCentral, TellsTheValueSizeThatTheMtuAllows) {
    // Three bytes of the MTU are overhead: 247 gives 244. 517 would give 514 but is capped at 512.
    // An MTU of 23 is not taken at its word and gives 182, the same as 185.
    for (const auto& [mtu, size] :
         {std::pair{23, 182}, {24, 21}, {185, 182}, {247, 244}, {515, 512}, {517, 512}}) {
        radio.mtu = mtu;
        watch();
        radio.adapter.advertised(phone("ours"));
        radio.answer_all();
        EXPECT_THAT(events, ElementsAre("connected " + std::to_string(size)));
    }
}

TEST_F(BleCentral, ScansAgainInSilenceWhenTheSetUpFailsOrHangs) {
    watch();
    radio.adapter.advertised(phone("refusing"));
    radio.answer(fail("refused"));
    // This answers the disconnect that followed the refusal; the scan starts after it.
    radio.answer();
    radio.adapter.advertised(phone("hanging"));
    // Neither the connect nor the disconnect after it is answered. Thirteen seconds are enough for
    // both to be given up and for the scan to start.
    radio.advance(13s);
    // Removes the control characteristic, without which the set-up stops after the discovery.
    radio.characteristics.erase(radio.characteristics.begin());
    radio.adapter.advertised(phone("without control"));
    radio.answer_all();

    EXPECT_THAT(radio.take_requests(),
                ElementsAre("stop scan", "connect refusing", "disconnect", "scan",  //
                            "stop scan", "connect hanging", "disconnect", "scan",   //
                            "stop scan", "connect without control", "discover", "disconnect", "scan"));
    EXPECT_THAT(events, IsEmpty());
}

// Else a device that fails at once, and that each new scan finds again at once, is tried without a pause.
TEST_F(BleCentral, TriesAFailedDeviceAgainFromTheNextTickOnAndADroppedOneAtOnce) {
    watch();
    radio.adapter.advertised(phone("ours"));
    radio.answer(fail("refused"));
    radio.answer();
    // The clock has not moved since the failure, so this advertisement is passed over; the same
    // one is taken after two seconds.
    radio.adapter.advertised(phone("ours"));
    EXPECT_THAT(radio.take_requests(), ElementsAre("stop scan", "connect ours", "disconnect", "scan"));

    radio.advance(2s);
    radio.adapter.advertised(phone("ours"));
    radio.answer_all();
    // The phone ended this link itself, so no disconnect is asked for and the next advertisement
    // is taken without any time passing.
    radio.device.disconnected();
    radio.adapter.advertised(phone("ours"));
    EXPECT_THAT(radio.take_requests(),
                ElementsAre("stop scan", "connect ours", "discover", "subscribe control", "subscribe audio",
                            "scan", "stop scan", "connect ours"));
}

TEST_F(BleCentral, WritesEveryControlValueFirstAndOnlyTheNewestAudio) {
    connect();
    // Audio 1 finds the link idle and goes out at once. While it is open the three control values
    // queue up, and audio 3 takes the place of audio 2.
    for (const char* value : {"1", "2", "3"}) {
        central->handle(WriteAudio{to_bytes(value)});
        central->handle(WriteControl{to_bytes(value)});
    }
    radio.answer();
    // Control 1 fails here; it is not sent again, and control 2 follows.
    radio.answer(fail("lost"));
    radio.answer_all();
    EXPECT_THAT(radio.take_requests(), ElementsAre("send audio 1", "write control 1", "write control 2",
                                                   "write control 3", "send audio 3"));
}

TEST_F(BleCentral, AnUnwatchDuringTheSetUpWaitsItsTurnAndLeavesItIdle) {
    watch();
    radio.adapter.advertised(phone("ours"));
    // The connect is still open, so the command waits: the link is completed, reported and then
    // closed.
    central->handle(Unwatch{});
    radio.answer_all();
    radio.advance(10s);
    EXPECT_THAT(events, ElementsAre("connected 182", "disconnected"));
    // As the last request it also proves that no scan began in the ten seconds after.
    EXPECT_EQ(radio.take_requests().back(), "disconnect");
}

TEST_F(BleCentral, FollowsTheAdapterOffAndOnAndRetriesAFailedScan) {
    connect();
    radio.adapter.state_changed(AdapterState::PoweredOff);
    radio.advance(10s);
    radio.adapter.state_changed(AdapterState::PoweredOn);
    // The radio turns down the scan begun at power-on, and the second scan in the list is the
    // retry.
    radio.adapter.scan_failed("not ready");
    radio.advance(10s);
    EXPECT_THAT(events, ElementsAre("disconnected", "Bluetooth is off", "on"));
    EXPECT_THAT(radio.take_requests(), ElementsAre("disconnect", "scan", "scan"));
}

TEST_F(BleCentral, CarriesNoSoundWithoutAnAudioCharacteristic) {
    // Audio is the last characteristic in the radio's list, so control remains and its writes
    // still go out.
    radio.characteristics.pop_back();
    connect();
    radio.device.notified(kAudioCharacteristic, bytes_of("voice"));
    central->handle(WriteAudio{to_bytes("voice")});
    central->handle(WriteControl{to_bytes("text")});
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(radio.take_requests(), ElementsAre("write control text"));
}

// As when BlueZ restarts: whether it is back at once or only later, the watch goes on with its new adapter.
TEST_F(BleCentral, StartsAgainWhenTheAdapterEventsEnd) {
    using Texts = std::vector<std::string>;
    // If the adapter is back at once, reopening it scans and so does the Watch below. If not, both
    // attempts report that there is no adapter, and the one scan comes from the retry within five
    // seconds.
    const struct {
        bool back_at_once;
        Texts events;
        Texts requests;
    } cases[] = {
        {true, {"disconnected", "on", "connected 182"}, {"scan", "scan"}},
        {false,
         {"disconnected", "no Bluetooth adapter", "no Bluetooth adapter", "on", "connected 182"},
         {"scan"}},
    };
    for (const auto& [back_at_once, back, scans] : cases) {
        connect();
        radio.has_adapter = back_at_once;
        radio.adapter.ended();
        // A new Watch must work in either state and leave the recovery going.
        central->handle(Watch{kKey});
        radio.has_adapter = true;
        radio.advance(5s);
        radio.adapter.advertised(phone("ours"));
        radio.answer_all();

        EXPECT_EQ(events, back);
        Texts requests = scans;
        requests.insert(requests.end(),
                        {"stop scan", "connect ours", "discover", "subscribe control", "subscribe audio"});
        EXPECT_EQ(radio.take_requests(), requests);  // and no disconnect: there is nobody to ask
    }
}

TEST_F(BleCentral, KeepsItsWatchUntilAnAdapterAppears) {
    // The first report of the missing adapter is cleared by watch, so the one expected below comes
    // from a retry in the first five seconds.
    radio.has_adapter = false;
    watch();
    radio.advance(5s);
    radio.has_adapter = true;
    radio.advance(5s);
    EXPECT_THAT(events, ElementsAre("no Bluetooth adapter", "on"));
    EXPECT_THAT(radio.take_requests(), ElementsAre("scan"));
}

}  // namespace
}  // namespace quilm::ble
