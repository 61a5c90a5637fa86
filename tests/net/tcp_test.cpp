/*
 * Runs the TCP classes against a real loopback connection: the fixture binds a listener, connects
 * a client to its port and accepts the other end, so both sides live in this process. Calls that
 * have to block at the same time run through std::async and hand back their results in futures.
 * Waits are long where success is expected, a few milliseconds where a timeout is, and unlimited
 * where a stop request or a shutdown has to end them.
 */
#include "net/tcp.h"

#include <future>

#include <gtest/gtest.h>

#include "support/wait.h"

namespace quilm::net {
namespace {

using namespace std::chrono_literals;

const Wait kPatient{test::kPatience};

class Tcp : public testing::Test {
protected:
    // Writes until the peer's buffers are full and the wait gives up.
    IoError flood(const Wait& wait) {
        // An error is the only way out of this loop, so the caller learns from it what stopped the
        // writing: a timeout, a cancellation or a shutdown.
        const Bytes block(kMiB);
        for (;;) {
            if (const auto wrote = client.write_all(block, wait); !wrote) {
                return wrote.error();
            }
        }
    }

    // The order of these members matters: client needs the port of a listener that is already
    // bound, and accept needs a client that has connected.
    TcpListener listener = TcpListener::bind({kLoopback}).value();
    TcpStream client = TcpStream::connect({kLoopback, listener.port()}, kPatient).value();
    TcpStream server = listener.accept(kPatient).value();
    ByteArray<4> word{};
};

TEST_F(Tcp, CarriesMoreThanItsBuffersHoldInBothDirectionsAtOnce) {
    Bytes body(12 * kMiB);
    // Marks one byte in a thousand with values that change from mark to mark (0, 247, 243, ...),
    // so a lost or shifted stretch shows in the comparison.
    for (std::size_t index = 0; index < body.size(); index += 1000) {
        body[index] = static_cast<std::uint8_t>(index % 251);
    }
    const auto write = [&](TcpStream* stream) { return stream->write_all(bytes_of("head"), body, kPatient); };
    // Each write is too big for the buffers and blocks until the other end reads. On this thread
    // the first one would wait for a reader that never starts.
    auto from_client = std::async(std::launch::async, write, &client);
    auto from_server = std::async(std::launch::async, write, &server);

    for (TcpStream* stream : {&client, &server}) {
        Bytes received(4 + body.size());
        ASSERT_TRUE(stream->read_exact(received, kPatient));
        EXPECT_TRUE(received == concat({bytes_of("head"), body}));
    }
    EXPECT_TRUE(from_client.get() && from_server.get());
    EXPECT_EQ(client.peer(), (Endpoint{kLoopback, listener.port()}));
    EXPECT_EQ(server.peer().address, kLoopback);
}

TEST_F(Tcp, TellsACleanEndFromAnEarlyOne) {
    ASSERT_TRUE(client.write_all(bytes_of("ab"), kPatient));
    client.shutdown();
    // Two of the four bytes arrive before the end, so read_exact fails but has used them up. The
    // next read meets the end alone, which is a success with 0 bytes.
    EXPECT_EQ(server.read_exact(word, kPatient).error().kind, IoErrorKind::UnexpectedEof);
    EXPECT_EQ(server.read_some(word, kPatient).value(), 0U);
}

TEST_F(Tcp, TimesOutAndStaysUsable) {
    EXPECT_EQ(listener.accept({10ms}).error().kind, IoErrorKind::TimedOut);
    EXPECT_EQ(client.read_some(word, {10ms}).error().kind, IoErrorKind::TimedOut);
    EXPECT_EQ(flood({10ms}).kind, IoErrorKind::TimedOut);

    // The flood filled only the direction from client to server. The other one is still empty, so
    // this works if the timeouts left the connection open.
    ASSERT_TRUE(server.write_all(bytes_of("late"), kPatient));
    ASSERT_TRUE(client.read_exact(word, kPatient));
    EXPECT_EQ(text_of(word), "late");
}

TEST_F(Tcp, AStopRequestEndsEveryWait) {
    std::stop_source stop;
    const Wait endless{kNoLimit, stop.get_token()};
    auto accept = std::async(std::launch::async, [&] { return listener.accept(endless).error(); });
    auto read = std::async(std::launch::async, [&] { return client.read_some(word, endless).error(); });
    auto write = std::async(std::launch::async, [&] { return flood(endless); });
    // Gives the threads time to enter their waits, and shows that the read is really blocked
    // before the stop.
    ASSERT_EQ(read.wait_for(50ms), std::future_status::timeout);

    stop.request_stop();
    for (auto* waiting : {&accept, &read, &write}) {
        EXPECT_EQ(waiting->get().kind, IoErrorKind::Cancelled);
    }
    // The token is already stopped, so connect gives up although the listener is there.
    EXPECT_EQ(TcpStream::connect({kLoopback, listener.port()}, endless).error().kind, IoErrorKind::Cancelled);
}

TEST_F(Tcp, ShutdownFromAnotherThreadEndsTheReaderAndTheWriter) {
    auto read = std::async(std::launch::async, [&] { return client.read_some(word, {kNoLimit}); });
    auto write = std::async(std::launch::async, [&] { return flood({kNoLimit}); });
    ASSERT_EQ(read.wait_for(50ms), std::future_status::timeout);

    // One shutdown ends both waits on the same stream, but differently: the reader sees an
    // ordinary end, the writer an error.
    client.shutdown();
    EXPECT_EQ(read.get().value(), 0U);
    EXPECT_EQ(write.get().kind, IoErrorKind::BrokenPipe);
}

TEST_F(Tcp, NamesATakenPortAndARefusal) {
    EXPECT_EQ(TcpListener::bind({kLoopback, listener.port()}).error().kind_name(), "AddrInUse");
    // The client's own port: nobody listens there, and nobody else can take it meanwhile.
    EXPECT_EQ(TcpStream::connect(server.peer(), kPatient).error().kind_name(), "ConnectionRefused");
}

}  // namespace
}  // namespace quilm::net
