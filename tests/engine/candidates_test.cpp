/*
 * Checks how the engine picks the paired phone out of several local connections that are still on
 * trial. Simulated phones and strangers connect, the clock is moved by hand, and the tests read
 * the effects the engine asks for, its log and its "link" view. A connection becomes the link only
 * when it has proved itself; until then it can be let go without the view changing. Many tests
 * hold back the phone's answer with ignore and hand it over later, to choose the moment at which
 * it arrives.
 */
#include <functional>

#include "engine/support/callers.h"
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using namespace testing;
using namespace engine;
namespace lan_command = core::lan_command;
namespace lan_event = core::lan_event;

// The runtime's search over Bluetooth hears nothing of them: no stop, which would hold Bluetooth back, and
// no new watch.
TEST_F(BluetoothEngine, ComesBackOverBluetoothAsSoonWhateverStrangersDoMeanwhile) {
    ASSERT_TRUE(engine().pairing_facts().paired_over_ble);
    // No strangers is the measure for the rest: the same must hold with 25 of them.
    for (const std::size_t strangers : {0U, 1U, 6U, 25U}) {
        phone.drop_link();
        clear_effects();
        Callers callers(*this, strangers);
        advance(30s);
        EXPECT_THAT(effects<effect::Ble>(), IsEmpty()) << strangers;
        EXPECT_THAT(changed_views(), Not(Contains("link"))) << strangers;
        // They came and went.
        EXPECT_EQ(callers.dismissed() > 0, strangers > 0) << strangers;
        // More connections than strangers means that they called again after being let go, so the
        // 30 s were busy throughout.
        EXPECT_EQ(callers.connections().size() > strangers, strangers > 0) << strangers;

        phone.link_up_over_bluetooth();
        EXPECT_THAT(view("link"), HasMembers({{"phase", "secure"}, {"transport", "ble"}})) << strangers;
        EXPECT_THAT(effects<effect::Ble>(), IsEmpty()) << strangers;
        EXPECT_THAT(view("link"), HasMembers({{"lan_diag", nullptr}, {"lan_refused", nullptr}}));
    }
    // Strangers who fail are not failures of the phone's own link, even after all four rounds.
    EXPECT_EQ(engine().pairing_facts().failed_lan_links, 0U);
}

TEST_F(LinkedEngine, TakesAPhoneThatIsSlowToAnswerAtItsFirstTry) {
    phone.drop_link();
    // A connection has 12 s to become secure: 4 and 11 are within that, 13 is not.
    for (const auto& [delay, in_time] : {std::pair{4s, true}, std::pair{11s, true}, std::pair{13s, false}}) {
        // Forgets the round before, so that entry 0 below is this round's hello.
        phone.forget_received();
        phone.ignore({"hello"});
        phone.link_up("mdns");
        advance(delay);
        EXPECT_EQ(phone.linked(), in_time) << delay.count();
        // One hello only, however long the wait: a slow phone is not greeted again, which would
        // make its answer to the first one useless.
        ASSERT_THAT(phone.received("hello"), SizeIs(1));

        phone.ignore({});
        // The phone now gets the hello it had left unread, and flush carries its answer to the
        // engine. After 13 s the connection has been let go, so the answer changes nothing.
        phone.heart().link().receive(json::dump(phone.received("hello")[0]));
        phone.flush();
        EXPECT_THAT(view("link"), HasMember("phase", in_time ? "secure" : "searching")) << delay.count();
        EXPECT_THAT(phone.received("ready"), SizeIs(in_time ? 1 : 0)) << delay.count();
        phone.drop_link();
    }
    EXPECT_THAT(log(), Contains("link: 192.168.1.20 (mdns) not secure after 12 s, letting it go"));
}

// Each hello costs a new key: one that keeps asking for it gets one every 3 s, and no more time.
TEST_F(LinkedEngine, GreetsAConnectionOnTrialAgainAtMostOnceInThreeSeconds) {
    phone.drop_link();
    phone.ignore({"hello"});
    phone.link_up();
    // All five come at the same moment as the first hello and bring no second one.
    for (int restarts = 0; restarts < 5; ++restarts) {
        phone.order({{"do", "restart"}});
    }
    EXPECT_THAT(phone.received("hello"), SizeIs(1));
    // 2750 ms and 250 ms add up to exactly 3 s, which pins the moment of the next hello.
    advance(2750ms);
    EXPECT_THAT(phone.received("hello"), SizeIs(1));
    advance(250ms);
    EXPECT_THAT(phone.received("hello"), SizeIs(2));

    phone.ignore({});
    // The second hello has just gone out, so this restart has to wait as well. The phone answers
    // again by now, and the third hello makes the link secure.
    phone.order({{"do", "restart"}});
    EXPECT_THAT(view("link"), HasMember("phase", "searching"));
    advance(3s);
    EXPECT_THAT(view("link"), HasMember("phase", "secure"));
}

TEST_F(LinkedEngine, TakesThePhoneFromAmongStrangersAndHearsThemNoMore) {
    phone.drop_link();
    // These strangers stay connected and do not call again, so they are still on trial when the
    // phone arrives.
    Callers strangers(*this, 3, {.call_again = false, .hang_up = false});
    advance(1s);
    clear_effects();
    phone.link_up("broadcast");
    EXPECT_THAT(view("link"), HasMembers({{"phase", "secure"}, {"lan_via", "broadcast"}}));
    // Only the phone's connection is declared proven; Bluetooth is stopped once, now that the link
    // no longer needs it.
    EXPECT_THAT(effects<lan_command::Prove>(),
                ElementsAre(Field(&lan_command::Prove::connection, phone.connection())));
    EXPECT_THAT(effects<BleStop>(), SizeIs(1));

    clear_effects();
    for (const std::uint64_t stranger : strangers.connections()) {
        // Each of these would matter on a connection on trial or on the link itself. Here they
        // must cause no effect at all, while the phone's ping is still answered.
        feed(input::Lan{lan_event::Frame{to_bytes(R"({"t":"restart"})"), stranger}});
        feed(input::Lan{lan_event::Frame{to_bytes(R"({"t":"hello_err","err":"off"})"), stranger}});
        feed(input::Lan{lan_event::Closed{"closed by phone", stranger}});
    }
    EXPECT_THAT(effects(), IsEmpty());
    phone.send({{"t", "ping"}});
    EXPECT_THAT(phone.received("pong"), SizeIs(1));
}

// Anyone could say it to keep the phone away; only where the phone last had a secure link does it count.
TEST_F(LinkedEngine, TakesARefusalForThePhonesOnlyFromItsLastPlaceOrOverBluetooth) {
    phone.drop_link();
    WiredPhone stranger(*this, 66);
    phone.order({{"do", "refuse"}, {"hello", "off"}});
    stranger.order({{"do", "refuse"}, {"hello", "off"}});
    // The first and last rows are the same phone with the same refusal, and only the way it was
    // reached differs: as "callback" it is let go quietly, as "gateway" it counts. The gateway row
    // has to be last, as it leaves a failed link and a wary search behind.
    const struct {
        std::function<void()> connect;
        std::string line;
        bool quiet;  // no view changes, nothing but the hello and the dismissal
        Json refused;
        bool paused;
    } rows[] = {
        {[&] { phone.link_up("callback"); },
         "link: 192.168.1.20 (callback) refused our hello (off), letting it go", true, nullptr, false},
        {[&] { stranger.link_up("mdns"); },
         "link: 192.168.1.66 (mdns) refused our hello (off), letting it go", true, nullptr, false},
        {[&] { phone.link_up_over_bluetooth(); }, "link: the bridge refused our hello (off)", false, nullptr,
         false},
        {[&] { phone.link_up("gateway"); }, "link: the bridge refused our hello (off)", false, "off", true},
    };
    for (const auto& row : rows) {
        clear_effects();
        // The log keeps growing, so only lines from here on belong to this row; two rows expect
        // the same line.
        const std::size_t lines_before = log().size();
        row.connect();
        EXPECT_FALSE(phone.linked() || stranger.linked()) << row.line;
        EXPECT_THAT(std::vector(log().begin() + lines_before, log().end()), Contains(row.line));
        if (row.quiet) {
            // Two effects in all, both for the local network: the hello that was sent and the
            // dismissal.
            EXPECT_THAT(effects(), ElementsAre(VariantWith<effect::Lan>(_), VariantWith<effect::Lan>(_)));
            EXPECT_THAT(effects<lan_command::SendTo>(), SizeIs(1));
            EXPECT_THAT(effects<lan_command::Dismiss>(), SizeIs(1));
        }
        EXPECT_EQ(view("link")["lan_refused"], row.refused) << row.line;
        // Value turns the match into a bool, so a row can also demand that no wary search was
        // started.
        EXPECT_EQ(Value(effects<lan_command::Find>(), Contains(Field(&lan_command::Find::wary, true))),
                  row.paused)
            << row.line;
        EXPECT_EQ(engine().pairing_facts().failed_lan_links, row.paused ? 1U : 0U) << row.line;
    }
}

// The transport then answers that it is gone: by then it is the link, and the link closes.
TEST_F(LinkedEngine, ClosesTheLinkOfAPhoneThatWentAsItProvedItself) {
    phone.drop_link();
    phone.ignore({"hello"});
    phone.link_up();
    phone.ignore({});
    // The phone answers the held hello and hangs up at once; flush then brings both to the engine,
    // the answer first. The connection is proved and becomes the link, so its end must be treated
    // as the loss of a link, with a new search.
    phone.heart().link().receive(json::dump(phone.received("hello").at(0)));
    phone.heart().link().hang_up();
    clear_effects();
    phone.flush();
    EXPECT_THAT(effects<lan_command::Prove>(), SizeIs(1));
    EXPECT_THAT(view("link"), HasMember("phase", "searching"));
    EXPECT_THAT(log(), Contains("link: gone (closed by phone)"));
    EXPECT_THAT(effects<lan_command::Find>(), SizeIs(1));
}

// The transport bounds them; should it not, the engine still does.
TEST_F(LinkedEngine, HoldsAtMostSixtyFourConnectionsOnTrialAndStillFindsThePhone) {
    phone.drop_link();
    clear_effects();
    Callers strangers(*this, 65, {.call_again = false, .hang_up = false});
    // With 64 held, the 65th pushes out the one that has waited longest, and no other.
    EXPECT_THAT(effects<lan_command::Dismiss>(),
                ElementsAre(Field(&lan_command::Dismiss::connection, strangers.connections().front())));
    // The phone finds the places full and gets in the same way.
    phone.link_up("mdns");
    EXPECT_THAT(view("link"), HasMember("phase", "secure"));
}

}  // namespace
}  // namespace quilm::test
