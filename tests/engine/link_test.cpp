/*
 * Checks how the engine gains, keeps and gives up its link to the phone, over Wi-Fi or Bluetooth.
 * A link starts with a hello and becomes secure when the phone's answer verifies; until then it
 * has a time limit and may pile up only a few fragments. A Wi-Fi link that fails leads to a new
 * search, which stays wary for a while, depending on how often and why links failed. Most tests
 * act through the simulated phone, and those that need an event at the wrong moment feed it to the
 * engine directly. The exact milliseconds matter, as they pin down on which side of a limit the
 * engine acts.
 */
#include "core/wire.h"
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using namespace testing;
using namespace engine;
namespace lan_command = core::lan_command;
namespace lan_event = core::lan_event;

TEST_F(LinkedEngine, IntroducesItselfOnEveryLinkAndRemembersWhereThePhoneWas) {
    // Ten characters longer than what is sent: the phone gets the first 60. The restart comes
    // after the change so that the engine starts with the new name.
    config.name = std::string(70, 'n');
    restart();
    // The search carries the key from the pairing and the place where the phone last was, so that
    // it can start there.
    EXPECT_THAT(effects<lan_command::Find>(),
                ElementsAre(AllOf(Field(&lan_command::Find::key, *phone.heart().pairing().advert_key()),
                                  Field(&lan_command::Find::last, Optional(phone.place())),
                                  Field(&lan_command::Find::net, Ne(std::nullopt)))));

    phone.link_up("gateway", true);
    EXPECT_THAT(phone.received("ready"), ElementsAre(HasMembers({{"lan", 1}, {"cb", 47823}, {"cw", 2}})));
    EXPECT_THAT(
        phone.received("device"),
        ElementsAre(HasMembers({{"name", std::string(60, 'n')}, {"hw", "Tower 3"}, {"kind", "windows"}})));
    EXPECT_THAT(effects<lan_command::SetSecure>(), SizeIs(1));
    EXPECT_THAT(view("link"), HasMembers({{"phase", "secure"},
                                          {"serving", true},
                                          {"gate", true},
                                          {"transport", "lan"},
                                          {"lan_via", "gateway"}}));
    EXPECT_THAT(view("link")["path"], HasMembers({{"lan", true}, {"ble", false}}));

    // "serving" goes back to null and not to false, because without a link the engine does not
    // know. The phase shows that the search resumes by itself, with a second Find after that of
    // the restart.
    phone.drop_link();
    EXPECT_THAT(view("link"),
                HasMembers({{"phase", "searching"}, {"serving", nullptr}, {"gate", false}, {"lan_via", ""}}));
    EXPECT_NE(view("link")["path"]["hotspot"], true);
    EXPECT_EQ(log().back(), "link: gone (closed by phone)");
    EXPECT_THAT(effects<lan_command::Find>(), SizeIs(2));
}

TEST_F(BluetoothEngine, CutsMessagesToTheValueSizeAndRefusesOneTooSmall) {
    phone.drop_link();
    // One byte below the smallest size that is accepted, which is 130. At 130 the whole
    // introduction must still fit, cut into values no longer than that.
    phone.link_up_over_bluetooth(129);
    EXPECT_FALSE(phone.linked());
    EXPECT_THAT(log(), Contains("link: value size 129 is too small, closing"));

    phone.link_up_over_bluetooth(130);
    EXPECT_THAT(view("link"), HasMembers({{"gate", true}, {"transport", "ble"}}));
    EXPECT_THAT(effects<effect::BleWrite>(), Each(Field(&effect::BleWrite::value, SizeIs(Le(130)))));
    EXPECT_FALSE(phone.received("ready").at(0).contains("lan"));
}

TEST_F(LinkedEngine, DoesNotHearBluetoothWhileWifiHasTheLink) {
    // Both inputs belong to Bluetooth. If they were heard, the first would end the Wi-Fi link and
    // the second would start its handshake again.
    feed(input::LinkClosed{});
    feed(input::Message{to_bytes(R"({"t":"restart"})")});
    EXPECT_THAT(effects(), IsEmpty());

    // The late connection is answered with a stop for Bluetooth and nothing else, and the Wi-Fi
    // link stays as it is.
    feed(input::BleConnected{182});
    EXPECT_THAT(effects(), ElementsAre(VariantWith<effect::Ble>(_)));
    EXPECT_THAT(effects<BleStop>(), SizeIs(1));
    EXPECT_EQ(log().back(), "link: Bluetooth came too late, Wi-Fi has it");
    EXPECT_THAT(view("link"), HasMembers({{"gate", true}, {"transport", "lan"}}));
}

TEST_F(BluetoothEngine, HearsOnlyTheNotesOfWifiWhileBluetoothHasTheLink) {
    // The end of a connection, a message and a failed search from Wi-Fi must not touch the
    // Bluetooth link. A note is only a line for the log, so it is let through.
    feed(input::Lan{lan_event::Closed{"timeout", 1}});
    feed(input::Lan{lan_event::Frame{to_bytes(R"({"t":"restart"})"), 1}});
    feed(input::Lan{lan_event::NotFound{"lan: not found", {}}});
    feed(input::Lan{lan_event::Note{"lan: found by mdns"}});
    EXPECT_THAT(effects(), IsEmpty());
    EXPECT_EQ(log().back(), "lan: found by mdns");

    // A Wi-Fi connection that comes now is too late. The engine stops Wi-Fi and keeps the link it
    // has.
    feed(input::Lan{
        lan_event::Connected{.addr = "192.168.1.20", .method = "mdns", .port = 47821, .connection = 1}});
    EXPECT_THAT(effects<lan_command::Stop>(), SizeIs(1));
    EXPECT_THAT(view("link"), HasMembers({{"gate", true}, {"transport", "ble"}}));
}

TEST_F(FreshEngine, TurnsAwayALinkWhenThereIsNothingToPairOrGreet) {
    // The engine is not paired and no invite is shown, so neither a known place, a code nor
    // Bluetooth gives it anyone to talk to.
    phone.link_up();
    EXPECT_FALSE(phone.linked());
    phone.link_up("code");
    EXPECT_FALSE(phone.linked());
    phone.link_up_over_bluetooth();
    EXPECT_FALSE(phone.linked());
    EXPECT_THAT(phone.reports("received"), IsEmpty());
    EXPECT_THAT(view("link"), HasMember("phase", "unpaired"));
}

TEST_F(LinkedEngine, PingsAQuietPhoneAndClosesTheLinkOfOneThatStaysQuiet) {
    // The limit has to be passed, not just reached: nothing is sent at 25000 ms of quiet and a
    // ping goes out at 25001 ms.
    advance(25s);
    EXPECT_THAT(phone.received("ping"), IsEmpty());
    advance(1ms);
    EXPECT_THAT(phone.received("ping"), ElementsAre(HasMember("ts", now())));

    phone.ignore({"ping"});
    // The phone answered the first ping, so the quiet is counted anew from there. The second ping
    // gets no answer, and the link closes once more than ten seconds have passed since it was
    // sent.
    advance(25001ms);
    EXPECT_THAT(phone.received("ping"), SizeIs(2));
    advance(10s);
    EXPECT_TRUE(phone.linked());
    advance(1ms);
    EXPECT_FALSE(phone.linked());
    EXPECT_THAT(log(), Contains("link: no answer to a ping, closing"));
}

TEST_F(BluetoothEngine, PingsAfterAMinuteAndTakesAnyMessageForAnAnswer) {
    phone.ignore({"ping"});
    advance(60s);
    EXPECT_THAT(phone.received("ping"), IsEmpty());
    advance(5s);
    EXPECT_THAT(phone.received("ping"), SizeIs(1));

    // Neither message answers the engine's ping, yet they show that the phone is there and keep
    // the link open. The reply returns "ts" as it came, even as text, and gives 0 where there was
    // none.
    phone.send({{"t", "ping"}});
    phone.send({{"t", "ping"}, {"ts", "x"}});
    advance(30s);
    EXPECT_TRUE(phone.linked());
    EXPECT_THAT(phone.received("pong"), ElementsAre(HasMember("ts", 0), HasMember("ts", "x")));
}

// A connection on trial is no link: the phase stays as it was.
TEST_F(LinkedEngine, LetsGoOfALinkOrAConnectionOnTrialThatIsNotSecureInTimeWhateverItSays) {
    phone.drop_link();
    // A phone that ignores the hello leaves the handshake open, so that only the time limit can
    // end it.
    phone.ignore({"hello"});
    for (const auto& [bluetooth, phase] : {std::pair{true, "connected"}, std::pair{false, "searching"}}) {
        phone.forget_received();
        bluetooth ? phone.link_up_over_bluetooth() : phone.link_up();
        // It asks for a new hello, but is given no more time for it.
        advance(11s);
        // The restart after 11 s brings the second hello, but the 12 s still count from the
        // connection. One second later the link just holds, and 1 ms after that it is let go.
        phone.order({{"do", "restart"}});
        advance(1s);
        EXPECT_THAT(view("link"), HasMember("phase", phase)) << bluetooth;
        EXPECT_THAT(phone.received("hello"), SizeIs(2)) << bluetooth;
        advance(1ms);
        EXPECT_FALSE(phone.linked()) << bluetooth;
    }
    EXPECT_THAT(log(), AllOf(Contains("link: not secure after 12 s, closing"),
                             Contains("link: 192.168.1.20 (last) not secure after 12 s, letting it go")));
}

TEST_F(LinkedEngine, LetsGoOfALinkOrAConnectionOnTrialWhoseAnswerIsNotFromThePairedPhone) {
    phone.drop_link();
    phone.ignore({"hello"});
    for (const bool bluetooth : {true, false}) {
        phone.forget_received();
        bluetooth ? phone.link_up_over_bluetooth() : phone.link_up();
        const Json hello = phone.received("hello").at(0);
        // Repeats "e" and "nc" from the engine's own hello, which leaves "mac" as the part that
        // cannot verify.
        phone.send_plain(
            {{"t", "hello_ok"}, {"e", hello["e"]}, {"nc", hello["nc"]}, {"mac", std::string(43, 'A')}});
        EXPECT_FALSE(phone.linked()) << bluetooth;
    }
    EXPECT_THAT(
        log(),
        AllOf(Contains("link: the bridge's confirmation did not verify, closing"),
              Contains("link: the confirmation of 192.168.1.20 (last) did not verify, letting it go")));
    EXPECT_THAT(phone.reports("unopened"), IsEmpty());
    EXPECT_THAT(view("link"), HasMember("phase", "searching"));
}

// Makes links fail one after another and measures, on the tests' clock, how long the engine holds
// back before it searches without being wary.
class Backoff : public LinkedEngine {
public:
    // How long the engine keeps its search wary after each of several links that fail.
    std::vector<Millis> waits_after(int failures, const std::string& method = "last") {
        std::vector<Millis> waits;
        for (int i = 0; i < failures; ++i) {
            // Old effects have to go first, or a Find from the round before would end the wait at
            // once.
            clear_effects();
            phone.link_up(method);
            // Needed for a link that was not refused, which would otherwise stay up. Its wait then
            // comes out as 0.
            phone.drop_link();
            const Millis failed_at = now();
            // Gives up after two minutes, so a search that stays wary for good fails the test and
            // does not hang it. The steps of 250 ms divide the waits expected below exactly.
            while (!Value(effects<lan_command::Find>(), Contains(Field(&lan_command::Find::wary, false))) &&
                   now() < failed_at + 2 * kMinute) {
                advance(250ms);
            }
            waits.push_back(now() - failed_at);
        }
        return waits;
    }
};

// Only where the phone last had a secure link is a refusal taken for the phone's.
TEST_F(Backoff, WaitsEverLongerAfterTheLastPlaceRefusesUntilALinkIsSecure) {
    phone.drop_link();
    phone.order({{"do", "refuse"}, {"hello", "busy"}});
    // The first failure costs nothing, as it may be chance. The waits then grow to 30 s and stay
    // there, while the count of failed links goes on to 7.
    EXPECT_THAT(waits_after(7), ElementsAre(0, 1000, 3000, 8000, 20000, 30000, 30000));
    EXPECT_THAT(log(), Contains("lan: link 2 not secure, searching again in 1 s"));
    EXPECT_EQ(engine().pairing_facts().failed_lan_links, 7U);
    // Each round clears the effects, so these are from the seventh alone: a wary search right
    // after the failure and a normal one when the 30 s are over.
    EXPECT_THAT(effects<lan_command::Find>(),
                ElementsAre(Field(&lan_command::Find::wary, true), Field(&lan_command::Find::wary, false)));

    // Without a reason to refuse, the phone lets the link become secure. That sets the count back
    // to 0, so the drop after it causes no wait.
    phone.order({{"do", "refuse"}});
    EXPECT_THAT(waits_after(1), ElementsAre(0));
    EXPECT_EQ(engine().pairing_facts().failed_lan_links, 0U);
}

// Meanwhile the places where only the phone can answer are still looked at, and the phone is taken from any.
TEST_F(Backoff, KeepsLookingWhereOnlyThePhoneCanAnswerAndTakesWhatComes) {
    phone.drop_link();
    for (const char* method : {"last", "gateway", "broadcast", "mdns", "callback"}) {
        // Each round starts with a refusal at the last place, so that the engine is wary when the
        // next connection comes.
        phone.order({{"do", "refuse"}, {"hello", "off"}});
        clear_effects();
        phone.link_up("last");
        EXPECT_FALSE(phone.linked());
        // The search goes on, only warily. With a Stop here the engine would not find the phone
        // elsewhere until the wait was over.
        EXPECT_THAT(effects<lan_command::Stop>(), IsEmpty());
        EXPECT_THAT(effects<lan_command::Find>(), ElementsAre(Field(&lan_command::Find::wary, true)));

        phone.order({{"do", "refuse"}});
        phone.link_up(method);
        // The wait does not keep a connection out, not even one from the place that has just
        // refused. A secure link also clears the reason shown for the refusal.
        EXPECT_THAT(view("link"), HasMembers({{"phase", "secure"}, {"lan_refused", nullptr}})) << method;
        phone.drop_link();
    }
}

TEST_F(Backoff, LogsTheReasonForARefusalAsOneLineInItsOwnOrder) {
    phone.drop_link();
    // Unlike in a name, the override and the line separator are not removed but written out as
    // escapes, so they can be seen yet neither reorder nor break the line. The non-joiner between
    // the letters stays.
    phone.order({{"do", "refuse"}, {"hello", "off\u202e\u2028ffo \u0645\u06cc\u200c\u062e"}});
    phone.link_up();
    EXPECT_THAT(
        log(),
        Contains("link: the bridge refused our hello (off\\u{202E}\\u{2028}ffo \u0645\u06cc\u200c\u062e)"));
}

TEST_F(Backoff, WaitsLongerStillAfterARefusalAndShowsItsReason) {
    phone.drop_link();
    phone.order({{"do", "refuse"}, {"hello", "off"}});
    // With "off" as the reason even the first refusal costs 15 s, where "busy" costs nothing, and
    // the wait grows to a minute.
    EXPECT_THAT(waits_after(4), ElementsAre(15000, 30000, 60000, 60000));
    EXPECT_THAT(view("link"), HasMember("lan_refused", "off"));

    phone.order({{"do", "refuse"}});
    phone.link_up();
    EXPECT_THAT(view("link"), HasMembers({{"gate", true}, {"lan_refused", nullptr}}));
}

TEST_F(LinkedEngine, StartsAfreshWhenThePhoneRestartsItsLink) {
    // Makes the connection older than the 12 s allowed for a handshake. The link still stands 2 s
    // after the restart, so the time is counted from the restart.
    advance(20s);
    phone.ignore({"hello"});
    phone.order({{"do", "restart"}});
    EXPECT_THAT(view("link"), HasMembers({{"phase", "connected"}, {"serving", nullptr}}));
    // Given while the link is not secure, so it must be kept until the second restart completes
    // the handshake, and then be sent once.
    command({{"cmd", "send_sms"}, {"to", "+14155550100"}, {"body", "still there?"}});
    advance(2s);
    ASSERT_TRUE(phone.linked());

    phone.ignore({});
    phone.order({{"do", "restart"}});
    EXPECT_THAT(phone.received("hello"), SizeIs(2));
    EXPECT_THAT(phone.received("send_sms"), ElementsAre(HasMember("body", "still there?")));
}

TEST_F(LinkedEngine, CountsNoFailedLinkWhenThePhoneRestartsALinkThatWasSecure) {
    phone.ignore({"hello"});
    phone.order({{"do", "restart"}});
    // Just past the 12 s for a handshake. The link had been secure before, so its end says nothing
    // against the place and is not counted.
    advance(12001ms);
    ASSERT_FALSE(phone.linked());
    EXPECT_EQ(engine().pairing_facts().failed_lan_links, 0U);
    EXPECT_THAT(log(), Not(Contains(StartsWith("lan: link "))));
}

TEST_F(LinkedEngine, LetsNoUnsealedMessageHarmASecureLink) {
    // These kinds mean something during pairing or a handshake. Once the link is secure, they have
    // no effect when they come unsealed.
    for (const char* kind :
         {"pair_err", "hello_err", "hello_ok", "pair_ok", "peer_full", "pc2", "unpaired"}) {
        phone.send_plain({{"t", kind}, {"err", "off"}});
    }
    // One frame is no JSON at all, the other is JSON but no object.
    feed(input::Lan{lan_event::Frame{to_bytes("\xFF not JSON"), phone.connection()}});
    feed(input::Lan{lan_event::Frame{to_bytes("[1]"), phone.connection()}});
    phone.send_plain({{"t", "xb"}, {"c", 900}, {"d", std::string(40, 'A')}});
    EXPECT_THAT(effects(), IsEmpty());

    // What cannot be opened is logged and dropped. The ping after it is still answered, so the
    // link has not lost its place.
    phone.send_plain({{"t", "x"}, {"c", 900}, {"d", std::string(40, 'A')}});
    EXPECT_EQ(log().back(), "link: a message was dropped (tag)");
    phone.send({{"t", "ping"}});
    EXPECT_THAT(phone.received("pong"), SizeIs(1));
}

TEST_F(LinkedEngine, DropsAMessageThatWouldCostTooMuchAndHearsTheNext) {
    // Pings, padded past each bound: with one value too many, and with a text too long once inflated.
    std::string many = R"({"t":"ping","pad":[)";
    // Writes as many zeros as a message may have values, and the closing part adds one more.
    for (std::size_t value = 0; value < core::wire::kMaxMessageValues; ++value) {
        many += "0,";
    }
    many += "0]}";
    // The padding alone is as long as the inflated text may be, so the rest of the message takes
    // it over the limit.
    const std::string long_text =
        R"({"t":"ping","pad":")" + std::string(core::wire::kMaxInflatedBytes, 'a') + "\"}";
    phone::Link& link = phone.heart().link();
    // Repeated text deflates to very little, so the size that arrives says nothing about the cost.
    // The last of the three is sent without deflating, as the limit on values holds there too.
    link.send_bulk_body(core::wire::deflate(bytes_of(many)), true);
    link.send_bulk_body(core::wire::deflate(bytes_of(long_text)), true);
    link.send_sealed_text(bytes_of(many));
    phone.flush();
    EXPECT_THAT(phone.received("pong"), IsEmpty());
    // The iterators below reach back three entries, which a shorter log would not have.
    ASSERT_GE(log().size(), 3U);
    EXPECT_THAT(std::vector(log().end() - 3, log().end()),
                ElementsAre("link: a message was dropped (over 500000 values)",
                            "link: a message was dropped (over 8 MiB inflated)",
                            "link: a message was dropped (over 500000 values)"));

    phone.send({{"t", "ping"}});
    EXPECT_THAT(phone.received("pong"), SizeIs(1));
}

TEST_F(FreshEngine, TakesARestartOnlyFromAPairedPhoneOnALinkThatIsUp) {
    // Keeps the pairing from completing, so the restart comes on a link that is up but from a
    // phone that is not yet paired.
    phone.ignore({"pair"});
    phone.show_invite();
    phone.link_up();
    phone.order({{"do", "restart"}});
    EXPECT_THAT(phone.received("hello"), IsEmpty());

    phone.send_plain({{"t", "pair_ok"}});
    phone.drop_link();
    // Now the other half is lacking: the phone is paired but there is no link, so the phase has to
    // stay at searching.
    feed(input::Message{to_bytes(R"({"t":"restart"})")});
    EXPECT_THAT(view("link"), HasMembers({{"paired", true}, {"phase", "searching"}}));
}

TEST_F(LinkedEngine, LetsGoOfALinkOrAConnectionOnTrialThatPilesUpFragmentsBeforeItIsSecure) {
    phone.drop_link();
    phone.ignore({"hello"});
    // Too long for one fragment of 182 bytes, so sending just the first leaves the message
    // unfinished. Each round draws a new id, which makes it a separate message.
    const Json long_message{{"t", "x"}, {"d", std::string(400, 'A')}};
    SeededRandom ids;
    for (const bool bluetooth : {true, false}) {
        bluetooth ? phone.link_up_over_bluetooth() : phone.link_up();
        // Four unfinished messages are put up with, as the check at the start of the fifth round
        // shows. The fifth ends the link.
        for (int unfinished = 0; unfinished < 5; ++unfinished) {
            ASSERT_TRUE(phone.linked());
            const Bytes part = to_bytes(core::wire::fragment_message(long_message, 182, ids)[0]);
            bluetooth ? feed(input::Message{part})
                      : feed(input::Lan{lan_event::Frame{part, phone.connection()}});
        }
        EXPECT_FALSE(phone.linked()) << bluetooth;
    }
    EXPECT_THAT(
        log(), AllOf(Contains("link: too many unfinished messages before it was secure, closing"),
                     Contains("link: too many unfinished messages from 192.168.1.20 (last), letting it go")));
    EXPECT_EQ(engine().pairing_facts().failed_lan_links, 0U);
}

TEST_F(LinkedEngine, KeepsTheAddressThatWorkedAmongThoseThePhoneReports) {
    const auto remembered_after = [this](const Json& ips, int port) {
        phone.send({{"t", "lan_net"}, {"ips", ips}, {"port", port}});
        advance(2s);
        return Json::parse(saved())["lan_last"];
    };
    // The address in use is kept although it is listed second, and only the port changes.
    EXPECT_EQ(remembered_after({"10.0.0.2", "192.168.1.20"}, 5000), Json({"192.168.1.20", 5000}));
    // The address in use is no longer reported, so another takes its place: the public one is
    // passed over and the private one is stored without its spaces. The report with port 0 after
    // this changes nothing.
    EXPECT_EQ(remembered_after({"8.8.8.8", " 10.0.0.2 "}, 5001), Json({"10.0.0.2", 5001}));
    EXPECT_EQ(remembered_after({"10.0.0.3", "10.0.0.4"}, 0), Json({"10.0.0.2", 5001}));
}

TEST_F(FreshEngine, TellsOfNetworkTroubleUnlessThePhoneIsKnownOnlyOverBluetooth) {
    const input::Lan not_found{lan_event::NotFound{"lan: not found", {core::LanProblem::ClientIsolation{}}}};
    phone.show_invite();
    feed(not_found);
    EXPECT_THAT(view("link")["lan_diag"], HasMember("kind", "client_isolation"));

    // Without addresses the new invite offers Bluetooth alone. Showing it also clears the trouble
    // noted for the one before.
    phone.heart().place().addresses.clear();
    phone.show_invite();
    EXPECT_THAT(view("link"), HasMember("lan_diag", nullptr));
    phone.link_up_over_bluetooth();
    phone.drop_link();
    // The same event as above, but this phone was paired over Bluetooth only, so trouble on the
    // network does not concern it.
    feed(not_found);
    EXPECT_THAT(view("link"), HasMembers({{"paired", true}, {"lan_diag", nullptr}}));
}

}  // namespace
}  // namespace quilm::test
