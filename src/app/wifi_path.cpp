/*
 * Keeps at most one Wi-Fi session going, with a socket and a thread that receives datagrams and
 * drives the session's timers. Orders enter through `apply`: a start builds a new path, a stop
 * destroys it, and the others go to the path if there is one. The session runs on the path's
 * thread, while voice to be sent goes straight from the caller's thread to the socket. The two
 * threads share the peer's address and the list of opened datagrams, and each of these has its own
 * mutex.
 */
#include "app/wifi_path.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "app/wifi_session.h"
#include "base/overloaded.h"
#include "core/wifi.h"
#include "net/udp.h"
#include "os/thread.h"

namespace quilm::app {
namespace {

// The longest that the session's timers go unattended.
constexpr std::chrono::milliseconds kReceiveWait{40};
constexpr std::size_t kMaxDatagramBytes = 2 * kKiB;

}  // namespace

// A session on a socket and a thread of its own.
class WifiPaths::WifiPath {
public:
    WifiPath(const engine::WifiStart& offer, const Report& report)
        : report_(report),
          session_(
              offer, [this](ByteView datagram, net::Endpoint to) { send_to(datagram, to); }, report,
              [this](std::optional<net::Endpoint> peer) {
                  // The session calls this on the path's thread, while `send` reads `peer_` on the
                  // thread that gives the orders.
                  const std::lock_guard lock(peer_mutex_);
                  peer_ = peer;
              }) {}

    bool start() {
        if (!session_.has_candidates()) {
            return false;
        }
        auto socket = net::UdpSocket::bind();
        if (!socket) {
            report_(engine::WifiNote{fmt::format("no socket ({})", socket.error().text)});
            return false;
        }
        // The socket has to be in place before the thread starts, since `run` uses it without a
        // check.
        socket_ = std::move(*socket);
        auto thread = os::start_thread("quilm-wifi", [this](const std::stop_token& stop) { run(stop); });
        if (thread) {
            thread_ = std::move(*thread);
        }
        return thread.has_value();
    }

    // From the runtime's thread; the session hears of it on its own, at its next turn.
    void opened(const engine::WifiOpened& opened) {
        const std::lock_guard lock(opened_mutex_);
        opened_.push_back(opened);
    }

    void send(ByteView sealed) {
        std::unique_lock lock(peer_mutex_);
        // A copy is taken so that the lock is not held during the network call. With no peer, the
        // datagram is dropped.
        const auto peer = peer_;
        lock.unlock();
        if (peer) {
            send_to(core::wifi::data_datagram(sealed), *peer);
        }
    }

private:
    void run(const std::stop_token& stop) {
        using Clock = std::chrono::steady_clock;
        const auto now = [began = Clock::now()] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
        };
        ByteArray<kMaxDatagramBytes> buffer{};
        // A finished session ends the thread, but the object stays until a stop or the next start.
        while (!stop.stop_requested() && !session_.finished()) {
            // Opened datagrams go in before the tick, so that they count as signs of life before
            // the tick can declare the peer quiet.
            for (const engine::WifiOpened& opened : take_opened()) {
                session_.on_opened(opened);
            }
            session_.tick(now());
            if (const auto datagram = socket_->receive(buffer, {kReceiveWait, stop})) {
                session_.on_datagram(datagram->bytes, datagram->sender, now());
            }
        }
    }

    std::vector<engine::WifiOpened> take_opened() {
        const std::lock_guard lock(opened_mutex_);
        // Leaves an empty list behind, so the session works through the batch without holding the
        // lock.
        return std::exchange(opened_, {});
    }

    // A datagram that cannot be sent is one more that is lost.
    void send_to(ByteView datagram, net::Endpoint to) { std::ignore = socket_->send_to(datagram, to); }

    const Report& report_;
    WifiSession session_;
    std::optional<net::UdpSocket> socket_;
    std::mutex peer_mutex_;
    std::optional<net::Endpoint> peer_;
    std::mutex opened_mutex_;
    std::vector<engine::WifiOpened> opened_;
    // Last on purpose: members are destroyed in reverse order, so the thread is told to stop and
    // joined while the session, socket and mutexes it uses still exist.
    std::jthread thread_;
};

WifiPaths::WifiPaths(Report report) : report_(std::move(report)) {}

WifiPaths::~WifiPaths() = default;

void WifiPaths::apply(const engine::WifiControl& control) {
    std::visit(Overloaded{
                   [this](const engine::WifiStart& offer) { start(offer); },
                   [this](const engine::WifiStop&) { path_.reset(); },
                   [this](const engine::WifiSend& send) {
                       if (path_) {
                           path_->send(send.datagram);
                       }
                   },
                   [this](const engine::WifiOpened& opened) {
                       if (path_) {
                           path_->opened(opened);
                       }
                   },
               },
               control);
}

void WifiPaths::start(const engine::WifiStart& offer) {
    // The new path is built first; the assignment then destroys the old one and joins its thread.
    // The new socket is bound only after that.
    path_ = std::make_unique<WifiPath>(offer, report_);
    if (path_->start()) {
        return;
    }
    path_.reset();
    report_(engine::WifiNote{"could not start"});
    // A check is owed a verdict, and no session is left to give one.
    if (offer.check) {
        report_(engine::WifiCheckDone{false});
    }
}

}  // namespace quilm::app
