#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "core/lan_messages.h"
#include "net/tcp.h"

namespace quilm::lan {

// Where a phone listens unless it says otherwise.
inline constexpr std::uint16_t kPhonePort = 47821;

inline constexpr std::chrono::milliseconds kAnnouncedDialLimit{1200};

// The ways to come by a connection, as `Connected` names them.
namespace method {
inline constexpr std::string_view kLast = "last";
inline constexpr std::string_view kGateway = "gateway";
inline constexpr std::string_view kMdns = "mdns";
inline constexpr std::string_view kBroadcast = "broadcast";
inline constexpr std::string_view kQr = "qr";
inline constexpr std::string_view kCode = "code";
inline constexpr std::string_view kCallback = "callback";
}  // namespace method

// A place worth dialling, and how we know of it.
struct Place {
    core::LanPeer peer;
    std::string_view method;
    bool hotspot = false;
    // Dialled without an answer that only the phone can give.
    bool guessed = false;

    bool operator==(const Place&) const = default;
};

// An open connection to what may be the phone.
struct Found {
    Found(net::TcpStream stream, Place place);

    net::TcpStream stream;
    Place place;
    std::string note;  // for the event log
};

// A `Note` is for a pass that reached nobody and cannot tell why.
using LanFindResult = std::variant<Found, core::lan_event::NotFound, core::lan_event::Note>;

// Takes each connection as it comes, on the thread that dialled it.
using Reached = std::function<void(Found)>;

// One try at reaching a phone: this computer's networks as they were at its start, and what it has seen.
class Pass {
public:
    static constexpr std::size_t kMostDialsBeside = 64;

    explicit Pass(std::stop_token stop);
    // Waits for the dials that are still under way.
    ~Pass();

    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    const std::stop_token& stop() const { return stop_; }
    const core::NetFacts& facts() const { return facts_; }
    core::LanObservations& seen() {
        seen_.connect_failed = seen_.connect_failed || connect_failed_;
        return seen_;
    }

    // Never dials an address that is not private, whoever names it.
    std::optional<Found> dial(const Place& place, std::chrono::milliseconds limit);

    // Dials on a thread of its own, so that a place that never answers holds no other back.
    void dial_beside(const Place& place, std::chrono::milliseconds limit, const Reached& reached);
    // Waits for every dial beside; whether one of them reached its place.
    bool wait_for_dials();

private:
    std::stop_token stop_;
    core::NetFacts facts_;
    core::LanObservations seen_;
    std::atomic<bool> connect_failed_ = false;
    std::atomic<bool> reached_ = false;
    // Beside, dialling or reached: a place learnt two ways is dialled again only when the first dial failed.
    std::mutex dialled_mutex_;
    std::vector<core::LanPeer> dialled_;
    std::vector<std::jthread> dials_;
};

// The word for a problem in the event log.
std::string_view reason_word(const core::LanProblem& problem);

}  // namespace quilm::lan
