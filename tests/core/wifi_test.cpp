/*
 * Checks the datagram format against bytes built by hand, and RecvStats against packet numbers and
 * times that the tests choose. The datagram tests go both ways, building and parsing, with the
 * helper below as the independent layout. The RecvStats tests pass the clock in as an argument, so
 * nothing here waits.
 */
#include "core/wifi.h"

#include <gtest/gtest.h>

#include "core/recv_stats.h"

namespace quilm::core {
namespace {

constexpr std::uint64_t kId = 0x0807060504030201;

// The body is the id, lowest byte first (01 02 to 08), then the ninth byte, cut or padded with
// zeros to body_size. A size of 7 therefore gives an id with its last byte missing.
Bytes datagram(std::uint8_t type, std::size_t body_size, std::uint8_t ninth = 0) {
    Bytes body = concat({to_le(kId), Bytes{ninth}});
    body.resize(body_size);
    return concat({bytes_of("QuW1"), Bytes{type}, body});
}

TEST(WifiDatagram, IsKnownByItsTypeAndLength) {
    EXPECT_EQ(wifi::hello_datagram(kId, std::nullopt), datagram(1, 8));
    EXPECT_EQ(wifi::hello_datagram(kId, true), datagram(1, 9, 1));

    const auto flag = [](const Bytes& answer) {
        return std::get<WifiHelloAnswer>(wifi::parse_datagram(answer, kId).value()).flag;
    };
    EXPECT_EQ(flag(datagram(2, 8)), std::nullopt);
    EXPECT_EQ(flag(datagram(2, 9, 1)), true);
    // A ninth byte other than 1 still means that a flag is there, so 2 gives false and not
    // nullopt.
    EXPECT_EQ(flag(datagram(2, 9, 2)), false);
    // An answer counts only with the id that was asked for; data and type 4 below are parsed with
    // id 0, so theirs is not compared.
    EXPECT_FALSE(wifi::parse_datagram(datagram(2, 8), kId + 1));

    const Bytes data = datagram(3, 20);
    const ByteView sealed = std::get<WifiData>(wifi::parse_datagram(data, 0).value()).body;
    EXPECT_EQ(wifi::data_datagram(sealed), data);
    // The counter is the first four bytes of the body, 01 02 03 04, read lowest byte first; three
    // bytes are too few.
    EXPECT_EQ(wifi::peek_counter(sealed), 0x04030201U);
    EXPECT_FALSE(wifi::peek_counter(sealed.first(3)));
    EXPECT_TRUE(std::holds_alternative<WifiOther>(wifi::parse_datagram(datagram(4, 3), 0).value()));

    // Each entry is just outside the rules: our own hello coming back, an answer of neither 8 nor
    // 9 bytes, data under 20, type 4 under 3, an unknown type, no type at all, and another magic
    // before a body that would pass as type 4.
    for (const Bytes& foreign :
         {datagram(1, 8), datagram(2, 7), datagram(2, 10), datagram(3, 19), datagram(4, 2), datagram(5, 30),
          to_bytes("QuW1"), to_bytes("QuW2\x04xyz")}) {
        EXPECT_FALSE(wifi::parse_datagram(foreign, kId)) << to_hex(foreign);
    }
}

TEST(RecvStats, CountsLossesButNotRepeatsOrARestart) {
    RecvStats stats;
    // From 2 to 5 two are lost; the second 5 and the 3 add nothing. The jump to 3000 counts as 500
    // lost at most. 2000 is 1000 back and still only late, while 1999 is 1001 back and starts a
    // new count, in which 2001 shows one loss. Got are 1, 2, 5, 3000, 1999 and 2001.
    for (const int counter : {1, 2, 5, 5, 3, 3000, 2000, 1999, 2001}) {
        stats.update(counter, 1000);
    }
    EXPECT_EQ(stats.report(1000), (RecvReport{.got = 6, .lost = 2 + 500 + 1}));
}

TEST(RecvStats, JudgesLatenessByTheSpacingOfTheWindowBefore) {
    RecvStats stats;
    Millis now = 1000;
    std::int64_t counter = 0;
    const auto window = [&](std::initializer_list<Millis> spacings) {
        for (const Millis spacing : spacings) {
            stats.update(++counter, now += spacing);
        }
        return stats.report(now).value();
    };
    // With no window before it, the first is judged by a spacing of 20. Its own spacings 10, 300,
    // 12, 40, 10 have the median 12, which judges the second window. The four spacings of 50 leave
    // that at 12. The third window's median is 2, but the fourth is judged by no less than 5.
    EXPECT_EQ(window({0, 10, 300, 12, 40, 10}), (RecvReport{.got = 6, .late95 = 300 - 20, .gap = 300}));
    EXPECT_EQ(window({50, 50, 50, 50}).late95, 50U - 12);
    EXPECT_EQ(window({1, 2, 2, 3, 50}).late95, 50U - 12);
    EXPECT_EQ(window({50}).late95, 50U - 5);

    // A window without packets gives no report, yet its silence is kept: the next report shows a
    // gap of 700, up to this call, and not the 800 up to the packet, whose number 5000 back starts
    // a new count.
    EXPECT_FALSE(stats.report(now + 700));
    stats.update(counter - 5000, now + 800);
    EXPECT_EQ(stats.report(now + 900), (RecvReport{.got = 1, .gap = 700}));
}

}  // namespace
}  // namespace quilm::core
