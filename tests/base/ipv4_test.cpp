/*
 * Checks which texts parse as an address and which addresses count as private, with samples on
 * both sides of each limit.
 */
#include "base/ipv4.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(Ipv4Address, ReadsOnlyTheStrictDottedForm) {
    for (const char* text : {"0.0.0.0", "192.168.1.20", "255.255.255.255"}) {
        EXPECT_EQ(Ipv4::parse(text).value().to_string(), text);
    }
    // The leading zero, the sign and the blank are refused although a lenient number reader would
    // take them.
    for (const char* text :
         {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "010.0.0.1", " 1.2.3.4", "1..3.4", "+1.2.3.4"}) {
        EXPECT_FALSE(Ipv4::parse(text)) << text;
    }
}

TEST(Ipv4Address, KnowsTheEdgesOfThePrivateRanges) {
    for (const char* text : {"10.0.0.1", "172.16.0.1", "172.31.255.254", "192.168.255.1"}) {
        EXPECT_TRUE(Ipv4::parse(text)->is_private()) << text;
    }
    // 172.15 and 172.32 lie just outside 172.16 to 172.31; loopback is not private either.
    for (const char* text : {"11.0.0.1", "127.0.0.1", "172.15.0.1", "172.32.0.1", "192.169.0.1"}) {
        EXPECT_FALSE(Ipv4::parse(text)->is_private()) << text;
    }
}

}  // namespace
}  // namespace quilm
