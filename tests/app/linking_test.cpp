/*
 * Runs the real runtime against the simulated phone and checks pairing, texting, the ways to find
 * the phone and the reasons given when it cannot be reached. A test steers the phone with orders,
 * then waits on a view, an event or one of the phone's reports, because the two sides answer in
 * their own time. Most tests of finding the phone pair first, stop the runtime, change the phone's
 * ways and start again, so that the expected way shows in the link view.
 */
#include <gmock/gmock.h>

#include "app/support/running_runtime.h"
#include "support/scoped_env.h"

namespace quilm::test {
namespace {

constexpr const char* kFriend = "+14155550100";

class Linking : public RunningRuntime {
protected:
    // Pairs, and stops the runtime again.
    void pair_earlier() {
        start();
        pair();
        // With the runtime gone, a test can change the phone's ways before the next start begins
        // to search.
        runtime.reset();
    }

    void expect_found_by(const char* method) {
        // Nothing pairs here, so a link that serves also shows that the pairing was read back from
        // the data folder.
        start();
        EXPECT_TRUE(view_becomes("link", {{"serving", true}, {"lan_via", method}}));
    }
};

TEST_F(Linking, PairsByTypedCodeAfterAWrongOne) {
    order({{"do", "code"}, {"code", "ABCDEFGK"}});
    start();
    runtime->command({{"cmd", "pair_code"}, {"code", "2345678V"}});
    // The refusal has to be seen before the next code goes out, or the two attempts could overlap.
    ASSERT_TRUE(view_becomes("link", {{"pairing", false}, {"pair_error", "wrong code"}}));

    // The phone's code is ABCDEFGK: neither the lower case nor the hyphen may matter.
    runtime->command({{"cmd", "pair_code"}, {"code", "abcd-efgk"}});
    EXPECT_TRUE(view_becomes("link", {{"paired", true}, {"serving", true}}));
}

TEST_F(Linking, TextsGoBothWaysAndOutliveTheLinkAndTheRuntime) {
    start();
    pair();
    order({{"do", "text"}, {"from", kFriend}, {"body", "lunch?"}});
    ASSERT_TRUE(events.comes({{"ev", "notify"}, {"kind", "sms"}, {"body", "lunch?"}}));

    order({{"do", "away"}});
    // Without this wait the text below could still leave over the old link, and nothing would show
    // that it is kept until the phone is back.
    ASSERT_TRUE(view_becomes("link", {{"phase", "searching"}}));
    runtime->command({{"cmd", "send_sms"}, {"to", kFriend}, {"body", "on my way"}});
    order({{"do", "back"}});
    ASSERT_TRUE(reports.comes({{"message", {{"t", "send_sms"}, {"body", "on my way"}}}}));

    // This one is acknowledged inside the two seconds that a save may wait.
    order({{"do", "text"}, {"from", kFriend}, {"body", "see you"}});
    ASSERT_TRUE(thread_gets(kFriend, "see you"));
    runtime->stop();
    // A stopped runtime keeps its handle, but its views are null and it has no log lines to give.
    EXPECT_TRUE(runtime->view("link").is_null());
    EXPECT_FALSE(runtime->log_lines());
    EXPECT_THAT(data.read("state.bin"), testing::Not(testing::HasSubstr("lunch?")));

    // The phone is away during the restart, so it cannot supply the thread again: the three rows,
    // two received and one sent, have to come from the disk.
    order({{"do", "away"}});
    start();
    EXPECT_EQ(runtime->view("link")["paired"], true);
    EXPECT_EQ(runtime->view("thread", kFriend).size(), 3U);
}

TEST_F(Linking, FindsThePhoneWhereItWasLast) {
    pair_earlier();
    expect_found_by("last");
}

TEST_F(Linking, FindsThePhoneAtTheGateway) {
    pair_earlier();
    order({{"do", "ways"}, {"port", 0}});
    make_phone_the_gateway();
    expect_found_by("gateway");
}

TEST_F(Linking, FindsThePhoneByMdns) {
    pair_earlier();
    order({{"do", "ways"}, {"port", 0}, {"probe", false}});
    expect_found_by("mdns");
}

TEST_F(Linking, FindsThePhoneByBroadcast) {
    pair_earlier();
    order({{"do", "ways"}, {"port", 0}, {"mdns", false}});
    expect_found_by("broadcast");
}

TEST_F(Linking, TakesThePhonesCallback) {
    pair_earlier();
    order({{"do", "ways"}, {"listen", false}, {"probe", false}, {"mdns", false}, {"callback", true}});
    expect_found_by("callback");
}

TEST_F(Linking, SaysWhyThePhoneCannotBeReached) {
    pair_earlier();
    start();
    const auto reason_becomes = [this](const char* reason) {
        return view_becomes("link", {{"lan_diag", {{"kind", reason}}}});
    };
    order({{"do", "ways"}, {"listen", false}});
    // Listening goes off before the link is dropped. The other way round, the runtime could link
    // again in between and would have nothing to explain.
    order({{"do", "drop_link"}});
    EXPECT_TRUE(reason_becomes("firewall_blocked"));
    // The phone still does not listen, yet the newer cause must replace the firewall as the
    // reason. Unplugging the computer then replaces this one in turn.
    order({{"do", "away"}});
    EXPECT_TRUE(reason_becomes("phone_wifi_off"));
    unplug();
    EXPECT_TRUE(reason_becomes("computer_offline"));
}

TEST_F(Linking, WithoutAnAdapterItSaysSoUntilTheSearchEnds) {
    // Set before the start, so that the runtime finds it in place when it starts.
    const ScopedEnv transport("QUILM_TRANSPORT", "ble");
    start();
    std::string invite;
    phone->run([&](phone::Phone& heart) { invite = heart.pairing().invite(); });
    runtime->command({{"cmd", "pair_text"}, {"text", invite}});
    ASSERT_TRUE(events.comes({{"ev", "bluetooth"}, {"ok", false}, {"why", "no Bluetooth adapter"}}));
    EXPECT_EQ(runtime->view("bluetooth"), "no Bluetooth adapter");

    // Ending the search takes the complaint back: the same event comes again with ok true.
    runtime->command({{"cmd", "pair_cancel"}});
    EXPECT_TRUE(events.comes({{"ev", "bluetooth"}, {"ok", true}}));
    EXPECT_THAT(reports.matching({{"ev", "link_up"}}), testing::IsEmpty());
}

}  // namespace
}  // namespace quilm::test
