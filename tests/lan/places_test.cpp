#include <gmock/gmock.h>

#include "lan/callers_on_hold.h"
#include "lan/code_search.h"
#include "lan/lookup.h"
#include "lan/recent_drops.h"
#include "lan/search.h"

namespace quilm::lan {
namespace {

using namespace std::chrono_literals;
using core::LanPeer;
using testing::ElementsAre;

Ipv4 host(int number) {
    return Ipv4::from_octets(10, 0, 0, static_cast<std::uint8_t>(number));
}

LanPeer peer(int number, std::uint16_t port = kPhonePort) {
    return {host(number).to_string(), port};
}

std::vector<std::string> described(const std::vector<Place>& places) {
    std::vector<std::string> lines;
    for (const auto& [peer, method, hotspot] : places) {
        lines.push_back(peer.host + " " + std::string(method) + (hotspot ? " hotspot" : ""));
    }
    return lines;
}

TEST(MdnsAnswers, MergesRepeatsAndKeepsTwoPortsOfAHostBesideTwoFromHearsay) {
    MdnsAnswers answers;
    for (const std::uint16_t port : {1, 2, 3}) {
        answers.add({host(1), port}, host(99));
    }
    for (const std::uint16_t port : {4, 5, 6}) {
        answers.add({host(1), port}, host(1));
    }
    answers.add({.address = host(1), .port = 2, .shows_code = true}, host(1));
    answers.add({host(1), 2}, host(99));
    EXPECT_THAT(answers.list(),
                ElementsAre(MdnsAnswer{peer(1, 1), false, false}, MdnsAnswer{peer(1, 2), true, true},
                            MdnsAnswer{peer(1, 4), false, true}, MdnsAnswer{peer(1, 5), false, true}));
}

TEST(MdnsAnswers, AFloodOfHearsayLeavesRoomForAPhoneThatSpeaksForItself) {
    MdnsAnswers answers;
    for (int number = 1; number <= 100; ++number) {
        answers.add({host(number), kPhonePort}, host(250));
    }
    answers.add({host(200), kPhonePort}, host(200));
    ASSERT_EQ(answers.list().size(), 64U);
    EXPECT_EQ(answers.list()[62].peer, peer(63));
    EXPECT_EQ(answers.list()[63].peer, peer(200));

    for (int number = 101; number <= 199; ++number) {
        answers.add({host(number), kPhonePort}, host(number));
    }
    EXPECT_EQ(answers.list().size(), 64U);
    EXPECT_EQ(answers.list().front().peer, peer(200));
}

TEST(CodeSearch, DialsThePhoneThatShowsACodeFirstAndFailuresLast) {
    CodeSearch search({.skip = {peer(5), peer(7)}, .silent = {peer(4)}, .last = peer(8)});
    const std::vector<MdnsAnswer> answers{{peer(1), true, false},
                                          {peer(2), false, true},
                                          {peer(3), true, true},
                                          {peer(4), true, true},
                                          {peer(5), true, true}};
    const std::vector<std::string> gateways{"10.0.0.3", "10.0.0.6", "10.0.0.7"};
    EXPECT_THAT(described(search.order_methods(answers, gateways)),
                ElementsAre("10.0.0.3 mdns", "10.0.0.6 gateway hotspot", "10.0.0.2 mdns", "10.0.0.1 mdns",
                            "10.0.0.8 last", "10.0.0.4 mdns"));

    for (const int number : {3, 6, 3}) {
        search.note_unreachable(peer(number));
    }
    EXPECT_THAT(described(search.order_methods(answers, gateways)),
                ElementsAre("10.0.0.2 mdns", "10.0.0.1 mdns", "10.0.0.8 last", "10.0.0.4 mdns",
                            "10.0.0.6 gateway hotspot", "10.0.0.3 mdns"));
}

TEST(CodeSearch, GetsToAnAnswerBeyondTheFirstSixteenOnceOneOfThoseHasFailed) {
    CodeSearch search({});
    std::vector<MdnsAnswer> answers;
    for (int number = 1; number <= 20; ++number) {
        answers.push_back({peer(number), true, true});
    }
    EXPECT_EQ(search.order_methods(answers, {}).back().peer, peer(16));
    search.note_unreachable(peer(1));
    EXPECT_EQ(search.order_methods(answers, {}).back().peer, peer(17));
}

TEST(RecentDrops, AvoidsTheSixteenLatestPlacesForAMinute) {
    const RecentDrops::Time start;
    RecentDrops drops;
    for (int number = 1; number <= 17; ++number) {
        drops.note(peer(number), start);
    }
    drops.note(peer(5), start + 30s);
    EXPECT_EQ(drops.to_avoid(start + 59s).size(), 16U);
    EXPECT_EQ(drops.to_avoid(start + 59s).front(), peer(2));
    EXPECT_THAT(drops.to_avoid(start + 60s), ElementsAre(peer(5)));
}

TEST(CallersOnHold, HoldsACallerTwiceAsLongAfterEachFailureUpToAMinute) {
    CallersOnHold held;
    std::vector<std::chrono::seconds> holds;
    RecentDrops::Time now;
    for (int failure = 1; failure <= 8; ++failure) {
        held.note_failure(host(1), now);
        const auto start = now;
        while (held.holds(host(1), now)) {
            now += 1s;
        }
        holds.push_back(std::chrono::duration_cast<std::chrono::seconds>(now - start));
    }
    EXPECT_THAT(holds, ElementsAre(1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s));
    EXPECT_FALSE(held.holds(host(2), now));

    // One that has kept away for a minute since starts afresh.
    CallersOnHold again = held;
    held.note_failure(host(1), now + 59s);
    EXPECT_TRUE(held.holds(host(1), now + 59s + 59s));
    again.note_failure(host(1), now + 60s);
    EXPECT_FALSE(again.holds(host(1), now + 61s));
}

TEST(CallersOnHold, RemembersTheLatestSixtyFour) {
    CallersOnHold held;
    const CallersOnHold::Time now;
    for (int number = 1; number <= 65; ++number) {
        held.note_failure(host(number), now);
    }
    EXPECT_FALSE(held.holds(host(1), now));
    EXPECT_TRUE(held.holds(host(2), now));
    EXPECT_TRUE(held.holds(host(65), now));
}

TEST(Search, ReportsANoteOnceForARunOfTheSameAndNothingAfterAStop) {
    std::deque<std::string> notes{"a", "a", "b", "a", "cut short"};
    std::stop_source stop;
    const auto pass = [&](const std::stop_token&) {
        core::lan_event::Note note{notes.front()};
        notes.pop_front();
        if (notes.empty()) {
            stop.request_stop();
        }
        return note;
    };
    std::vector<std::string> reported;
    Search{.pass = pass, .pauses = {0ms}}.run(
        [&](LanFindResult result) { reported.push_back(std::get<core::lan_event::Note>(result).text); },
        stop.get_token());
    EXPECT_THAT(reported, ElementsAre("a", "b", "a"));
}

}  // namespace
}  // namespace quilm::lan
