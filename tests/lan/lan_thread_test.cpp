#include <pthread.h>
#include <sys/resource.h>

#include <ctime>

#include <gmock/gmock.h>

#include "base/path.h"
#include "lan/frames.h"
#include "lan/lan_fixture.h"
#include "os/thread.h"
#include "support/wait.h"

namespace quilm::lan {
namespace {

using namespace std::chrono_literals;

const net::Wait kPatient{test::kPatience};

std::ptrdiff_t entries_in(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), {});
}

std::optional<Bytes> read_from(net::TcpStream& stream) {
    return read_frame(
               stream, [] { return kMaxSecureFrame; }, kPatient)
        .value();
}

class Lan : public LanFixture {
protected:
    net::TcpStream link_up() {
        lan->post(command::Find{kKey, core::LanPeer{kPhone, kPhonePort}});
        EXPECT_EQ(next_news(), "lan: found by last");
        EXPECT_EQ(next(), "connected by last to 192.168.77.3:47821");
        lan->post(command::SetSecure{true});
        return phone_accepts();
    }

    // Leaves the transport taking callbacks, with no search under way.
    void wait_for_callback() {
        phone_listens();
        link_up().shutdown();
        ASSERT_EQ(next(), "closed: closed by phone");
    }
};

TEST_F(Lan, CarriesFramesBothWaysAndAFarewellBeforeTheClose) {
    phone_listens();
    lan->post(command::Send{"too early"});
    lan->post(command::Close{});
    auto phone = link_up();

    ASSERT_TRUE(write_frame(phone, bytes_of("hello"), kPatient));
    EXPECT_EQ(next(), "frame: hello");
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
    link_up();
}

TEST_F(Lan, TakesACallbackAndItsFirstFrameComesAfterConnected) {
    lan->post(command::Find{kKey});
    auto phone = phone_calls_back();
    ASSERT_TRUE(write_frame(phone, bytes_of("hello"), kPatient));
    EXPECT_EQ(next_news(), "lan: found by callback");
    EXPECT_EQ(events.receive_for(test::kPatience),
              core::LanEvent(event::Connected{.addr = kPhone, .method = "callback", .callback_port = 47823}));
    EXPECT_EQ(next(), "frame: hello");
}

// Anyone can call back: the search goes on until the caller has proved to be the phone. What it finds has the
// link at the next Find, which tells that the engine has heard of the caller's end.
TEST_F(Lan, SearchesOnBesideACallerAndGivesThePhoneItFindsTheLink) {
    const command::Find find{kKey, core::LanPeer{kPhone, kPhonePort}};
    lan->post(find);
    auto stranger = stranger_calls();
    EXPECT_EQ(next_news(), "lan: found by callback");
    EXPECT_EQ(next(), "connected by callback to 192.168.77.2:0");

    phone_listens();
    EXPECT_EQ(next(), "closed: given up for a phone that was found");
    EXPECT_EQ(read_from(stranger), std::nullopt);
    lan->post(command::Close{});
    lan->post(command::Send{"meant for the caller"});
    lan->post(find);
    EXPECT_EQ(next(), "lan: found by last");
    EXPECT_EQ(next(), "connected by last to 192.168.77.3:47821");
    auto phone = phone_accepts();
    lan->post(command::Send{"hello"});
    EXPECT_EQ(read_from(phone), to_bytes("hello"));
}

// One that calls again the moment it is hung up, and never proves itself; the phone calls at its own pace.
TEST_F(Lan, ACallerThatFailsIsTurnedAwayForAWhileAndThePhoneIsTaken) {
    constexpr int kMostStrangerLinks = 5;
    lan->post(command::Find{kKey});
    const auto keep_calling = [](std::chrono::milliseconds between) {
        return [between](const std::stop_token& stop) {
            for (int call = 0; call < 10'000 && !stop.stop_requested(); ++call) {
                if (auto stream = net::TcpStream::connect({kComputerAddress, 47823}, {1s, stop})) {
                    ByteArray<64> buffer{};
                    while (stream->read_some(buffer, {net::kNoLimit, stop}).value_or(0) > 0) {
                    }
                }
                os::sleep_for(between, stop);
            }
        };
    };
    const std::jthread stranger(keep_calling(0ms));
    const auto phone = on_phone([&] { return std::jthread(keep_calling(100ms)); });
    int stranger_links = 0;
    for (std::string said; (said = next_news()) != "connected by callback to 192.168.77.3:0";) {
        ASSERT_NE(said, "nothing");
        if (said == "connected by callback to 192.168.77.2:0") {
            ASSERT_LT(++stranger_links, kMostStrangerLinks);
            lan->post(command::Close{});
        }
    }
}

TEST_F(Lan, RefusesACallbackUnlessItWantsThePairedPhone) {
    const auto is_refused = [] {
        auto caller = phone_calls_back();
        return read_from(caller) == std::nullopt;
    };
    phone_listens();
    const auto phone = link_up();
    EXPECT_TRUE(is_refused());
    for (const core::LanCommand& order :
         std::vector<core::LanCommand>{command::PairAt{}, command::AskCode{}, command::Stop{}}) {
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
    lan.reset();
    const auto squatter = net::TcpListener::bind({.port = 47823}).value();
    start_lan();
    phone_listens();
    lan->post(command::Find{kKey, core::LanPeer{kPhone, kPhonePort}});
    ASSERT_EQ(next_news(), "lan: found by last");
    const auto connected = std::get<event::Connected>(events.receive_for(test::kPatience).value());
    lan->post(command::Close{});
    ASSERT_EQ(next(), "closed: closed by computer");

    const auto phone = phone_calls_back(connected.callback_port);
    EXPECT_EQ(next(), "lan: found by callback");
}

TEST_F(Lan, HundredsOfCallersAndSearchesLeaveNoThreadOrHandleBehind) {
    wait_for_callback();
    const auto threads = entries_in("/proc/self/task");
    const auto handles = entries_in("/proc/self/fd");
    for (int count = 0; count < 200; ++count) {
        lan->post(command::Find{kKey, core::LanPeer{"192.168.77.200", kPhonePort}});
        phone_calls_back();
    }
    lan->post(command::Stop{});
    // The listener opens the handles for its next caller in advance, and may not have by the first count.
    constexpr int kHandlesInAdvance = 6;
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
        pthread_attr_setstacksize(&impossible, std::size_t{1} << 60);
        pthread_setattr_default_np(&impossible);
        const auto phone = net::TcpStream::connect({kComputerAddress, 47823}, kPatient);
        EXPECT_EQ(next(), "lan: found by callback");
        EXPECT_EQ(next(), "connected by callback to 192.168.77.3:0");
        EXPECT_THAT(next(), testing::StartsWith("closed: no thread"));
        pthread_setattr_default_np(&usual);
    });
}

TEST_F(Lan, TheListenerRestsWhileItCannotAcceptAndThenGoesOn) {
    wait_for_callback();
    test::Subprocess caller(
        as_phone({"bash", "-c", "read; exec 3<>/dev/tcp/192.168.77.2/47823; echo up; read"}));
    rlimit usual{};
    getrlimit(RLIMIT_NOFILE, &usual);
    const rlimit none{.rlim_cur = 0, .rlim_max = usual.rlim_max};
    setrlimit(RLIMIT_NOFILE, &none);
    caller.write_line("go");
    EXPECT_EQ(caller.read_line(), "up");

    const std::clock_t before = std::clock();
    events.receive_for(1s);
    EXPECT_LT(std::clock() - before, CLOCKS_PER_SEC / 10);

    setrlimit(RLIMIT_NOFILE, &usual);
    const auto phone = phone_calls_back();
    EXPECT_THAT(next(), testing::HasSubstr("by callback"));
}

TEST_F(Lan, StopsInTheMiddleOfASearchThatWouldTakeAnHour) {
    lan->post(command::PairAt{.hosts = std::vector<std::string>(2400, "192.168.77.200")});
    ASSERT_TRUE(test::eventually([] {
        return !test::run({"ip", "neighbour", "show", "192.168.77.200"}).empty();
    }));
    lan.reset();
    EXPECT_EQ(events.size(), 0U);
}

}  // namespace
}  // namespace quilm::lan
