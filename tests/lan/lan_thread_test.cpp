/*
 * Drives a live LAN thread by posting commands, and checks it by the events it reports and by what
 * the far end of each connection reads. A connection starts on trial and becomes the link once
 * Prove names its number; link_up takes a test through that, and wait_for_callback goes on to
 * close the link, so that calls to port 47823 are taken. Events come through a single queue, so
 * one that should not have been sent shows up as a wrong answer in a later next.
 */
#include <pthread.h>
#include <sys/resource.h>

#include <ctime>

#include <gmock/gmock.h>

#include "base/path.h"
#include "lan/candidates.h"
#include "lan/frames.h"
#include "lan/lan_fixture.h"
#include "os/thread.h"
#include "support/wait.h"

namespace quilm::lan {
namespace {

using namespace std::chrono_literals;

const net::Wait kPatient{test::kPatience};

// On /proc/self/fd the count includes the handle the iterator itself holds open, which cancels out
// when two counts are compared.
std::ptrdiff_t entries_in(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), {});
}

// An empty optional means the other side closed the connection with no further frame; a failed
// read does not pass for that, as value() is called on the result.
std::optional<Bytes> read_from(net::TcpStream& stream) {
    return read_frame(
               stream, [] { return kMaxSecureFrame; }, kPatient)
        .value();
}

class Lan : public LanFixture {
protected:
    // As the engine does once the phone has answered the hello.
    net::TcpStream link_up() {
        // Needs phone_listens first. The phone accepts only at the end, which works because the
        // kernel completes the connection while it waits in the listener's queue.
        lan->post(command::Find{kKey, core::LanPeer{kPhone, kPhonePort}});
        EXPECT_EQ(next_news(), "on trial by last to 192.168.77.3:47821");
        lan->post(command::Prove{connection_number()});
        return phone_accepts();
    }

    // Leaves the transport taking callbacks, with no search under way.
    void wait_for_callback() {
        phone_listens();
        // The Closed event is read here so that the tests that follow start with an empty queue.
        link_up().shutdown();
        ASSERT_EQ(next(), "closed: closed by phone");
    }
};

TEST_F(Lan, CarriesFramesBothWaysAndAFarewellBeforeTheClose) {
    phone_listens();
    // Neither order has a link to act on, and neither may be kept for later: the link must still
    // come up, and the first frame the phone reads must be "bye".
    lan->post(command::Send{"too early"});
    lan->post(command::Close{});
    auto phone = link_up();

    ASSERT_TRUE(write_frame(phone, bytes_of("hello"), kPatient));
    EXPECT_EQ(next(), "frame: hello");
    // A search asked for while the link is up must not disturb it; the farewell and the close
    // still follow in order.
    lan->post(command::Find{kKey});
    lan->post(command::Send{"bye"});
    lan->post(command::Close{});
    EXPECT_EQ(read_from(phone), to_bytes("bye"));
    EXPECT_EQ(read_from(phone), std::nullopt);
    EXPECT_EQ(next(), "closed: closed by computer");

    lan.reset();
    EXPECT_EQ(events.size(), 0U);
}

TEST_F(Lan, StopDropsTheConnectionWithoutAnEvent) {
    phone_listens();
    auto phone = link_up();
    lan->post(command::Stop{});
    EXPECT_EQ(read_from(phone), std::nullopt);
    // Linking up again is also the check for silence: a Closed event from the Stop would be the
    // first thing next_news returns, and the text would not match.
    link_up();
}

TEST_F(Lan, TakesACallbackOnTrialAndItsFirstFrameComesAfterConnected) {
    lan->post(command::Find{kKey});
    auto phone = phone_calls_back();
    ASSERT_TRUE(write_frame(phone, bytes_of("hello"), kPatient));
    // The whole event is compared, not its text, to pin the callback port and the number 1 for the
    // first connection.
    EXPECT_EQ(events.receive_for(test::kPatience), core::LanEvent(event::Connected{.addr = kPhone,
                                                                                   .method = "callback",
                                                                                   .callback_port = 47823,
                                                                                   .connection = 1,
                                                                                   .on_trial = true}));
    EXPECT_EQ(events.receive_for(test::kPatience), core::LanEvent(event::Frame{to_bytes("hello"), 1}));
}

// Anyone can call back, and anyone can copy the phone's advert: whatever the search reaches, and whoever
// calls, is tried beside the others until one of them proves to be the phone. Then the others are let go.
TEST_F(Lan, TriesCallersAndWhatItFindsSideBySideUntilOneIsProved) {
    lan->post(command::Find{kKey, core::LanPeer{kPhone, kPhonePort}});
    // The phone does not listen yet, so the search keeps failing while the stranger is already on
    // trial; next_news skips those reports.
    auto stranger = stranger_calls();
    ASSERT_EQ(next_news(), "on trial by callback to 192.168.77.2:0");
    const std::uint64_t strangers = connection_number();
    phone_listens();
    ASSERT_EQ(next_news(), "on trial by last to 192.168.77.3:47821");
    const std::uint64_t phones = connection_number();
    auto phone = phone_accepts();

    lan->post(command::SendTo{strangers, "hello, stranger"});
    lan->post(command::SendTo{phones, "hello, phone"});
    // Nothing is proved yet, so this must reach nobody: the stranger's next read finds the end,
    // and the phone's next frame is "ready".
    lan->post(command::Send{"meant for the link, which there is not"});
    EXPECT_EQ(read_from(stranger), to_bytes("hello, stranger"));
    EXPECT_EQ(read_from(phone), to_bytes("hello, phone"));
    ASSERT_TRUE(write_frame(phone, bytes_of("hello_ok"), kPatient));
    ASSERT_EQ(next(), "frame: hello_ok");

    lan->post(command::Prove{phones});
    EXPECT_EQ(read_from(stranger), std::nullopt);
    lan->post(command::Send{"ready"});
    EXPECT_EQ(read_from(phone), to_bytes("ready"));
    EXPECT_EQ(events.receive_for(500ms), std::nullopt)
        << "the others go without a word, the search with them";
}

TEST_F(Lan, LetsACandidateGoInSilenceAndTellsWhenTheOneProvedIsGone) {
    lan->post(command::Find{kKey});
    auto first = phone_calls_back();
    ASSERT_EQ(next(), "on trial by callback to 192.168.77.3:0");
    // Dismiss brings no Closed event, which shows when the next text read is the second caller's
    // "on trial".
    lan->post(command::Dismiss{connection_number()});
    EXPECT_EQ(read_from(first), std::nullopt);

    auto second = phone_calls_back();
    ASSERT_EQ(next(), "on trial by callback to 192.168.77.3:0");
    second.shutdown();
    ASSERT_EQ(next(), "closed: closed by phone");
    // The phone hung up before it was proved, so the order comes too late and is answered with
    // "gone" under the same number.
    lan->post(command::Prove{connection_number()});
    EXPECT_EQ(events.receive_for(test::kPatience),
              core::LanEvent(event::Closed{"gone", connection_number()}));
}

// One that calls again the moment it is hung up, a thousand calls held open from one address, and the phone
// calling at its own pace: the phone is on trial beside them all, and stays so.
TEST_F(Lan, NoCrowdFromOneAddressKeepsThePhoneFromTrial) {
    lan->post(command::Find{kKey});
    // Both ends of well over a thousand connections live in this process, so the soft limit on
    // handles is raised to the hard one.
    rlimit handles{};
    getrlimit(RLIMIT_NOFILE, &handles);
    handles.rlim_cur = handles.rlim_max;
    setrlimit(RLIMIT_NOFILE, &handles);
    std::vector<net::TcpStream> crowd;
    crowd.push_back(stranger_calls());
    const std::jthread redialler([](const std::stop_token& stop) {
        for (int call = 0; call < 10'000 && !stop.stop_requested(); ++call) {
            if (auto stream = net::TcpStream::connect({kComputerAddress, 47823}, {1s, stop})) {
                ByteArray<64> buffer{};
                // Blocks until the call is hung up; a failed read counts as 0 bytes and ends the
                // loop too, and then the next call is made at once.
                while (stream->read_some(buffer, {net::kNoLimit, stop}).value_or(0) > 0) {
                }
            }
        }
    });
    for (int count = 1; count < 1000; ++count) {
        auto caller = net::TcpStream::connect({kComputerAddress, 47823}, kPatient);
        ASSERT_TRUE(caller) << count << ": " << caller.error().text;
        crowd.push_back(std::move(*caller));
    }

    auto phone = phone_calls_back();
    std::size_t on_trial = 0;
    std::size_t most_on_trial = 0;
    std::optional<std::uint64_t> phones;
    // Keeps a running count from the events, up for "on trial" and down for "closed", until the
    // phone's own address turns up.
    for (std::string said; !phones || on_trial > 0;) {
        said = next();
        ASSERT_NE(said, "nothing");
        if (said.starts_with("on trial")) {
            most_on_trial = std::max(most_on_trial, ++on_trial);
            if (said == "on trial by callback to 192.168.77.3:0") {
                phones = connection_number();
                break;
            }
        } else if (said.starts_with("closed")) {
            --on_trial;
        }
    }
    ASSERT_TRUE(write_frame(phone, bytes_of("hello_ok"), kPatient));
    // The crowd goes on; the phone, which has spoken, keeps its place.
    for (std::string said; (said = next()) != "frame: hello_ok";) {
        ASSERT_NE(said, "nothing");
    }
    // These come after the phone's frame was read, so they press on a candidate already heard
    // from, which must still be there to be proved.
    for (int more = 0; more < 200; ++more) {
        crowd.push_back(net::TcpStream::connect({kComputerAddress, 47823}, kPatient).value());
    }
    lan->post(command::Prove{*phones});
    lan->post(command::Send{"ready"});
    EXPECT_EQ(read_from(phone), to_bytes("ready"));
    // A newcomer and the one that gives way to it are told of in two separate events, so the count
    // may stand one above the limit between them.
    EXPECT_LE(most_on_trial, Candidates::kMost + 1);
}

TEST_F(Lan, RefusesACallbackUnlessItWantsThePairedPhone) {
    // Refused does not mean that the connect fails: the call goes through and is then closed
    // without a frame.
    const auto is_refused = [] {
        auto caller = phone_calls_back();
        return read_from(caller) == std::nullopt;
    };
    phone_listens();
    const auto phone = link_up();
    EXPECT_TRUE(is_refused());
    for (const core::LanCommand& order :
         std::vector<core::LanCommand>{command::PairAt{}, command::AskCode{}, command::Stop{}}) {
        // Find first makes callbacks welcome again, so that the refusal is due to the order after
        // it and not to the one from the round before.
        lan->post(command::Find{kKey});
        lan->post(order);
        EXPECT_TRUE(is_refused()) << order.index();
    }
}

TEST_F(Lan, RefusesACallbackFromAnAddressThatIsNotPrivate) {
    wait_for_callback();
    auto caller = net::TcpStream::connect({net::kLoopback, 47823}, kPatient).value();
    EXPECT_EQ(read_from(caller), std::nullopt);
    EXPECT_EQ(events.size(), 0U);
}

TEST_F(Lan, ListensOnAnotherPortWhenItsOwnIsTaken) {
    // The running thread has to go before the port can be bound here; squatter then holds it for
    // the rest of the test.
    lan.reset();
    const auto squatter = net::TcpListener::bind({.port = 47823}).value();
    start_lan();
    phone_listens();
    lan->post(command::Find{kKey, core::LanPeer{kPhone, kPhonePort}});
    ASSERT_EQ(next_news(), "on trial by last to 192.168.77.3:47821");
    const std::uint16_t port = last_connected().callback_port;
    ASSERT_NE(port, 47823);

    const auto phone = phone_calls_back(port);
    EXPECT_EQ(next_news(), "on trial by callback to 192.168.77.3:0");
}

TEST_F(Lan, HundredsOfCallersAndSearchesLeaveNoThreadOrHandleBehind) {
    wait_for_callback();
    // Counted after one full link and close, so that what the first connection sets up is not
    // taken for a leak.
    const auto threads = entries_in("/proc/self/task");
    const auto handles = entries_in("/proc/self/fd");
    for (int count = 0; count < 200; ++count) {
        lan->post(command::Find{kKey, core::LanPeer{"192.168.77.200", kPhonePort}});
        phone_calls_back();
    }
    lan->post(command::Stop{});
    // The listener opens the handles for its next caller in advance, and may not have by the first count.
    constexpr int kHandlesInAdvance = 6;
    // Threads and handles may take a moment to go, hence the retry. With 40 handles before, 46
    // pass and 47 do not, while one left behind by each of the 200 callers would give about 240.
    EXPECT_TRUE(test::eventually([&] {
        return entries_in("/proc/self/task") <= threads &&
               entries_in("/proc/self/fd") <= handles + kHandlesInAdvance;
    }));
}

TEST_F(Lan, ReportsClosedWhenAConnectionGetsNoThreads) {
    wait_for_callback();
    on_phone([&] {
        pthread_attr_t usual;
        pthread_attr_t impossible;
        pthread_getattr_default_np(&usual);
        pthread_attr_init(&impossible);
        // No stack of 2^60 bytes can be mapped, so starting a thread with the default attributes
        // fails. The default holds for the whole process, which is why it is put back before the
        // block ends.
        pthread_attr_setstacksize(&impossible, std::size_t{1} << 60);
        pthread_setattr_default_np(&impossible);
        const auto phone = net::TcpStream::connect({kComputerAddress, 47823}, kPatient);
        EXPECT_EQ(next(), "on trial by callback to 192.168.77.3:0");
        EXPECT_THAT(next(), testing::StartsWith("closed: no thread"));
        pthread_setattr_default_np(&usual);
    });
}

TEST_F(Lan, TheListenerRestsWhileItCannotAcceptAndThenGoesOn) {
    wait_for_callback();
    // The caller is started before the limit drops, since starting it takes handles, and waits on
    // its first read until told to go.
    test::Subprocess caller(
        as_phone({"bash", "-c", "read; exec 3<>/dev/tcp/192.168.77.2/47823; echo up; read"}));
    rlimit usual{};
    getrlimit(RLIMIT_NOFILE, &usual);
    // A soft limit of 0 forbids new handles but leaves open ones working. The hard limit is kept,
    // so the usual one can be restored.
    const rlimit none{.rlim_cur = 0, .rlim_max = usual.rlim_max};
    setrlimit(RLIMIT_NOFILE, &none);
    caller.write_line("go");
    // "up" arrives although nothing can be accepted: the kernel completes the connection in the
    // listener's queue.
    EXPECT_EQ(caller.read_line(), "up");

    const std::clock_t before = std::clock();
    events.receive_for(1s);
    // clock() counts processor time for the whole process. A listener that retried without a rest
    // would use up to a full second of it during this wait, far over the tenth allowed.
    EXPECT_LT(std::clock() - before, CLOCKS_PER_SEC / 10);

    setrlimit(RLIMIT_NOFILE, &usual);
    const auto phone = phone_calls_back();
    EXPECT_THAT(next(), testing::HasSubstr("by callback"));
}

TEST_F(Lan, StopsInTheMiddleOfASearchThatWouldTakeAnHour) {
    lan->post(command::PairAt{.hosts = std::vector<std::string>(2400, "192.168.77.200")});
    // The kernel lists a neighbour once something has tried to reach it, so a line for this unused
    // address proves that the search is under way.
    ASSERT_TRUE(test::eventually([] {
        return !test::run({"ip", "neighbour", "show", "192.168.77.200"}).empty();
    }));
    lan.reset();
    EXPECT_EQ(events.size(), 0U);
}

}  // namespace
}  // namespace quilm::lan
