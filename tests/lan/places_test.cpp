/*
 * Checks the bookkeeping that decides which places to dial and which callers to keep, without a
 * network. Times are passed in as values, so a minute goes by without waiting. Places are written
 * as small numbers, which host and peer turn into addresses in 10.0.0.x, so expected orders can be
 * read as lists of numbers. The last test runs the search loop itself with a scripted pass in
 * place of a real one.
 */
#include <gmock/gmock.h>

#include "lan/candidates.h"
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
    // Only 0 to 255 give distinct addresses: 256 would wrap round to 10.0.0.0.
    return Ipv4::from_octets(10, 0, 0, static_cast<std::uint8_t>(number));
}

LanPeer peer(int number, std::uint16_t port = kPhonePort) {
    return {host(number).to_string(), port};
}

std::vector<std::string> described(const std::vector<Place>& places) {
    std::vector<std::string> lines;
    for (const auto& [peer, method, hotspot, guessed] : places) {
        lines.push_back(peer.host + " " + std::string(method) + (hotspot ? " hotspot" : ""));
    }
    return lines;
}

TEST(MdnsAnswers, MergesRepeatsAndKeepsTwoPortsOfAHostBesideTwoFromHearsay) {
    MdnsAnswers answers;
    // The second argument is who sent the answer. Host 99 speaks for host 1 here, so ports 1 and 2
    // are kept and 3 is dropped; in the next loop host 1 speaks for itself and gets 4 and 5
    // besides, but not 6.
    for (const std::uint16_t port : {1, 2, 3}) {
        answers.add({host(1), port}, host(99));
    }
    for (const std::uint16_t port : {4, 5, 6}) {
        answers.add({host(1), port}, host(1));
    }
    // Port 2 is known from hearsay already. The host's own word raises both flags on that entry
    // without adding one, and the hearsay after it, which shows no code, lowers neither.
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
    // Hearsay fills 63 of the 64 entries, hosts 1 to 63, and the last one goes to host 200, which
    // spoke for itself.
    ASSERT_EQ(answers.list().size(), 64U);
    EXPECT_EQ(answers.list()[62].peer, peer(63));
    EXPECT_EQ(answers.list()[63].peer, peer(200));

    // Hosts that speak for themselves push hearsay out but not one another: once hosts 1 to 63 are
    // gone, 200 is the oldest left and stands first.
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
    // Host 5 shows a code and 7 is a gateway, but both are to be skipped. Host 3 is an answer and
    // a gateway and is listed once, as mdns. Host 4 shows a code too, yet comes last because it
    // was silent before.
    EXPECT_THAT(described(search.order_methods(answers, gateways)),
                ElementsAre("10.0.0.3 mdns", "10.0.0.6 gateway hotspot", "10.0.0.2 mdns", "10.0.0.1 mdns",
                            "10.0.0.8 last", "10.0.0.4 mdns"));

    // Failed places go to the back in the order of their latest failure: 3 fails again after 6, so
    // 6 comes before it, and both come after 4.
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
    // The list stops at sixteen, so 17 to 20 are cut off at first. With 1 moved behind 20, the
    // sixteen are 2 to 17.
    search.note_unreachable(peer(1));
    EXPECT_EQ(search.order_methods(answers, {}).back().peer, peer(17));
}

TEST(RecentDrops, AvoidsTheSixteenLatestPlacesForAMinute) {
    const RecentDrops::Time start;
    RecentDrops drops;
    // Seventeen places go into room for sixteen, so the first is forgotten and is no longer
    // avoided even a second later.
    for (int number = 1; number <= 17; ++number) {
        drops.note(peer(number), start);
    }
    // Noting a place again restarts its minute, here to end at 90s, and pushes out no other: 2, by
    // now the oldest, is still avoided at 59s. The end of the minute is exclusive.
    drops.note(peer(5), start + 30s);
    EXPECT_FALSE(drops.avoids(peer(1), start + 1s));
    EXPECT_TRUE(drops.avoids(peer(2), start + 59s));
    EXPECT_FALSE(drops.avoids(peer(2), start + 60s));
    EXPECT_TRUE(drops.avoids(peer(5), start + 60s));
    EXPECT_FALSE(drops.avoids(peer(5), start + 90s));
}

Candidate on_trial(std::uint64_t number, int address, std::uint16_t port = kPhonePort) {
    return {.number = number, .place = {peer(address, port), method::kCallback}, .address = host(address)};
}

// Admits the numbers from first to last, both included, and collects those that had to leave, in
// order. The number also serves as the port, so that callers from one address are different
// places.
std::vector<std::uint64_t> gave_way(Candidates& trials, std::uint64_t first, std::uint64_t last,
                                    int address) {
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t number = first; number <= last; ++number) {
        if (const auto gone = trials.admit(on_trial(number, address, static_cast<std::uint16_t>(number)))) {
            numbers.push_back(*gone);
        }
    }
    return numbers;
}

TEST(Candidates, MakeRoomAtTheBusiestAddressOldestSilentFirst) {
    Candidates trials(std::make_shared<PlacesInReach>());
    trials.admit(on_trial(1, 9));  // the phone, among strangers at address 1
    // With the phone as number 1, numbers 2 to kMost fill the room exactly, so nobody has to leave
    // yet.
    EXPECT_THAT(gave_way(trials, 2, Candidates::kMost, 1), testing::IsEmpty());
    *trials.find(2)->heard = true;

    // A flood from one address wears only that address down, the silent before those that spoke.
    EXPECT_THAT(gave_way(trials, 100, 102, 1), ElementsAre(3, 4, 5));
    EXPECT_NE(trials.find(1), nullptr);
    EXPECT_NE(trials.find(2), nullptr);
    EXPECT_EQ(trials.size(), Candidates::kMost);

    // Among addresses that hold as many and called as often, the oldest silent one goes, wherever it is.
    Candidates even(std::make_shared<PlacesInReach>());
    for (std::uint64_t number = 1; number <= Candidates::kMost; ++number) {
        even.admit(on_trial(number, static_cast<int>(number)));
    }
    *even.find(1)->heard = true;
    // Number 1 has been heard, so 2 is the oldest silent one, and then 3. The last caller comes
    // from address 200 for the second time; that address has now called more often than the rest,
    // so its own 100 goes and not 4.
    EXPECT_THAT(gave_way(even, 100, 100, 200), ElementsAre(2));
    EXPECT_THAT(gave_way(even, 101, 101, 201), ElementsAre(3));
    EXPECT_THAT(gave_way(even, 102, 102, 200), ElementsAre(100));
}

// A stranger with more addresses than there is room for, each calling again as soon as it is let go: the
// phone, which calls now and then, is never the one to go.
TEST(Candidates, AStrangerOfManyAddressesThatCallsAgainWearsOutOnlyItsOwn) {
    Candidates trials(std::make_shared<PlacesInReach>());
    std::uint64_t number = 0;
    std::uint64_t phones = 0;
    for (int round = 0; round < 20; ++round) {
        for (int address = 100; address < 160; ++address) {
            trials.admit(on_trial(++number, address));
        }
        // By now 240 calls have been made, so the phone is number 241 and has to outlast the 960
        // that follow.
        if (round == 3) {
            trials.admit(on_trial(phones = ++number, 9));
        }
    }
    EXPECT_NE(trials.find(phones), nullptr);
    EXPECT_EQ(trials.size(), Candidates::kMost);
}

TEST(PlacesInReach, PassesOverWhatIsOnTrialAndAGuessThatFailedButNeverThePhonesOwnPlaces) {
    const PlacesInReach::Time start;
    PlacesInReach places;
    const Place last{peer(1), method::kLast};
    const Place announced{peer(2), method::kMdns};
    const Place guess{.peer = peer(3), .method = method::kGateway, .hotspot = true, .guessed = true};
    const Place answered{.peer = peer(3), .method = method::kGateway};

    places.on_trial(last.peer);
    EXPECT_FALSE(places.worth_dialling(last, start));
    places.off_trial(last.peer);
    // The guess and the answered place share peer 3, so a failure is not held against the peer as
    // such: only the guessed place is passed over, and only until 60s have gone by.
    for (const Place& place : {last, announced, guess, answered}) {
        places.failed(place, start);
    }
    EXPECT_TRUE(places.worth_dialling(last, start));
    EXPECT_TRUE(places.worth_dialling(announced, start));
    EXPECT_TRUE(places.worth_dialling(answered, start));
    EXPECT_FALSE(places.worth_dialling(guess, start + 59s));
    EXPECT_TRUE(places.worth_dialling(guess, start + 60s));
}

TEST(CallersAtTheDoor, LetFewWaitForEachAddressAndNotTooManyInAll) {
    CallersAtTheDoor door;
    for (std::size_t caller = 0; caller < CallersAtTheDoor::kMostPerAddress; ++caller) {
        ASSERT_TRUE(door.arrive(host(1)));
    }
    EXPECT_FALSE(door.arrive(host(1)));
    EXPECT_TRUE(door.arrive(host(2)));
    // Letting one caller in frees its place at the door, so the same address may send another.
    door.let_in(host(1));
    EXPECT_TRUE(door.arrive(host(1)));

    CallersAtTheDoor crowded;
    std::size_t admitted = 0;
    for (int address = 0; address < 100; ++address) {
        for (std::size_t caller = 0; caller < CallersAtTheDoor::kMostPerAddress; ++caller) {
            admitted += crowded.arrive(host(address)) ? 1 : 0;
        }
    }
    // The hundred addresses together offer more callers than may wait, so it is the limit for all
    // of them that stops the count.
    EXPECT_EQ(admitted, CallersAtTheDoor::kMost);
}

TEST(Search, ReportsANoteOnceForARunOfTheSameAndNothingAfterAStop) {
    std::deque<std::string> notes{"a", "a", "b", "a", "cut short"};
    std::stop_source stop;
    const auto pass = [&](const std::stop_token&, const Reached&) {
        core::lan_event::Note note{notes.front()};
        notes.pop_front();
        // The stop is requested during the fifth pass, before it returns, so "cut short" comes
        // back from a stopped search and must not be reported.
        if (notes.empty()) {
            stop.request_stop();
        }
        return std::optional<LanFindResult>(note);
    };
    std::vector<std::string> reported;
    Search{.pass = pass, .pauses = {0ms}}.run(
        [&](LanFindResult result) { reported.push_back(std::get<core::lan_event::Note>(result).text); },
        stop.get_token());
    // Only a note equal to the one just before it is dropped: a, a, b, a gives a, b, a, with the
    // later "a" reported again.
    EXPECT_THAT(reported, ElementsAre("a", "b", "a"));
}

}  // namespace
}  // namespace quilm::lan
