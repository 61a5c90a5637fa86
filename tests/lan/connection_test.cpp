/*
 * Checks how a Connection cuts a byte stream into frames, limits and times its reading and
 * writing, and reports its end, over a real loopback socket. Wire holds both ends: the test writes
 * and reads raw bytes as the phone, while the handlers turn what the connection hears into strings
 * in a channel. The reason for the end comes last and closes that channel, so a test can collect
 * the whole story and compare it.
 */
#include "lan/connection.h"

#include <gmock/gmock.h>

#include "lan/frames.h"
#include "support/wait.h"

namespace quilm::lan {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

const net::Wait kPatient{test::kPatience};

Bytes frame_of(std::size_t length) {
    // Four bytes of length, highest first, then the body. A length of 0 gives a bare header.
    return concat({to_be(static_cast<std::uint32_t>(length)), Bytes(length, 'x')});
}

// A connection on loopback, with the test at the phone's end.
struct Wire {
    explicit Wire(ConnectionPatience patience = {}) {
        // Built here and not in the member list because the handlers capture this, so a Wire must
        // stay where it is. The phone has connected before accept is called, which works because
        // the system queues the connection.
        connection.emplace(
            listener.accept(kPatient).value(),
            Connection::Handlers{[this](Bytes body) { heard.send(std::to_string(body.size()) + " bytes"); },
                                 [this](std::string reason) {
                                     heard.send(std::move(reason));
                                     heard.close();
                                 }},
            patience);
        EXPECT_TRUE(connection->start());
    }

    std::vector<std::string> heard_until_end() {
        std::vector<std::string> all;
        // Stops when the channel is closed, or when nothing more comes within the patience.
        while (auto next = heard.receive_for(test::kPatience)) {
            all.push_back(std::move(*next));
        }
        return all;
    }

    std::optional<Bytes> phone_reads() {
        // Gives nothing when the stream ended between two frames.
        return read_frame(
                   phone, [] { return kMaxSecureFrame; }, kPatient)
            .value();
    }

    net::TcpListener listener = net::TcpListener::bind({net::kLoopback}).value();
    net::TcpStream phone = net::TcpStream::connect({net::kLoopback, listener.port()}, kPatient).value();
    Channel<std::string> heard;
    // Declared last and so destroyed first, while the channel that its handlers write to still
    // exists.
    std::optional<Connection> connection;
};

TEST(Connection, CutsTheStreamIntoFramesAndSaysWhyItEnded) {
    struct Case {
        bool secure;
        Bytes sent;
        std::vector<std::string> heard;
    };
    // A plain frame may have up to 16384 bytes and a secure one up to 2097152; 0x4001 and 0x200001
    // are one more each. The last two cases end inside the header and inside the body.
    const Case cases[] = {
        {false, concat({frame_of(1), frame_of(16'384)}), {"1 bytes", "16384 bytes", "closed by phone"}},
        {false, {0, 0, 0x40, 1}, {"InvalidData"}},
        {true, frame_of(2'097'152), {"2097152 bytes", "closed by phone"}},
        {true, {0, 0x20, 0, 1}, {"InvalidData"}},
        {true, frame_of(0), {"InvalidData"}},
        {false, {0, 0}, {"UnexpectedEof"}},
        {false, {0, 0, 0, 2, 'x'}, {"UnexpectedEof"}},
    };
    for (const auto& [secure, sent, heard] : cases) {
        Wire wire;
        wire.connection->set_secure(secure);
        ASSERT_TRUE(wire.phone.write_all(sent, kPatient));
        wire.phone.shutdown();
        EXPECT_EQ(wire.heard_until_end(), heard) << sent.size() << " bytes sent";
    }
}

TEST(Connection, TakesALargeFrameWhenItBecameSecureInTheMiddleOfTheHeader) {
    Wire wire;
    const Bytes frame = frame_of(100'000);
    ASSERT_TRUE(wire.phone.write_all(ByteView(frame).first(1), kPatient));
    // Gives the connection time to begin on the header while still plain. The limit must be the
    // one in force when the header is complete, as 100000 is over the plain one.
    ASSERT_FALSE(wire.heard.receive_for(100ms));
    wire.connection->set_secure(true);
    ASSERT_TRUE(wire.phone.write_all(ByteView(frame).subspan(1), kPatient));
    EXPECT_EQ(wire.heard.receive_for(test::kPatience), "100000 bytes");
}

TEST(Connection, TimesOutByTheLimitOfItsState) {
    Wire plain({.plain_read = 10ms, .secure_read = 1h});
    EXPECT_THAT(plain.heard_until_end(), ElementsAre("timeout"));
    EXPECT_EQ(plain.phone_reads(), std::nullopt);

    Wire secure({.plain_read = 1h, .secure_read = 10ms});
    secure.connection->set_secure(true);
    // The read under way may have begun with the limit of an hour, and the frame makes the
    // connection start a new one. The write may fail if the timeout came first, so its result is
    // not checked.
    secure.phone.write_all(frame_of(1), kPatient);
    EXPECT_THAT(secure.heard_until_end(), testing::Contains("timeout"));
}

TEST(Connection, ReadsAFloodFromAStrangerSlowly) {
    Wire wire;
    Bytes flood;
    for (int count = 0; count < 10'000; ++count) {
        append(flood, frame_of(1));
    }
    ASSERT_TRUE(wire.phone.write_all(flood, kPatient));
    wire.phone.shutdown();
    EXPECT_FALSE(test::eventually([&] { return wire.heard.size() >= 10'000; }, 500ms));

    wire.connection->set_secure(true);
    // Looking at the size took nothing out of the channel, so this counts the 10000 frames and the
    // reason for the end.
    EXPECT_EQ(wire.heard_until_end().size(), 10'001U);
}

TEST(Connection, EndsRatherThanSendAFrameOfABadSize) {
    for (const std::size_t size : {std::size_t{0}, kMaxSecureFrame + 1}) {
        Wire wire;
        wire.connection->send("first");
        wire.connection->send(std::string(size, 'x'));
        wire.connection->send("never");
        EXPECT_EQ(wire.phone_reads(), to_bytes("first"));
        // The bad frame ends the stream, so "never" is not sent either.
        EXPECT_EQ(wire.phone_reads(), std::nullopt);
        EXPECT_THAT(wire.heard_until_end(), ElementsAre("closed by phone"));
    }
}

TEST(Connection, IsNotHeldUpByAPhoneThatDoesNotRead) {
    Wire gives_up({.write = 10ms});
    Wire is_closed({.write = 1h});
    // 32 MiB for each, more than the socket buffers usually take, so the writing gets stuck while
    // send itself must return.
    for (int count = 0; count < 16; ++count) {
        gives_up.connection->send(std::string(kMaxSecureFrame, 'x'));
        is_closed.connection->send(std::string(kMaxSecureFrame, 'x'));
    }
    EXPECT_THAT(gives_up.heard_until_end(), ElementsAre("closed by phone"));
    // Must return without waiting out the hour that a write may take.
    is_closed.connection.reset();
}

}  // namespace
}  // namespace quilm::lan
