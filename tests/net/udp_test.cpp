/*
 * Sends datagrams between two loopback sockets and checks that each arrives as a message of its
 * own with its sender's address, and that a datagram to a closed port does not end a later wait.
 */
#include "net/udp.h"

#include <gtest/gtest.h>

#include "support/wait.h"

namespace quilm::net {
namespace {

using namespace std::chrono_literals;

class Udp : public testing::Test {
protected:
    UdpSocket sender = UdpSocket::bind({kLoopback}).value();
    UdpSocket receiver = UdpSocket::bind({kLoopback}).value();
    ByteArray<4> buffer{};
};

TEST_F(Udp, KeepsDatagramsApartAndCutsLongOnesShort) {
    for (const char* text : {"ab", "", "too long"}) {
        ASSERT_TRUE(sender.send_to(bytes_of(text), {kLoopback, receiver.port()}));
    }
    // "too long" has 8 bytes and the buffer 4, so "too " remains. The empty datagram still counts
    // as one.
    for (const char* text : {"ab", "", "too "}) {
        const Datagram datagram = receiver.receive(buffer, {test::kPatience}).value();
        EXPECT_EQ(text_of(datagram.bytes), text);
        EXPECT_EQ(datagram.sender, (Endpoint{kLoopback, sender.port()}));
    }
}

TEST_F(Udp, GoesOnWaitingAfterADatagramThatFoundNobody) {
    // The temporary socket closes at the end of this statement, which leaves a port where nobody
    // listens.
    const std::uint16_t closed_port = UdpSocket::bind({kLoopback})->port();
    ASSERT_TRUE(sender.send_to(bytes_of("hi"), {kLoopback, closed_port}));
    EXPECT_EQ(sender.receive(buffer, {20ms}).error().kind, IoErrorKind::TimedOut);
}

}  // namespace
}  // namespace quilm::net
