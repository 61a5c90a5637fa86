/*
 * Checks how a Wi-Fi path finds the phone, follows it, measures the voice and gives up. Most tests
 * drive a bare session on a clock that they move by hand, with callbacks that record what is sent
 * and reported. The fixture also plays the engine's part, because the session learns only through
 * `on_opened` which datagrams were genuine. The last two tests run the path object itself, one of
 * them over a loopback socket, and wait for events through a channel.
 */
#include "app/wifi_path.h"

#include <algorithm>
#include <iterator>

#include <gmock/gmock.h>

#include "app/wifi_session.h"
#include "base/channel.h"
#include "base/overloaded.h"
#include "core/wifi.h"
#include "net/udp.h"
#include "support/wait.h"

namespace quilm::app {
namespace {

using namespace engine;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::Pair;

// Each byte differs, so a wrong byte order in a datagram would show.
constexpr std::uint64_t kId = 0x0807'0605'0403'0201;
constexpr net::Endpoint kHome{Ipv4::from_octets(192, 168, 1, 5), 4000};
constexpr net::Endpoint kHotspot{Ipv4::from_octets(192, 168, 43, 1), 4000};

Bytes hello(std::optional<bool> good = {}) {
    return core::wifi::hello_datagram(kId, good);
}

Bytes answer(std::uint64_t id = kId) {
    return concat({bytes_of("QuW1\x02"), to_le(id)});
}

// The counter goes in front, low byte first, and 16 zero bytes stand in for the sealed content.
Bytes sealed(std::uint32_t counter) {
    return concat({to_le(counter), Bytes(16)});
}

std::string in_words(const WifiEvent& event) {
    return std::visit(Overloaded{
                          [](WifiAnswered e) -> std::string { return e.hotspot ? "hotspot" : "answered"; },
                          [](WifiQuiet) -> std::string { return "quiet"; },
                          [](const WifiData& e) { return "data " + std::to_string(e.datagram[0]); },
                          [](WifiCheckDone e) -> std::string { return e.answered ? "reached" : "unreached"; },
                          [](const WifiNote& e) { return e.text; },
                      },
                      event);
}

// `session` is declared last because its callbacks write to the members before it. The first tick
// at 0 sends the opening hellos.
struct Session {
    explicit Session(bool check = false)
        : session(
              {{"fe80::1", "192.168.1.5", "192.168.43.1"}, {false, false, true}, 4000, kId, check},
              [this](ByteView bytes, net::Endpoint to) { sent.emplace_back(to_bytes(bytes), to); },
              [this](const WifiEvent& event) {
                  events.push_back(in_words(event));
                  if (const auto* data = std::get_if<WifiData>(&event)) {
                      handed_on.push_back(*data);
                  }
              },
              [this](std::optional<net::Endpoint> changed) { peer = changed; }) {
        session.tick(now);
    }

    void pass(Millis span) {
        // Moves one millisecond at a time, so that no timer is stepped over and limits can be
        // tested to the millisecond.
        for (const Millis end = now + span; now < end;) {
            session.tick(++now);
        }
    }
    void hear(ByteView bytes, net::Endpoint from) { session.on_datagram(bytes, from, now); }
    // Stands for the engine as well, which opens what the path hands on unless it is forged.
    void hear_data(std::uint32_t counter, net::Endpoint from, bool opens = true) {
        hear(core::wifi::data_datagram(sealed(counter)), from);
        // Empties the list while reading it, so each datagram is reported as opened at most once.
        // One that the session did not hand on is not reported at all.
        for (const WifiData& data : std::exchange(handed_on, {})) {
            if (opens) {
                session.on_opened({.counter = counter, .arrived = data.arrived});
            }
        }
    }
    std::vector<std::string> events_but_data() const {
        std::vector<std::string> found;
        std::ranges::copy_if(events, std::back_inserter(found),
                             [](const std::string& event) { return !event.starts_with("data"); });
        return found;
    }

    Millis now = 0;
    std::vector<std::pair<Bytes, net::Endpoint>> sent;
    std::vector<std::string> events;
    std::vector<WifiData> handed_on;
    std::optional<net::Endpoint> peer;
    WifiSession session;
};

TEST(WifiSession, TakesTheFirstOfferedAddressThatAnswersAndHearsNobodyElse) {
    Session path;
    // Three addresses were offered, but the IPv6 one gets no hello.
    EXPECT_THAT(path.sent, ElementsAre(Pair(hello(), kHome), Pair(hello(), kHotspot)));
    // An address that was not offered, a wrong id, and data before any answer must all go unheard.
    path.hear(answer(), {Ipv4::from_octets(192, 168, 1, 66), 4000});
    path.hear(answer(kId + 1), kHome);
    path.hear_data(1, kHome);
    EXPECT_THAT(path.events, IsEmpty());

    // Only the address has to match the offer. The port that the answer came from becomes the
    // peer's, and data from the offered port is then ignored.
    const net::Endpoint other_port{kHotspot.address, 5555};
    path.hear(answer(), other_port);
    path.hear(answer(), kHome);
    path.hear_data(2, kHotspot);
    path.hear_data(3, other_port);
    EXPECT_THAT(path.events, ElementsAre("hotspot", "data 3"));
    EXPECT_EQ(path.peer, other_port);

    path.sent.clear();
    path.pass(1999);
    // Once a peer is chosen, only it is greeted, and far less often than the four times a second
    // of the search.
    EXPECT_THAT(path.sent, ElementsAre(Pair(hello(), other_port)));
}

TEST(WifiSession, GivesUpOnlyOnAPhoneThatNeverAnswered) {
    Session unanswered;
    unanswered.pass(15'000);
    EXPECT_FALSE(unanswered.session.finished());
    unanswered.pass(1000);
    // A hello every 250 ms from 0 to 15,000 makes 15,000 / 250 + 1 = 61 rounds, counted once for
    // both addresses.
    EXPECT_THAT(unanswered.events, ElementsAre("no answer on 2 address(es) after 61 hello(s)"));

    Session path;
    path.hear(answer(), kHome);
    path.pass(5000);
    path.sent.clear();
    // After 5000 ms of silence the path still stands; one more millisecond makes it quiet and
    // sends hellos to both addresses again.
    path.pass(1);
    EXPECT_EQ(path.peer, std::nullopt);
    EXPECT_THAT(path.sent, ElementsAre(Pair(hello(), kHome), Pair(hello(), kHotspot)));
    // A phone that has answered once is searched for without end, so even a minute later another
    // of its addresses can take over.
    path.pass(kMinute);
    path.hear(answer(), kHotspot);
    EXPECT_THAT(path.events, ElementsAre("answered", "quiet", "hotspot"));
}

TEST(WifiSession, EndsACheckAtTheAnswerOrAfterTwentySeconds) {
    Session reached(true);
    reached.pass(20'000);
    // An answer at exactly 20,000 ms still counts. It also finishes the check, so the data after
    // it is not handed on.
    reached.hear(answer(), kHome);
    reached.hear_data(1, kHome);
    EXPECT_THAT(reached.events, ElementsAre("answered", "reached"));
    EXPECT_TRUE(reached.session.finished());

    Session unreached(true);
    unreached.pass(20'001);
    // One millisecond later the check has failed, after 20,000 / 250 + 1 = 81 rounds.
    EXPECT_THAT(unreached.events, ElementsAre(EndsWith("81 hello(s)"), "unreached"));
}

TEST(WifiSession, TellsThePhoneWhetherTheVoiceComesWell) {
    struct Case {
        std::uint32_t got;
        std::uint32_t lost;
        Millis spacing;
        std::string line;
    };
    // The cases come in pairs on either side of a limit: 3 or 4 lost in 100, a gap of 400 or 420
    // ms, a lateness of 120 or 121 ms. Each counter stands for 20 ms of voice, so a spacing of 50
    // ms is 30 ms late. With 97 datagrams the last arrives at 96 * 50 = 4800, which leaves a gap
    // of 200 ms at the report at 5000.
    for (const auto& [got, lost, spacing, line] : {
             Case{97, 3, 50, "got=97 lost=3 late95=30ms gap=200ms -> good"},
             {96, 4, 50, "got=96 lost=4 late95=30ms gap=250ms -> not good"},
             {231, 0, 20, "got=231 lost=0 late95=0ms gap=400ms -> good"},
             {230, 0, 20, "got=230 lost=0 late95=0ms gap=420ms -> not good"},
             {35, 0, 140, "got=35 lost=0 late95=120ms gap=240ms -> good"},
             {35, 0, 141, "got=35 lost=0 late95=121ms gap=206ms -> not good"},
         }) {
        Session path;
        path.hear(answer(), kHome);
        for (std::uint32_t i = 0; i < got; ++i) {
            // Puts the whole loss between the first two datagrams: with 3 lost, counter 0 is
            // followed by 4.
            path.hear_data(i == 0 ? 0 : i + lost, kHome);
            path.pass(spacing);
        }
        path.pass(5000 - path.now);
        EXPECT_EQ(path.events.back(), "quality: " + line);
        // The verdict travels to the phone in the next hello. Both lines end in "good", so the
        // test looks for "not good".
        EXPECT_EQ(path.sent.back().first, hello(!line.ends_with("not good")));
    }
}

TEST(WifiSession, CountsOnlyTheDatagramsThatTheEngineOpened) {
    Session path;
    path.hear(answer(), kHome);
    for (std::uint32_t counter = 1; path.now < 6000; ++counter) {
        // Datagrams that do not open are handed on but do not keep the path alive, so it goes
        // quiet although one comes every 20 ms.
        path.hear_data(counter, kHome, false);
        path.pass(20);
    }
    EXPECT_THAT(path.events_but_data(), ElementsAre("answered", "quiet"));

    path.hear(answer(), kHome);
    // This one opens only now but arrived a millisecond before the new answer. If it counted, a
    // quality line would follow within the 5000 ms below.
    path.session.on_opened({.counter = 301, .arrived = path.now - 1});
    path.pass(5000);
    EXPECT_THAT(path.events_but_data(), ElementsAre("answered", "quiet", "answered"))
        << "what was heard before the phone answered again is no measure of the path";
}

struct WifiPath : testing::Test {
    std::string next_event() { return in_words(events.receive_for(test::kPatience).value()); }

    // The channel is declared before the paths, so it outlives the callback that writes to it.
    Channel<WifiEvent> events;
    WifiPaths paths{[this](WifiEvent event) { events.send(std::move(event)); }};
};

TEST_F(WifiPath, CarriesDatagramsBothWaysOverUdp) {
    auto phone = net::UdpSocket::bind({net::kLoopback}).value();
    Bytes buffer(100);
    const auto receive = [&] { return phone.receive(buffer, {test::kPatience}).value(); };

    paths.apply(WifiStart{.addresses = {"127.0.0.1"}, .port = phone.port(), .id = kId});
    const net::Datagram greeting = receive();
    EXPECT_EQ(to_bytes(greeting.bytes), hello());
    ASSERT_TRUE(phone.send_to(answer(), greeting.sender));
    ASSERT_TRUE(phone.send_to(core::wifi::data_datagram(sealed(7)), greeting.sender));
    EXPECT_EQ(next_event(), "answered");
    EXPECT_EQ(next_event(), "data 7");

    paths.apply(WifiSend{sealed(9)});
    // Further hellos may arrive before the data, so it reads on until the right datagram comes.
    EXPECT_TRUE(
        test::eventually([&] { return to_bytes(receive().bytes) == core::wifi::data_datagram(sealed(9)); }));
}

TEST_F(WifiPath, ReportsACheckThatCannotStart) {
    paths.apply(WifiStart{.addresses = {"phone.local"}, .port = 1, .check = true});
    // Sending after a failed start must add no event. The check still has to end with a result, or
    // whoever asked for it would wait on.
    paths.apply(WifiSend{sealed(1)});
    EXPECT_EQ(next_event(), "could not start");
    EXPECT_EQ(next_event(), "unreached");
}

}  // namespace
}  // namespace quilm::app
