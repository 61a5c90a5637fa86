/*
 * Checks arithmetic that stops at the limits of its type, and the conversions between numbers,
 * bytes and hex.
 */
#include <gmock/gmock.h>

#include "base/bytes.h"
#include "base/saturate.h"
#include "base/time.h"

namespace quilm {
namespace {

constexpr auto kMax = std::numeric_limits<Millis>::max();
constexpr auto kMin = std::numeric_limits<Millis>::min();

TEST(Saturate, StopsAtTheLimitOnTheRightSide) {
    EXPECT_EQ(sat::add(kMax, 1), kMax);
    EXPECT_EQ(sat::add(kMin, -1), kMin);
    EXPECT_EQ(sat::sub(1U, 2), 0U);
    EXPECT_EQ(sat::mul(kMax, -2), kMin);
    // Two negative factors give a positive product, so it stops at the top.
    EXPECT_EQ(sat::mul(kMin, -2), kMax);
    EXPECT_EQ(sat::cast<std::uint8_t>(-5), 0);
    EXPECT_EQ(sat::cast<std::uint8_t>(500), 255);
    EXPECT_EQ(elapsed(kMin, 1), kMax);
    // -2 - kMax is one below kMin.
    EXPECT_EQ(elapsed(kMax, -2), kMin);
    EXPECT_EQ(apart(kMax, kMin), kMax);
}

TEST(Bytes, ReadsAndWritesBothByteOrdersAndHex) {
    const Bytes bytes = *from_hex("01Fe0304");
    EXPECT_EQ(from_be<std::uint32_t>(bytes), 0x01fe0304U);
    // Reads the first two bytes, 01 fe, and ignores the rest.
    EXPECT_EQ(from_le<std::uint16_t>(bytes), 0xfe01U);
    EXPECT_EQ(to_hex(concat({to_be<std::uint16_t>(0x01fe), to_le<std::uint16_t>(0x0403)})), "01fe0304");
    // Signs are listed because number readers often accept them.
    for (const char* bad : {"0", "0g", "-1", "+1"}) {
        EXPECT_FALSE(from_hex(bad)) << bad;
    }
}

}  // namespace
}  // namespace quilm
