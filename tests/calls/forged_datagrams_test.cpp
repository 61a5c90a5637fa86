#include <fmt/core.h>

#include "calls/call_fixture.h"
#include "core/wifi.h"

namespace quilm::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

// A call of its own, so that one test can run it twice.
struct Call final : CallFixture {
    using CallFixture::CallFixture;
    void TestBody() override {}
};

// What a stranger sends to the call's port from the phone's address: a datagram with a made-up seal, a voice
// packet with none, and the phone's last one again. Over Bluetooth the same come as voice, too.
void send_strangers(CallFixture& call, std::uint32_t round) {
    std::vector<Bytes> sealed{concat({to_le(round + 100'000U), Bytes(40, 0x5A)}),
                              concat({to_le(round), Bytes{0, 0, 1, 0}})};
    if (!call.calls.last_handed_on().empty()) {
        sealed.push_back(call.calls.last_handed_on());
    }
    for (const Bytes& datagram : sealed) {
        call.calls.send_as_phone(core::wifi::data_datagram(datagram));
        if (call.phone.heart().link().on_bluetooth()) {
            call.feed(engine::input::Voice{datagram});
        }
    }
}

// All that datagrams can move, as lines: what the Wi-Fi path and the call put in the log, each change of
// what the link view says of the path, and when the link was pinged. The call has the path, loses it for a
// while, has it again, and then falls silent for longer than the link may.
std::vector<std::string> figures(bool bluetooth, bool strangers) {
    Call call(bluetooth);
    call.take_call();
    const Millis start = call.now();
    std::vector<std::string> seen;
    std::string shown;
    std::uint32_t round = 0;
    const auto pass = [&](std::chrono::milliseconds span, bool talking) {
        for (const std::uint32_t end = round + span / 20ms; round < end; ++round) {
            if (strangers) {
                send_strangers(call, round);
            }
            talking ? call.talk(20ms) : call.advance(20ms);
            const Json path = call.path();
            const std::string now =
                fmt::format("wifi={} carrying={}", path["wifi"].dump(), path["carrying"].dump());
            if (now != std::exchange(shown, now)) {
                seen.push_back(fmt::format("{} ms: {}", call.now() - start, now));
            }
        }
    };
    pass(6s, true);
    call.calls.block_wifi(true);
    pass(7s, true);
    call.calls.block_wifi(false);
    pass(6s, true);
    pass(65s, false);
    call.press("hangup");

    for (const std::string& line : call.log()) {
        if (line.starts_with("wifi: ") || line.starts_with("link: ") || line.starts_with("call ended")) {
            seen.push_back(line);
        }
    }
    for (const Json& ping : call.phone.received("ping")) {
        seen.push_back(fmt::format("ping at {} ms", ping["ts"].get<Millis>() - start));
    }
    return seen;
}

TEST(ForgedDatagrams, MoveNoFigureOfTheCallOrOfTheLink) {
    for (const bool bluetooth : {false, true}) {
        SCOPED_TRACE(bluetooth ? "over Bluetooth" : "over the local network");
        const std::vector<std::string> alone = figures(bluetooth, false);
        EXPECT_THAT(alone, Contains("wifi: the path went quiet"));
        EXPECT_THAT(alone, Contains(HasSubstr("wifi: quality: got=")));
        EXPECT_THAT(alone, Contains(HasSubstr("carrying=false")));
        EXPECT_THAT(alone, Contains(StartsWith("ping at")));
        EXPECT_EQ(figures(bluetooth, true), alone);
    }
}

}  // namespace
}  // namespace quilm::test
