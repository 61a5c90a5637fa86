// A stranger on the phone's network, against the running program: it calls, floods, forges and replays,
// while the phone is away. The pairing has to outlast it, within bounds, and nothing secret may be logged.
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <gmock/gmock.h>

#include "app/storage.h"
#include "app/support/running_runtime.h"
#include "base/log.h"
#include "base/text.h"
#include "core/crypto.h"
#include "core/handshake.h"
#include "engine/model/saved.h"
#include "lan/candidates.h"
#include "lan/frames.h"
#include "lan/lookup.h"
#include "os/linux/posix.h"
#include "phone/files/files.h"
#include "phone/presence.h"
#include "support/seeded_random.h"
#include "support/wait.h"

namespace quilm::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kFriend = "+14155550100";
constexpr const char* kCode = "ABCDEFGK";
constexpr const char* kTypedCode = "abcd-efgk";
constexpr const char* kIncoming = "Your code is 482913. Ulla says the spare key is under the blue pot";
constexpr const char* kOutgoing = "Thanks, I'll take the spare key from under the blue pot";
constexpr const char* kHotspotPassword = "tangerine-wombat-77";

constexpr std::uint16_t kCallbackPort = 47823;
constexpr std::uint16_t kFalsePhonePort = 47900;

// What the stranger costs the whole process, which holds the stranger and the phone as well: each connection
// on trial has a reader and a writer, and a pass of the search dials a forged advert's places at once.
constexpr std::size_t kMostExtraThreads = 2 * lan::Candidates::kMost + lan::Pass::kMostDialsBeside + 8;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The address sanitizer keeps freed memory in quarantine, and the thread sanitizer gives every thread
// megabytes of its own, so resident memory says nothing of what is held.
constexpr double kMostExtraMb = 1024;
#else
constexpr double kMostExtraMb = 16;
#endif

const net::Endpoint kComputerCallback{TwoNetworks::kComputerAddress, kCallbackPort};

std::string thread_names() {
    std::string names;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names += name + ",";
    }
    return names;
}

std::size_t threads_now() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), {}));
}

double resident_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word && word != "VmRSS:";) {
    }
    double kibibytes = 0;
    status >> kibibytes;
    return kibibytes / 1024;
}

// The most threads, and the most resident memory, that the process has had since this began.
class Peaks {
public:
    std::size_t threads() const { return threads_ - 1; }  // not the watcher's own
    double mb() const { return mb_; }

private:
    void sample() {
        threads_ = std::max(threads_.load(), threads_now());
        mb_ = std::max(mb_.load(), resident_mb());
    }

    std::atomic<std::size_t> threads_ = 0;
    std::atomic<double> mb_ = 0;
    std::jthread watcher_{[this](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            sample();
            std::this_thread::sleep_for(5ms);
        }
    }};
};

// Every line that reaches the logging facade, at every level.
class CapturedLog {
public:
    CapturedLog() {
        log::install(log::Filter("trace"),
                     [this](log::Level, std::string_view target, std::string_view line) {
                         const std::lock_guard lock(mutex_);
                         text_ += fmt::format("[{}] {}\n", target, line);
                     });
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    ~CapturedLog() { log::install(log::Filter(), {}); }

    std::string text() const {
        const std::lock_guard lock(mutex_);
        return text_;
    }

    std::size_t lines() const {
        const std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::ranges::count(text_, '\n'));
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

Bytes frame(std::string_view body) {
    return concat({to_be(static_cast<std::uint32_t>(body.size())), bytes_of(body)});
}

std::optional<Json> read_message(net::TcpStream& stream, std::chrono::milliseconds limit) {
    const auto body = lan::read_frame(stream, [] { return lan::kMaxSecureFrame; }, {limit});
    return body && *body ? json::parse(text_of(**body)) : std::nullopt;
}

// Whether the computer ends the connection in time, passing over whatever it says first.
bool hangs_up(net::TcpStream& stream, std::chrono::milliseconds limit = kPatience) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        const auto body = lan::read_frame(stream, [] { return lan::kMaxSecureFrame; }, {limit});
        if (!body) {
            return body.error().kind != IoErrorKind::TimedOut;
        }
        if (!*body) {
            return true;
        }
    }
    return false;
}

// Keeps one call open to the callback port, calls again the moment it is hung up, and says nothing. It calls
// from the computer's own address, which needs no setting up: all that matters is that it is not the phone's.
class SilentCaller {
public:
    int calls() const { return calls_; }
    int greeted() const { return greeted_; }
    // The computer has taken the call that is open now.
    bool holding() const { return holding_; }

private:
    static constexpr int kMostCalls = 1'000'000;
    static constexpr auto kLongest = 4min;

    void call(const std::stop_token& stop) {
        const auto end = Clock::now() + kLongest;
        for (int count = 0; count < kMostCalls && Clock::now() < end && !stop.stop_requested(); ++count) {
            auto stream = net::TcpStream::connect(kComputerCallback, {1s, stop});
            if (!stream) {
                std::this_thread::sleep_for(10ms);
                continue;
            }
            ++calls_;
            ByteArray<512> buffer{};
            while (const auto got = stream->read_some(buffer, {net::kNoLimit, stop})) {
                if (*got == 0) {
                    break;
                }
                holding_ = true;
            }
            greeted_ += holding_.exchange(false) ? 1 : 0;
        }
    }

    std::atomic<int> calls_ = 0;
    std::atomic<int> greeted_ = 0;
    std::atomic<bool> holding_ = false;
    std::jthread thread_{[this](const std::stop_token& stop) { call(stop); }};
};

// Addresses of the phone's network beyond the phone's own, for strangers that share it.
std::vector<Ipv4> stranger_addresses(int count) {
    std::string batch;
    std::vector<Ipv4> addresses;
    for (int number = 0; number < count; ++number) {
        addresses.push_back(Ipv4::from_octets(192, 168, 77, static_cast<std::uint8_t>(100 + number)));
        batch += "address add " + addresses.back().to_string() + "/24 dev lan0\n";
    }
    const fs::path file = fs::temp_directory_path() / fmt::format("quilm-addresses-{}", ::getpid());
    std::ofstream(file) << batch;
    test::run(TwoNetworks::as_phone({"ip", "-batch", file.string()}));
    fs::remove(file);
    return addresses;
}

// Strangers on the phone's network that call the callback port from addresses of their own, each keeping so
// many calls open, and calling again when one is hung up if they `redial`. One thread drives them all, from
// the phone's network, so that the crowd costs the process next to nothing of what it measures.
class Crowd {
public:
    struct Order {
        std::vector<Ipv4> addresses;
        int calls_each = 1;
        bool redial = true;
        std::chrono::milliseconds between_calls{0};
    };

    explicit Crowd(Order order) : order_(std::move(order)) {
        thread_ = TwoNetworks::on_phone(
            [this] { return std::jthread([this](const std::stop_token& stop) { run(stop); }); });
    }

    int calls() const { return calls_; }
    int hung_up() const { return hung_up_; }

private:
    static constexpr auto kLongest = 4min;

    struct Call {
        Ipv4 from;
        os::Descriptor socket;
    };

    static os::Descriptor call_from(Ipv4 source) {
        os::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        sockaddr_in local{
            .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(source.bits)}, .sin_zero = {}};
        sockaddr_in peer{.sin_family = AF_INET,
                         .sin_port = htons(kCallbackPort),
                         .sin_addr = {htonl(TwoNetworks::kComputerAddress.bits)},
                         .sin_zero = {}};
        if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            return os::Descriptor();
        }
        ::connect(socket.get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer);
        pollfd done{.fd = socket.get(), .events = POLLOUT, .revents = 0};
        int error = 0;
        socklen_t size = sizeof error;
        if (::poll(&done, 1, 200) != 1 ||
            ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            return os::Descriptor();
        }
        return socket;
    }

    void run(const std::stop_token& stop) {
        std::vector<std::unique_ptr<Call>> calls;
        std::map<Ipv4, int> open;
        auto next_call = Clock::now();
        const auto end = Clock::now() + kLongest;
        while (!stop.stop_requested() && Clock::now() < end) {
            for (const Ipv4 from : order_.addresses) {
                if (open[from] < order_.calls_each && Clock::now() >= next_call) {
                    if (auto socket = call_from(from)) {
                        calls.push_back(std::make_unique<Call>(from, std::move(socket)));
                        ++open[from];
                        ++calls_;
                        next_call = Clock::now() + order_.between_calls;
                    }
                }
            }
            std::vector<pollfd> watched;
            for (const auto& call : calls) {
                watched.push_back({.fd = call->socket.get(), .events = POLLIN, .revents = 0});
            }
            ::poll(watched.data(), watched.size(), 10);
            for (std::size_t index = watched.size(); index-- > 0;) {
                ByteArray<512> buffer{};
                if ((watched[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                    ::read(watched[index].fd, buffer.data(), buffer.size()) <= 0) {
                    ++hung_up_;
                    if (order_.redial) {
                        --open[calls[index]->from];
                    }
                    calls.erase(calls.begin() + static_cast<std::ptrdiff_t>(index));
                }
            }
        }
    }

    const Order order_;
    std::atomic<int> calls_ = 0;
    std::atomic<int> hung_up_ = 0;
    std::jthread thread_;
};

// A forged answer to a hello: well formed, but the stranger has no key to make its mark with.
Json forged_hello_ok(core::Random& random) {
    Json answer = core::pair::hello_message(core::HelloKeys::generate(random));
    answer["t"] = "hello_ok";
    answer["mac"] = core::crypto::b64_encode(random.array<32>());
    return answer;
}

// The stranger shares the phone's network, and its address.
class Stranger : public RunningRuntime {
protected:
    struct Caller {
        net::TcpStream stream;
        Json hello;
    };

    // Pairs by code, so that the code and the invite both pass through the program, and has a text go each
    // way and a file come over the phone's hotspot. Then the phone goes away.
    void SetUp() override {
        RunningRuntime::SetUp();
        if (!ready()) {
            return;
        }
        phone->run([](phone::Phone& heart) { heart.add<phone::Files>(kPhoneAddress); });
        phone->run([this](phone::Phone& heart) {
            invite_ = heart.pairing().invite();
            heart.bus().plain_messages.on(
                "hello", [this, &heart](const Json&) { keep_what_the_phone_says(heart, "hello_ok"); });
        });
        order({{"do", "code"}, {"code", kCode}});
        start();
        runtime->command({{"cmd", "pair_code"}, {"code", kTypedCode}});
        ASSERT_TRUE(view_becomes("link", {{"paired", true}, {"serving", true}}));
        // The invite again, once spoilt by an address outside, and then as it is.
        runtime->command({{"cmd", "pair_text"}, {"text", invite_ + ",8.8.8.8"}});
        ASSERT_TRUE(view_becomes("link", {{"pair_error", "not_a_code"}}));
        reports.clear();
        runtime->command({{"cmd", "pair_text"}, {"text", invite_}});
        ASSERT_TRUE(reports.comes({{"ev", "serving"}}));

        phone->run([this](phone::Phone& heart) {
            heart.order({{"do", "text"}, {"from", kFriend}, {"body", kIncoming}});
            keep_what_the_phone_says(heart, "x");
            advert_ = heart.pairing().advert_value().value();
        });
        ASSERT_TRUE(thread_gets(kFriend, kIncoming));
        // The same sealed message once more, on the same link.
        order({{"do", "send_plain"}, {"message", json::parse(captured("x").at(0)).value()}});
        runtime->command({{"cmd", "send_sms"}, {"to", kFriend}, {"body", kOutgoing}});
        ASSERT_TRUE(reports.comes({{"message", {{"t", "send_sms"}, {"body", kOutgoing}}}}));

        order({{"do", "file_where"}, {"set", {{"ssid", "Pixel hotspot"}, {"pass", kHotspotPassword}}}});
        order({{"do", "offer"}, {"files", {{{"name", "menu.pdf"}, {"size", 5000}}}}});
        ASSERT_TRUE(view_becomes("files", {{"offer", {{"count", 1}}}}));
        runtime->command({{"cmd", "files_accept"}});
        ASSERT_TRUE(events.comes({{"what", "files"}, {"data", {{"join", {{"pass", kHotspotPassword}}}}}}));
        ASSERT_TRUE(view_becomes("files", {{"stage", "done"}}));

        threads_before_ = threads_now();
        mb_before_ = resident_mb();
        peaks_.emplace();
        order({{"do", "away"}});
        ASSERT_TRUE(view_becomes("link", {{"phase", "searching"}}));
    }

    // The stranger stops, and the phone comes back.
    void TearDown() override {
        if (!ready()) {
            return;
        }
        EXPECT_TRUE(view_becomes("link", {{"paired", true}}));
        EXPECT_LE(peaks_->threads(), threads_before_ + kMostExtraThreads);
        EXPECT_LE(peaks_->mb(), mb_before_ + kMostExtraMb);
        RecordProperty("extra_threads", fmt::format("{:+}", static_cast<long>(peaks_->threads()) -
                                                                static_cast<long>(threads_before_)));
        RecordProperty("extra_mb", fmt::format("{:.1f}", peaks_->mb() - mb_before_));
        peaks_.reset();

        order({{"do", "back"}});
        EXPECT_TRUE(view_becomes("link", {{"serving", true}}));
        EXPECT_TRUE(eventually([&] { return runtime->view("thread", kFriend).size() == 2U; }));
        EXPECT_TRUE(eventually([&] { return threads_now() <= threads_before_; })) << thread_names();
        runtime->stop();
        expect_no_secret_in_the_log();
    }

    // Dials the callback port until the computer takes the call, which it shows with its hello. A call that
    // it does not take it hangs up at once; one given up before the hello would put the phone's address on
    // hold.
    Caller call_until_greeted() {
        auto caller = on_phone([] {
            for (const auto end = Clock::now() + kPatience; Clock::now() < end;) {
                if (auto stream = net::TcpStream::connect(kComputerCallback, {1s})) {
                    if (auto hello = read_message(*stream, kPatience);
                        hello && json::text(*hello, "t") == "hello") {
                        return std::optional(Caller{std::move(*stream), std::move(*hello)});
                    }
                }
                std::this_thread::sleep_for(20ms);
            }
            return std::optional<Caller>();
        });
        if (!caller) {
            throw std::runtime_error("the computer took no call, after " +
                                     json::dump(json::or_null(runtime->log_lines())));
        }
        return std::move(*caller);
    }

    std::vector<std::string> captured(std::string_view kind) const {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& [said, text] : said_) {
            if (said == kind) {
                texts.push_back(text);
            }
        }
        return texts;
    }

    // Every line written to the log since the program started, at every level.
    std::size_t log_line_count() const { return log_.lines(); }

    core::AdvertValue advert_{};
    SeededRandom random;

private:
    // As anyone who listens on the network hears it.
    void keep_what_the_phone_says(phone::Phone& heart, const std::string& kind) {
        const std::lock_guard lock(mutex_);
        for (const phone::Output& out : heart.bus().outputs) {
            if (const auto* text = std::get_if<phone::output::Text>(&out)) {
                if (json::find_text(json::parse(text->text).value_or(Json()), "t") == kind) {
                    said_.emplace_back(kind, text->text);
                }
            }
        }
    }

    void expect_no_secret_in_the_log() {
        const auto state = app::Storage(data.path(), {}).load_state();
        ASSERT_TRUE(state);
        const auto saved = engine::Saved::from_json(text_of(*state));
        ASSERT_TRUE(saved);
        const Bytes own_key = core::crypto::b64_decode(saved->static_priv).value_or(Bytes{});
        ASSERT_FALSE(own_key.empty());
        const std::string invite_secret(text::split(invite_, ':').at(3));

        const std::vector<std::string> secrets{saved->static_priv,
                                               to_hex(own_key),
                                               core::crypto::b64_encode_standard(own_key),
                                               invite_,
                                               invite_secret,
                                               kCode,
                                               kTypedCode,
                                               "ABCD-EFGK",
                                               kIncoming,
                                               "482913",
                                               "spare key",
                                               kOutgoing,
                                               kHotspotPassword};
        const std::string log = log_.text();
        ASSERT_THAT(log, testing::HasSubstr("link: secure (lan)"));
        for (const std::string& secret : secrets) {
            EXPECT_THAT(log, testing::Not(testing::HasSubstr(secret)));
        }
    }

    CapturedLog log_;
    std::string invite_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> said_;
    std::size_t threads_before_ = 0;
    double mb_before_ = 0;
    std::optional<Peaks> peaks_;
};

TEST_F(Stranger, HundredsOfSilentAndTricklingCallers) {
    // The crowd and the computer share this process and each socket costs it four handles: more than the
    // 1024 that a login is usually given at first, though far from what it may take.
    rlimit handles{};
    getrlimit(RLIMIT_NOFILE, &handles);
    handles.rlim_cur = handles.rlim_max;
    setrlimit(RLIMIT_NOFILE, &handles);
    auto crowd = on_phone([] {
        std::vector<net::TcpStream> callers;
        for (int count = 0; count < 300; ++count) {
            if (auto caller = net::TcpStream::connect(kComputerCallback, {1s})) {
                callers.push_back(std::move(*caller));
            }
        }
        return callers;
    });
    EXPECT_GE(crowd.size(), 250U);
    // A third of them trickle a frame of the largest size, a byte every 50 ms, for three seconds.
    const Bytes trickled = frame(std::string(lan::kMaxPlainFrame, '{'));
    for (std::size_t round = 0; round < 60; ++round) {
        for (std::size_t caller = 0; caller < crowd.size(); caller += 3) {
            std::ignore = crowd[caller].write_all(ByteView(trickled).subspan(round, 1), {10ms});
        }
        std::this_thread::sleep_for(50ms);
    }
    crowd.clear();

    // The computer still takes calls, each on trial beside the others.
    auto first = call_until_greeted();
    auto second = call_until_greeted();
    EXPECT_NE(first.hello, second.hello);
}

TEST_F(Stranger, OversizedEndlessAndFloodingFrames) {
    {
        auto caller = call_until_greeted();
        ASSERT_TRUE(caller.stream.write_all(to_be(std::uint32_t{0xFFFF'FFFF}), {1s}));
        EXPECT_TRUE(hangs_up(caller.stream));
    }
    {
        // Announces the largest frame, then gives it a byte at a time: the computer gives up on it in time.
        auto caller = call_until_greeted();
        ASSERT_TRUE(caller.stream.write_all(to_be(static_cast<std::uint32_t>(lan::kMaxPlainFrame)), {1s}));
        const auto trickle = std::jthread([&stream = caller.stream](const std::stop_token& stop) {
            while (!stop.stop_requested() && stream.write_all(bytes_of("{"), {1s})) {
                std::this_thread::sleep_for(100ms);
            }
        });
        EXPECT_TRUE(hangs_up(caller.stream));
    }
    {
        // Frames of the largest size, as fast as the computer takes them, for three seconds.
        auto caller = call_until_greeted();
        const Bytes junk = frame(std::string(lan::kMaxPlainFrame, 'x'));
        const auto end = Clock::now() + 3s;
        while (Clock::now() < end && caller.stream.write_all(junk, {1s})) {
        }
    }
    {
        // Parts of ever more messages, none of them whole.
        auto caller = call_until_greeted();
        bool sent = true;
        for (int message = 0; message < 1000 && sent; ++message) {
            const Json part{{"t", "frag"},
                            {"k", fmt::format("m{}", message)},
                            {"i", 0},
                            {"n", 200},
                            {"d", std::string(8000, 'y')}};
            sent = caller.stream.write_all(frame(json::dump(part)), {1s}).has_value();
        }
        EXPECT_TRUE(hangs_up(caller.stream));
    }
}

TEST_F(Stranger, AFalsePhoneThatAnswersTheHelloWrongly) {
    {
        // Much of what a phone might say, none of it proven; then an answer with a forged mark.
        auto caller = call_until_greeted();
        std::vector<Json> messages(50, Json{{"t", "restart"}});
        messages.push_back({{"t", "pair_ok"}});
        messages.push_back({{"t", "x"}, {"c", 1}, {"d", "AAAA"}});
        messages.push_back(forged_hello_ok(random));
        for (const Json& message : messages) {
            ASSERT_TRUE(caller.stream.write_all(frame(json::dump(message)), {1s}));
        }
        EXPECT_TRUE(hangs_up(caller.stream));
    }
    {
        auto caller = call_until_greeted();
        const Json refusal{{"t", "hello_err"}, {"err", "busy\n\x1b[2J" + std::string(5000, 'z')}};
        ASSERT_TRUE(caller.stream.write_all(frame(json::dump(refusal)), {1s}));
        EXPECT_TRUE(hangs_up(caller.stream));
    }
    {
        // What the phone said on the last link, said again on a new one.
        auto caller = call_until_greeted();
        ASSERT_THAT(captured("hello_ok"), testing::Not(testing::IsEmpty()));
        ASSERT_THAT(captured("x"), testing::Not(testing::IsEmpty()));
        for (const std::string& said : captured("hello_ok")) {
            ASSERT_TRUE(caller.stream.write_all(frame(said), {1s}));
        }
        for (const std::string& said : captured("x")) {
            ASSERT_TRUE(caller.stream.write_all(frame(said), {1s}));
        }
        EXPECT_TRUE(hangs_up(caller.stream));
    }
}

TEST_F(Stranger, ASilentCallerThatCallsAgainKeepsNoPhoneAway) {
    const auto measure_return = [&](const char* what) {
        const auto back = Clock::now();
        order({{"do", "back"}});
        EXPECT_TRUE(view_becomes("link", {{"serving", true}})) << what;
        const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back);
        RecordProperty(fmt::format("back_{}_ms", what), static_cast<int>(taken.count()));
    };
    // The phone comes back while a call of the stranger's is on trial.
    SilentCaller stranger;
    ASSERT_TRUE(eventually([&] { return stranger.holding(); }));
    measure_return("at_its_place");

    order({{"do", "away"}});
    order({{"do", "ways"}, {"listen", false}, {"probe", false}, {"mdns", false}, {"callback", true}});
    ASSERT_TRUE(view_becomes("link", {{"phase", "searching"}}));
    ASSERT_TRUE(eventually([&] { return stranger.holding(); }));
    measure_return("calling_back");

    RecordProperty("stranger_calls", stranger.calls());
    RecordProperty("stranger_greeted", stranger.greeted());
}

TEST_F(Stranger, FloodsOfForgedAnswersToTheSearch) {
    // The stranger answers every question, a hundred times over, for the phone and for others; once with
    // the phone's own advert, which anyone can copy, but naming the stranger's port.
    std::atomic<int> hellos = 0;
    std::atomic<int> probes_heard = 0;
    auto false_phone = on_phone([] { return net::TcpListener::bind({.port = kFalsePhonePort}).value(); });
    auto probes = on_phone([] { return net::UdpSocket::bind({.port = lan::kProbePort}).value(); });
    auto queries = on_phone([] { return net::UdpSocket::join(lan::kMdnsGroup).value(); });

    const std::jthread answer_hellos([&](const std::stop_token& stop) {
        SeededRandom own_random(2);
        while (auto caller = false_phone.accept({net::kNoLimit, stop})) {
            if (read_message(*caller, 1s)) {
                ++hellos;
                std::ignore = caller->write_all(frame(json::dump(forged_hello_ok(own_random))), {1s});
                hangs_up(*caller, 2s);
            }
        }
    });
    const std::jthread answer_probes([&](const std::stop_token& stop) {
        SeededRandom own_random(3);
        ByteArray<512> buffer{};
        while (const auto probe = probes.receive(buffer, {net::kNoLimit, stop})) {
            if (probe->bytes.size() < 13) {
                continue;
            }
            ++probes_heard;
            const ByteView nonce = probe->bytes.subspan(5, 8);
            for (int reply = 0; reply < 100; ++reply) {
                const Bytes forged = concat({bytes_of("QuD1\x02"), nonce, to_be(kFalsePhonePort),
                                             ByteArray<1>{0}, own_random.array<8>()});
                std::ignore = probes.send_to(forged, probe->sender);
            }
        }
    });
    const std::jthread answer_queries([&](const std::stop_token& stop) {
        SeededRandom own_random(4);
        ByteArray<512> buffer{};
        while (const auto query = queries.receive(buffer, {net::kNoLimit, stop})) {
            for (int answer = 0; answer < 100; ++answer) {
                const phone::Place place{
                    .addresses = {Ipv4::from_octets(192, 168, 77, own_random.array<1>()[0])},
                    .port = static_cast<std::uint16_t>(40000 + answer)};
                const auto forged =
                    phone::presence::answer_mdns(query->bytes, place, own_random.array<6>(), answer % 2 == 0);
                if (forged) {
                    std::ignore = queries.send_to(*forged, query->sender);
                }
            }
            const phone::Place stranger{.addresses = {kPhoneAddress}, .port = kFalsePhonePort};
            if (const auto copied = phone::presence::answer_mdns(query->bytes, stranger, advert_, false)) {
                std::ignore = queries.send_to(*copied, query->sender);
            }
        }
    });
    ASSERT_TRUE(eventually([&] { return hellos >= 1; }));
    // The search goes on, pass after pass, and tries the copied advert's place at most once in each.
    const int probes_before = probes_heard;
    const int hellos_before = hellos;
    EXPECT_TRUE(eventually([&] { return probes_heard >= probes_before + 6; }));
    EXPECT_LE(hellos - hellos_before, probes_heard - probes_before + 1);
    EXPECT_THAT(runtime->log_lines().value_or(std::vector<std::string>{}),
                testing::Contains(testing::HasSubstr("did not verify")));
}

// The stranger copies the phone's advert into its own answers, naming another of its ports each time, and
// answers every hello with a forged mark: so it is dialled again and again, beside the phone's own places.
TEST_F(Stranger, ACopiedAdvertThatFailsTheHelloHoldsNoOtherPlaceBack) {
    constexpr std::uint16_t kPorts = 5;
    // The phone calls back as well: it is on trial beside the stranger's places, never behind them.
    constexpr auto kPromptly = 5s;
    std::vector<net::TcpListener> listeners;
    for (std::uint16_t port = kFalsePhonePort; port < kFalsePhonePort + kPorts; ++port) {
        listeners.push_back(on_phone([port] { return net::TcpListener::bind({.port = port}).value(); }));
    }
    auto queries = on_phone([] { return net::UdpSocket::join(lan::kMdnsGroup).value(); });
    std::atomic<int> hellos = 0;
    const std::jthread answer_hellos([&](const std::stop_token& stop) {
        SeededRandom own_random(5);
        for (std::size_t turn = 0; !stop.stop_requested(); ++turn) {
            if (auto caller = listeners[turn % kPorts].accept({10ms, stop});
                caller && read_message(*caller, 1s)) {
                ++hellos;
                std::ignore = caller->write_all(frame(json::dump(forged_hello_ok(own_random))), {1s});
                hangs_up(*caller, 2s);
            }
        }
    });
    const std::jthread answer_queries([&](const std::stop_token& stop) {
        ByteArray<512> buffer{};
        for (std::uint16_t turn = 0; const auto query = queries.receive(buffer, {net::kNoLimit, stop});
             ++turn) {
            const phone::Place stranger{.addresses = {kPhoneAddress},
                                        .port = static_cast<std::uint16_t>(kFalsePhonePort + turn % kPorts)};
            if (const auto copied = phone::presence::answer_mdns(query->bytes, stranger, advert_, false)) {
                std::ignore = queries.send_to(*copied, query->sender);
            }
        }
    });
    ASSERT_TRUE(eventually([&] { return hellos >= 5; }));

    // The phone, at its last place and answering the probe, is dialled all the same.
    const auto back = Clock::now();
    order({{"do", "back"}});
    EXPECT_TRUE(eventually([&] { return runtime->view("link")["serving"] == true; }, kPromptly))
        << json::dump(json::or_null(runtime->log_lines()));
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back);
    RecordProperty("back_ms", static_cast<int>(taken.count()));
    RecordProperty("stranger_hellos", hellos.load());
}

bool serving(app::RuntimeHandle& runtime) {
    return runtime.view("link")["serving"] == true;
}

// The phone that only calls back, beside crowds of every shape: many addresses that call again as soon as
// they are hung up, a thousand calls from one, a flood that fills the accept queue, and one at the phone's
// own address, as behind one NAT. None of them has proved anything, so none of them takes anything from it.
struct CrowdAtTheDoor {
    const char* name;
    int addresses;  // beside the phone's; none means the phone's own
    int calls_each;
    bool redial;
    std::chrono::milliseconds between_calls;
};

class StrangerCrowd : public Stranger, public testing::WithParamInterface<CrowdAtTheDoor> {};

TEST_P(StrangerCrowd, KeepsNoPhoneThatOnlyCallsBackAway) {
    constexpr auto kPromptly = 5s;
    rlimit handles{};
    getrlimit(RLIMIT_NOFILE, &handles);
    handles.rlim_cur = handles.rlim_max;
    setrlimit(RLIMIT_NOFILE, &handles);
    order({{"do", "ways"}, {"listen", false}, {"probe", false}, {"mdns", false}, {"callback", true}});

    const CrowdAtTheDoor& shape = GetParam();
    Crowd crowd({.addresses = shape.addresses > 0 ? stranger_addresses(shape.addresses)
                                                  : std::vector<Ipv4>{kPhoneAddress},
                 .calls_each = shape.calls_each,
                 .redial = shape.redial,
                 .between_calls = shape.between_calls});
    ASSERT_TRUE(eventually([&] { return crowd.calls() >= std::min(shape.calls_each, 50); }));

    const auto back = Clock::now();
    order({{"do", "back"}});
    EXPECT_TRUE(eventually([&] { return serving(*runtime); }, kPromptly))
        << json::dump(json::or_null(runtime->log_lines()));
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back);
    RecordProperty("back_ms", static_cast<int>(taken.count()));
    RecordProperty("stranger_calls", crowd.calls());
    RecordProperty("stranger_calls_hung_up", crowd.hung_up());
}

INSTANTIATE_TEST_SUITE_P(Shapes, StrangerCrowd,
                         testing::Values(CrowdAtTheDoor{"TwentyFiveThatCallAgain", 25, 1, true, 0ms},
                                         CrowdAtTheDoor{"AThousandFromOneAddress", 1, 1000, true, 0ms},
                                         CrowdAtTheDoor{"SixtyThatFillTheAcceptQueue", 60, 40, true, 0ms},
                                         CrowdAtTheDoor{"OneAtThePhonesAddress", 0, 10'000, false, 100ms}),
                         [](const auto& shape) { return std::string(shape.param.name); });

// Someone at the phone's last place hangs up before the hello: the phone may be there again a moment later,
// found only by its announcement of that same place.
TEST_F(Stranger, AnEarlyHangUpAtTheLastPlaceForgetsNoPhone) {
    constexpr auto kPromptly = 5s;
    std::atomic<int> hung_up = 0;
    {
        auto squatter = on_phone([] { return net::TcpListener::bind({.port = lan::kPhonePort}).value(); });
        const std::jthread hang_up([&](const std::stop_token& stop) {
            if (auto caller = squatter.accept({net::kNoLimit, stop})) {
                ++hung_up;
            }
        });
        ASSERT_TRUE(eventually([&] { return hung_up == 1; }));
    }
    order({{"do", "ways"}, {"listen", true}, {"probe", false}, {"mdns", true}, {"callback", false}});
    order({{"do", "back"}});
    EXPECT_TRUE(eventually([&] { return serving(*runtime); }, kPromptly))
        << json::dump(json::or_null(runtime->log_lines()));
}

// A copied advert that names a hundred places where nobody answers: they are dialled beside the phone's last
// place, not before it. The phone comes back in the middle of a pass; the pass after it finds the phone, and
// no diagnosis of the network is shown once it has.
TEST_F(Stranger, ACopiedAdvertOfAHundredSilentPlacesHoldsNoSearchBack) {
    // A pass, and the longest wait between passes, and a margin; a pass of the hundred, one by one, takes 80
    // s.
    constexpr auto kWithinTheNextPass = 15s;
    order({{"do", "ways"}, {"listen", true}, {"probe", false}, {"mdns", false}, {"callback", false}});
    auto queries = on_phone([] { return net::UdpSocket::join(lan::kMdnsGroup).value(); });
    std::atomic<int> answered = 0;
    const std::jthread answer_queries([&](const std::stop_token& stop) {
        phone::Place nowhere{.port = lan::kPhonePort};
        for (int host = 100; host < 200; ++host) {
            nowhere.addresses.push_back(Ipv4::from_octets(192, 168, 77, static_cast<std::uint8_t>(host)));
        }
        ByteArray<512> buffer{};
        while (const auto query = queries.receive(buffer, {net::kNoLimit, stop})) {
            if (const auto copied = phone::presence::answer_mdns(query->bytes, nowhere, advert_, false)) {
                std::ignore = queries.send_to(*copied, query->sender);
                ++answered;
            }
        }
    });
    ASSERT_TRUE(eventually([&] { return answered >= 2; }));

    const auto back = Clock::now();
    order({{"do", "back"}});
    EXPECT_TRUE(eventually([&] { return serving(*runtime); }, kWithinTheNextPass));
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back);
    RecordProperty("back_ms", static_cast<int>(taken.count()));
    EXPECT_EQ(runtime->view("link")["lan_diag"], Json());
}

// A stranger that copies the advert and refuses the hello as the phone would: "off", or "unknown" as if the
// phone had forgotten this computer. That is no word of the phone's: nothing shows it, and nothing waits for
// it.
TEST_F(Stranger, ARefusalFromAStrangerIsNotThePhones) {
    constexpr auto kPromptly = 5s;
    auto false_phone = on_phone([] { return net::TcpListener::bind({.port = kFalsePhonePort}).value(); });
    auto queries = on_phone([] { return net::UdpSocket::join(lan::kMdnsGroup).value(); });
    std::atomic<int> refused = 0;
    const std::jthread refuse([&](const std::stop_token& stop) {
        while (auto caller = false_phone.accept({net::kNoLimit, stop})) {
            if (read_message(*caller, 1s)) {
                const Json refusal{{"t", "hello_err"}, {"err", refused % 2 == 0 ? "off" : "unknown"}};
                std::ignore = caller->write_all(frame(json::dump(refusal)), {1s});
                ++refused;
                hangs_up(*caller, 2s);
            }
        }
    });
    const std::jthread answer_queries([&](const std::stop_token& stop) {
        const phone::Place stranger{.addresses = {kPhoneAddress}, .port = kFalsePhonePort};
        ByteArray<512> buffer{};
        while (const auto query = queries.receive(buffer, {net::kNoLimit, stop})) {
            if (const auto copied = phone::presence::answer_mdns(query->bytes, stranger, advert_, false)) {
                std::ignore = queries.send_to(*copied, query->sender);
            }
        }
    });
    std::vector<Json> views;
    ASSERT_TRUE(eventually([&] {
        views.push_back(runtime->view("link"));
        return refused >= 2;
    }));
    views.push_back(runtime->view("link"));
    for (const Json& view : views) {
        EXPECT_EQ(view["lan_refused"], Json()) << view;
        EXPECT_EQ(view["phase"], "searching") << view;
    }

    order({{"do", "ways"}, {"callback", false}});
    order({{"do", "back"}});
    EXPECT_TRUE(eventually([&] { return serving(*runtime); }, kPromptly))
        << json::dump(json::or_null(runtime->log_lines()));
}

// Whatever strangers do, they write a few lines a second at most, and the phone's lines stay in the event
// log.
TEST_F(Stranger, StrangersWriteLittleAndLeaveThePhonesLinesInTheLog) {
    // Three that strangers cause, and the search's own now and then.
    constexpr int kMostLinesASecond = 5;
    const auto phones_lines = [&] {
        return std::ranges::count_if(
            runtime->log_lines().value_or(std::vector<std::string>{}),
            [](const std::string& line) { return line.starts_with("link: secure"); });
    };
    const auto before = phones_lines();
    ASSERT_GT(before, 0);
    const std::size_t lines_before = log_line_count();
    const auto start = Clock::now();
    {
        Crowd crowd({.addresses = stranger_addresses(25), .calls_each = 2, .redial = true});
        SilentCaller caller;
        ASSERT_TRUE(eventually([&] { return crowd.hung_up() >= 5000; }));
    }
    const auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
    RecordProperty("lines_a_second", fmt::format("{:.1f}", (log_line_count() - lines_before) / seconds));
    EXPECT_LE(static_cast<double>(log_line_count() - lines_before), kMostLinesASecond * (seconds + 1));
    EXPECT_EQ(phones_lines(), before);
}

}  // namespace
}  // namespace quilm::test
