/*
 * Checks voice on its way between engine and phone: codecs, lost and repeated datagrams, the Wi-Fi
 * path beside the Bluetooth link, pings and quality reports. A call begun with take_call() has
 * already carried 100 ms of voice, so its five frames count in later totals unless clear_effects()
 * comes between. The Wi-Fi checks need no call: an offer from the phone starts a path, and the
 * engine's own timers end one that gets nowhere. Several tests wait until just before a limit and
 * then step over it, so a changed timeout shows up here.
 */
#include "calls/call_fixture.h"

namespace quilm::test {
namespace {

using engine::WifiStart;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// `members` replaces whole values of the default offer: a new "ip" list takes the place of the old
// one and is not added to it.
Json offer(const Json& members) {
    Json message{{"t", "wv_where"}, {"probe", 1}, {"ip", {"10.0.0.9"}}, {"port", 9}, {"key", "AQIDBAUGB/8="}};
    message.update(members);
    return message;
}

TEST_F(LanCall, CarriesVoiceBothWaysInEitherCodec) {
    take_call();
    for (const auto& [codec, hertz] : {std::pair{"opus", 440}, {"mulaw", 300}}) {
        phone.order({{"do", "speak"}, {"tone", hertz}, {"codec", codec}});
        // Drops the frames of the codec before, so that played() holds one tone only and its
        // frequency can be told.
        clear_effects();
        talk(1s);
        EXPECT_EQ(main_frequency(played()), hertz);
        EXPECT_NEAR(decibels_lost(tone(hertz, audio::kSampleRate), played()), 0, 1);
    }
    EXPECT_THAT(phone.reports("hearing"), Contains(HasMember("hz", kOwnTone)));
    EXPECT_THAT(path(), HasMembers({{"wifi", true}, {"carrying", true}, {"reach", "ready"}}));
}

TEST_F(LanCall, LeavesNoHoleWhereDatagramsAreLostOrOvertaken) {
    take_call();
    phone.order({{"do", "mishaps"}, {"lose_every", 10}, {"swap_every", 25}, {"delay", 60}});
    clear_effects();
    talk(2200ms);
    const auto frames = effects<engine::effect::Speaker>();
    // 2200 ms of talk are 110 frames, and at most two of them may be missing at the speaker, in
    // spite of the losses and swaps. A frequency of 0 would mean a silent frame, so each lost
    // packet has to be covered with sound.
    EXPECT_THAT(frames, SizeIs(110 - 2));
    for (const auto& frame : frames) {
        EXPECT_NE(main_frequency(frame.samples), 0);
    }
    press("hangup");
    // The 115 frames sent are the 110 of this talk and the five that take_call() had sent before.
    EXPECT_THAT(log(), Contains("call ended (end): voice in=101 out=115 lost=12 heard_sound=true"));
}

TEST_F(BluetoothCall, SendsVoiceBothWaysAtOnceAndCarriesOnWhenWifiGoesQuiet) {
    take_call();
    const auto over_wifi = effects<engine::WifiSend>();
    const auto over_bluetooth = effects<engine::effect::BleAudio>();
    ASSERT_THAT(over_wifi, SizeIs(5 + 1)) << "five frames of voice, and the call's first report";
    EXPECT_EQ(over_wifi.back().datagram, over_bluetooth.back().datagram);
    // Each frame reached the phone on both paths, yet it is heard once: five frames, not ten.
    EXPECT_THAT(calls.heard(), SizeIs(5 * audio::kFrameSamples));

    // The path is given up in two steps. After 3 s of silence it no longer counts as carrying but
    // is still tried; after 5.1 s it is gone, and voice leaves over Bluetooth alone.
    calls.block_wifi(true);
    talk(3s);
    EXPECT_THAT(path(), HasMembers({{"wifi", true}, {"carrying", false}}));
    talk(2100ms);
    EXPECT_THAT(path(), HasMember("wifi", false));
    clear_effects();
    talk(100ms);
    EXPECT_THAT(effects<engine::WifiSend>(), IsEmpty());
    EXPECT_THAT(effects<engine::effect::BleAudio>(), SizeIs(5));

    calls.block_wifi(false);
    talk(500ms);
    EXPECT_THAT(path(), HasMembers({{"wifi", true}, {"carrying", true}}));
}

// The LAN connection's reader gives up after 40 s without a byte, whatever comes on the Wi-Fi path.
TEST_F(LanCall, KeepsItsLinkThroughALongCallOverWifiWithAPhoneThatOnlyAnswersPings) {
    take_call();
    Millis last_frame = now();
    // The phone sends bytes on the link only in reply to a ping, so the time of the last ping
    // stands for the time of the last byte. Without pings the loop would pass 40 s and drop the
    // link well before its minute is over.
    phone.heart().bus().messages.on("ping", [&](const Json&) { last_frame = now(); });
    bool timed_out = false;
    for (const Millis end = now() + kMinute; now() < end && !timed_out;) {
        talk(20ms);
        if (now() - last_frame > 40 * kSecond) {
            timed_out = true;
            phone.drop_link();
        }
    }
    EXPECT_FALSE(timed_out) << "the reader gave up at " << now() - last_frame << " ms";
    EXPECT_EQ(view("link")["phase"], "secure");
    EXPECT_THAT(path(), HasMembers({{"wifi", true}, {"carrying", true}}));
    EXPECT_EQ(state(), "active");
}

// Nothing times out a Bluetooth link that carries the call's datagrams, so they keep it as well as messages.
TEST_F(BluetoothCall, SendsNoPingWhileTheCallsDatagramsCome) {
    take_call();
    talk(70s);
    EXPECT_EQ(count("ping"), 0U);
    // No microphone frames are fed from here on, and within 61 s the engine turns to a ping.
    clear_effects();
    advance(61s);
    EXPECT_EQ(count("ping"), 1U);
}

TEST_F(BluetoothCall, PlaysEachGenuineDatagramOnce) {
    // With Wi-Fi blocked, voice can only come over Bluetooth, where the test feeds its own
    // datagrams in.
    calls.block_wifi(true);
    take_call();
    EXPECT_THAT(played(), SizeIs(5 * audio::kFrameSamples));

    const Bytes sealed = *phone.heart().link().seal_datagram(Bytes{5, 0, 0, 1, 1, 0, 0x80});
    Bytes forged = sealed;
    // One flipped bit is enough to break the seal.
    forged.back() ^= 1;
    clear_effects();
    // The forgery comes first on purpose: if it were marked as seen, the genuine datagram after it
    // would be dropped as a repeat. The second genuine copy must then add nothing to the two
    // samples of the first.
    for (const Bytes& datagram : {forged, sealed, sealed}) {
        feed(engine::input::Voice{datagram});
    }
    EXPECT_THAT(played(), SizeIs(2));
}

TEST_F(BluetoothCall, ReportsBytesOutsideACallAndPacketsWithinOne) {
    // Returns the whole history each time, so the lists expected below grow and begin with the
    // reports already checked.
    const auto reports = [&] {
        std::vector<std::string> all;
        for (const Json& report : phone.reports("quality")) {
            all.push_back(report["hex"]);
        }
        return all;
    };
    // Without "fc" from the phone, a full second brings no report of bytes.
    advance(1s);
    EXPECT_THAT(reports(), IsEmpty());
    set_device({{"fc", 1}});
    advance(1ms);
    advance(99ms);
    EXPECT_THAT(reports(), ElementsAre(testing::MatchesRegex("000001007278[0-9a-f]{4}0{12}")));

    take_call();
    phone.order({{"do", "mishaps"}, {"lose_every", 1}});
    talk(1880ms);
    EXPECT_THAT(reports(), ElementsAre(testing::_,
                                       "000001007671"
                                       "01000000"
                                       "01000000"
                                       "01",
                                       "000001007671"
                                       "05000000"
                                       "33000000"
                                       "01"));
    // Once the phone turns "vq" off, two more seconds of the call leave the count at three: one
    // report of bytes and two of packets.
    set_device({{"off", {"vq"}}});
    talk(2s);
    EXPECT_THAT(reports(), SizeIs(3));
}

TEST_F(BluetoothCall, ReportsPacketsEverySecondOfTheCallFromItsFirstTick) {
    const auto packet_reports = [&] {
        return std::ranges::count_if(phone.reports("quality"), [](const Json& report) {
            return std::string(report["hex"]).starts_with("000001007671");
        });
    };
    // Counted from the ring, there is no report at 750 + 480 = 1230 ms, the first has come at 1250
    // ms, and the second at 2250 ms. Answering does not restart the second.
    ring();
    advance(750ms);
    press("answer");
    talk(480ms);
    EXPECT_EQ(packet_reports(), 0);
    talk(20ms);
    EXPECT_EQ(packet_reports(), 1) << "a second after the call's first tick, when it still rang";
    talk(980ms);
    EXPECT_EQ(packet_reports(), 1);
    talk(20ms);
    EXPECT_EQ(packet_reports(), 2);
}

TEST_F(LanCall, ChecksTheWifiPathOnRequestButNotTooOften) {
    press("wifi_check");
    EXPECT_THAT(path(), HasMembers({{"reach", "ready"}, {"checking", false}, {"wifi", false}}));
    // A check asked for 39 s after the last one is dropped without a word to the phone. "force"
    // gets past this wait. The press further down comes 21 + 19 = 40 s after the forced check and
    // is let through.
    advance(39s);
    press("wifi_check");
    EXPECT_EQ(count("wv_probe"), 1U);

    calls.block_wifi(true);
    command({{"cmd", "wifi_check"}, {"force", true}});
    advance(20s);
    EXPECT_THAT(path(), HasMember("checking", true));
    advance(1s);
    EXPECT_THAT(path(), HasMembers({{"reach", "no_answer"}, {"checking", false}}));

    phone.heart().place().addresses.clear();
    advance(19s);
    press("wifi_check");
    EXPECT_THAT(path(), HasMember("reach", "phone_no_wifi"));
    phone.drop_link();
    EXPECT_THAT(path(), HasMember("reach", "unknown"));
}

TEST_F(LinkedEngine, GivesUpAWifiCheckThatNeverEnds) {
    phone.order({{"do", "device"}, {"set", {{"wvp", 1}}}});
    command({{"cmd", "wifi_check"}});
    // At 7750 ms the check still runs, and at 8000 ms it is over. The view has to be redrawn then,
    // although no message came to cause it.
    advance(7750ms);
    EXPECT_THAT(view("link")["path"], HasMember("checking", true));
    clear_effects();
    advance(250ms);
    EXPECT_THAT(changed_views(), Contains("link"));
    EXPECT_THAT(view("link")["path"], HasMember("checking", false));

    // An offer that comes after the check was given up still starts a path, which the engine stops
    // by itself after 30 s.
    phone.send(offer(Json::object()));
    advance(30'001ms);
    EXPECT_THAT(log(), Contains("wifi: stopped (the check took too long)"));
    EXPECT_THAT(view("link")["path"], HasMember("reach", "no_answer"));
}

TEST_F(LinkedEngine, RedrawsTheWifiCheckAfterTheLogRelayThatGaveUpInTheSameTick) {
    phone.order({{"do", "device"}, {"set", {{"wvp", 1}, {"lgr", 1}}}});
    phone.ignore({"lg_offer", "wv_probe"});
    command({{"cmd", "log_offer"}});
    // Makes both waits end together: the Wi-Fi check starts at 2250 ms and lasts 8000 ms, so it
    // gives up at 10,250 ms, in the tick that also fails the log relay. The order of the two views
    // is part of what is tested.
    advance(2250ms);
    command({{"cmd", "wifi_check"}});
    advance(7750ms);
    EXPECT_THAT(view("link")["path"], HasMember("checking", true));
    clear_effects();
    advance(250ms);
    EXPECT_EQ(view("log")["stage"], "failed");
    EXPECT_THAT(view("link")["path"], HasMember("checking", false));
    EXPECT_THAT(changed_views(), ElementsAre("log", "link"));
}

TEST_F(LanCall, PutsTheCallsPathInThePlaceOfACheckAndThenKeepsIt) {
    phone.send(offer(Json::object()));
    take_call();
    // With the call's own path running, neither another check nor another offer for the call may
    // start a new one. The two starts are the first check and the call's path, and the one stop is
    // that of the check.
    phone.send(offer(Json::object()));
    phone.send(offer({{"probe", 0}}));
    const auto starts = effects<WifiStart>();
    ASSERT_THAT(starts, SizeIs(2));
    EXPECT_FALSE(starts.back().check);
    EXPECT_THAT(effects<engine::WifiStop>(), SizeIs(1));
}

TEST_F(LinkedEngine, ReadsAWifiOfferInEachOfItsForms) {
    phone.send(
        offer({{"ip", {"fe80::1", "10.0.0.1", "10.0.0.2", "10.0.0.3"}}, {"hot", {true, false, true}}}));
    phone.send(offer({{"hot", {"192.168.43.1", "junk"}}, {"key", " AQIDBAUGB_8\n"}}));
    const auto starts = effects<WifiStart>();
    ASSERT_THAT(starts, SizeIs(2));
    EXPECT_THAT(starts[0].addresses, ElementsAre("10.0.0.1", "10.0.0.2", "10.0.0.3"));
    EXPECT_THAT(starts[0].hotspot, ElementsAre(false, true, false));
    EXPECT_THAT(starts[1].addresses, ElementsAre("10.0.0.9", "192.168.43.1"));
    // Here "hot" lists addresses instead of flags. A valid one is added to the end as a hotspot,
    // and "junk" is left out.
    EXPECT_THAT(starts[1].hotspot, ElementsAre(false, true));
    EXPECT_EQ(starts[0].id, 0xFF07'0605'0403'0201);
    // The second key has "_" for "/", no padding and white space around it, and still has to give
    // the same id.
    EXPECT_EQ(starts[1].id, starts[0].id);

    clear_effects();
    for (const auto& [members, flaw] :
         {std::pair<Json, std::string>{{{"port", 0}}, "with no usable port or key"},
          {{{"ip", {"phone"}}}, "with no address"},
          {{{"port", 65'536}}, "with no usable port or key"},
          {{{"probe", 0}}, "outside a call"},
          {{{"key", "AQIDBAUGBw=="}}, "with no usable port or key"}}) {
        // Each offer has a single flaw, so the log line shows which check refused it. Ports 0 and
        // 65,536 lie just outside the range on either side.
        phone.send(offer(members));
        EXPECT_EQ(log().back(), "wifi: an offer " + flaw + ", ignored");
    }
    EXPECT_THAT(effects<engine::effect::Wifi>(), IsEmpty());
}

}  // namespace
}  // namespace quilm::test
