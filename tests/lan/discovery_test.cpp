#include <fmt/core.h>
#include <gmock/gmock.h>

#include "lan/lan_fixture.h"
#include "lan/lookup.h"
#include "support/wait.h"

namespace quilm::lan {
namespace {

using core::LanPeer;

// A pass listens for under a second, which a busy machine can let go by. So these tests look at what the
// search comes to, over as many passes as it takes.
class Discovery : public LanFixture {
protected:
    // A connection on trial is told of in one event, the link with the note of how it was found first.
    std::string connection() {
        std::string note = next_news();
        // The connection of the step before may be told to have ended, or be let go in silence.
        while (note.starts_with("closed: ")) {
            note = next_news();
        }
        return note.starts_with("on trial") ? note : note + "; " + next();
    }

    bool comes_to_say(const std::string& words) {
        return test::eventually([&] { return next() == words; });
    }

    const phone::Place kElsewhere{.addresses = {kPhoneAddress}, .port = 5000};
};

TEST_F(Discovery, FindsThePhoneWhereItLastWas) {
    phone_listens(5000);
    lan->post(command::Find{kKey, LanPeer{kPhone, 5000}});
    EXPECT_EQ(connection(), "on trial by last to 192.168.77.3:5000");
}

TEST_F(Discovery, DialsAGatewayAtThePortThatItAnswers) {
    make_phone_the_gateway();
    phone_listens(5000);
    phone_answers_probes(kKey, kElsewhere);
    EXPECT_TRUE(test::eventually([&] {
        lan->post(command::Stop{});
        lan->post(command::Find{kKey});
        return connection() == "on trial by gateway to 192.168.77.3:5000";
    }));
}

TEST_F(Discovery, TakesASilentGatewayForThePhonesHotspot) {
    make_phone_the_gateway();
    phone_listens(6000);
    lan->post(command::Find{.key = kKey, .net = core::LanNet{.port = 6000}});
    EXPECT_EQ(connection(), "on trial by gateway to 192.168.77.3:6000, hotspot");

    phone_listens();
    lan->post(command::PairAt{});
    EXPECT_EQ(connection(), "lan: found by gateway; connected by gateway to 192.168.77.3:47821, hotspot");
    lan->post(command::AskCode{});
    EXPECT_EQ(connection(),
              "lan: a phone to ask about the typed code, by gateway; "
              "connected by code to 192.168.77.3:47821, hotspot");
}

TEST_F(Discovery, FindsThePhoneByBroadcast) {
    phone_listens(5000);
    phone_answers_probes(kKey, {.port = 5000, .hotspot = true});
    lan->post(command::Find{kKey});
    EXPECT_EQ(connection(), "on trial by broadcast to 192.168.77.3:5000, hotspot");
}

TEST_F(Discovery, EverySearchFindsAPhoneThatZeroconfAnnounces) {
    phone_listens(5000);
    test::Subprocess responder(as_phone(
        {"/usr/bin/python3", QUILM_TEST_DIR "/announce.py", kPhone, "5000", to_hex(advert_of(kKey))}));
    ASSERT_EQ(responder.read_line(), "announced");

    lan->post(command::Find{kKey});
    EXPECT_EQ(connection(), "on trial by mdns to 192.168.77.3:5000");
    lan->post(command::PairAt{});
    EXPECT_EQ(connection(), "lan: found by mdns; connected by mdns to 192.168.77.3:5000");
    lan->post(command::AskCode{});
    EXPECT_EQ(connection(),
              "lan: a phone to ask about the typed code, by mdns; connected by code to 192.168.77.3:5000");
}

TEST_F(Discovery, LeavesSomebodyElsesPhoneAlone) {
    phone_listens(5000);
    phone_answers_mdns(kOtherKey, kElsewhere);
    phone_answers_probes(kOtherKey, kElsewhere);
    lan->post(command::Find{kKey});
    EXPECT_EQ(next(), "lan: not found (phone_wifi_off)");
}

TEST_F(Discovery, DropsAnswersFromOutsideItsOwnNetworks) {
    phone_answers_mdns(kKey, {.addresses = {Ipv4::from_octets(10, 9, 9, 9), kPhoneAddress}});
    const std::vector<std::string> own{"192.168.77.0/24"};
    EXPECT_TRUE(test::eventually([] { return discover::mdns_any({}, {}).size() == 2; }));
    EXPECT_TRUE(test::eventually([&] {
        return discover::mdns_any(own, {}) == std::vector{MdnsAnswer{{kPhone, kPhonePort}, false, true}};
    }));
}

TEST_F(Discovery, DialsOnlyThePrivateAddressesOfAnInvite) {
    const auto local = net::TcpListener::bind({net::kLoopback, kPhonePort}).value();
    test::run(as_phone({"ip", "address", "add", "203.0.113.9/32", "dev", "lan0"}));
    phone_listens();
    lan->post(command::PairAt{.hosts = {"127.0.0.1", "203.0.113.9", "localhost", kPhone}, .port = 0});
    EXPECT_EQ(connection(), "lan: found by qr; connected by qr to 192.168.77.3:47821");
}

// Trying the phone's own places costs it nothing, so one that hung up early is dialled again at the next
// pass: the phone may just have been restarting.
TEST_F(Discovery, DialsTheLastPlaceAndAnAnnouncedOneAgainAfterAnEarlyHangUp) {
    phone_listens(5000);
    phone_answers_mdns(kKey, kElsewhere);
    for (const auto& [find, way] : {std::pair(command::Find{kKey, LanPeer{kPhone, 5000}}, "last"),
                                    std::pair(command::Find{kKey}, "mdns")}) {
        lan->post(command::Stop{});
        lan->post(find);
        for (int hang_up = 0; hang_up < 2; ++hang_up) {
            ASSERT_EQ(connection(), fmt::format("on trial by {} to 192.168.77.3:5000", way));
            phone_accepts().shutdown();
            ASSERT_EQ(next(), "closed: closed by phone");
        }
    }
}

// A guess at the gateway that hangs up early is most likely not the phone's hotspot, and is left alone for a
// while; the same place proven by the probe is another matter.
TEST_F(Discovery, LeavesAGuessedGatewayAloneForAWhileAfterAnEarlyHangUp) {
    make_phone_the_gateway();
    phone_listens(5000);
    lan->post(command::Find{.key = kKey, .net = core::LanNet{.port = 5000}});
    ASSERT_EQ(connection(), "on trial by gateway to 192.168.77.3:5000, hotspot");
    phone_accepts().shutdown();
    ASSERT_EQ(next(), "closed: closed by phone");
    EXPECT_THAT(next(), testing::StartsWith("lan: not found"));

    phone_answers_probes(kKey, kElsewhere);
    EXPECT_TRUE(test::eventually([&] {
        lan->post(command::Stop{});
        lan->post(command::Find{.key = kKey, .net = core::LanNet{.port = 5000}});
        return connection() == "on trial by gateway to 192.168.77.3:5000";
    }));
}

// Where anybody could pass for the phone, a wary search does not look: an announcement, and a gateway that
// does not answer the probe.
TEST_F(Discovery, KeepsAWarySearchToTheLastPlaceAndToAnswersOfTheProbe) {
    make_phone_the_gateway();
    phone_listens(5000);
    phone_answers_mdns(kKey, kElsewhere);
    const command::Find wary{.key = kKey, .net = core::LanNet{.port = 5000}, .wary = true};
    lan->post(wary);
    EXPECT_THAT(next(), testing::StartsWith("lan: not found"));

    phone_answers_probes(kKey, kElsewhere);
    EXPECT_TRUE(test::eventually([&] {
        lan->post(command::Stop{});
        lan->post(wary);
        return connection() == "on trial by gateway to 192.168.77.3:5000";
    }));
    lan->post(command::Stop{});
    lan->post(command::Find{.key = kKey, .last = LanPeer{kPhone, 5000}, .wary = true});
    EXPECT_EQ(connection(), "on trial by last to 192.168.77.3:5000");
}

TEST_F(Discovery, SaysThatTheComputerIsOfflineAndNoticesWhenItIsBack) {
    unplug();
    lan->post(command::AskCode{});
    EXPECT_EQ(next(), "lan: nobody to ask about the typed code (0 seen, computer_offline)");
    lan->post(command::Find{kKey, LanPeer{kPhone, kPhonePort}});
    EXPECT_TRUE(comes_to_say("lan: not found (computer_offline)"));

    plug_in();
    phone_listens();
    EXPECT_EQ(next_news(), "on trial by last to 192.168.77.3:47821");
}

TEST_F(Discovery, BlamesAFirewallWhenThePhoneAnswersButCannotBeDialled) {
    phone_answers_probes(kKey, kElsewhere);
    lan->post(command::Find{kKey});
    EXPECT_TRUE(comes_to_say("lan: not found (firewall_blocked)"));
}

TEST_F(Discovery, BlamesTheRouterWhenThePhoneIsAnnouncedButCannotBeDialled) {
    phone_answers_mdns(kKey, kElsewhere, true);
    lan->post(command::Find{kKey});
    EXPECT_TRUE(comes_to_say("lan: not found (client_isolation)"));
    lan->post(command::AskCode{});
    EXPECT_TRUE(comes_to_say("lan: nobody to ask about the typed code (1 seen, client_isolation)"));
    lan->post(command::AskCode{.skip = {{kPhone, 5000}}});
    EXPECT_TRUE(comes_to_say("lan: nobody to ask about the typed code (1 seen, no reason seen)"));
}

TEST_F(Discovery, SaysWhenThePhoneIsOnAnotherNetwork) {
    lan->post(command::PairAt{.hosts = {"10.1.2.3"}});
    EXPECT_EQ(next(), "lan: not found (different_network)");

    const core::LanProblem named{core::LanProblem::DifferentNetwork{"Home", "Office"}};
    EXPECT_EQ(reason_word(named), "different_network_named");
}

}  // namespace
}  // namespace quilm::lan
