#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "base/ipv4.h"
#include "core/lan_peer.h"
#include "lan/connection.h"
#include "lan/pass.h"
#include "lan/recent_drops.h"

namespace quilm::lan {

// Where the search for the paired phone dials, read live by the search while it runs. A place is passed over
// while a connection to it is on trial, and a guess at the gateway for a while after it failed; the phone's
// last place and whatever answers for it are dialled every time, since trying them costs the phone nothing.
class PlacesInReach {
public:
    using Time = std::chrono::steady_clock::time_point;

    bool worth_dialling(const Place& place, Time now) const;

    void on_trial(const core::LanPeer& peer);
    void off_trial(const core::LanPeer& peer);
    // A connection to it ended before it was secure.
    void failed(const Place& place, Time now);

private:
    mutable std::mutex mutex_;
    std::multiset<core::LanPeer> on_trial_;
    RecentDrops drops_;
};

// A connection reached in the search for the paired phone, or calling back. Anyone on the network can be at
// the other end, so it is not the link until the engine has heard the phone's hello on it.
struct Candidate {
    std::uint64_t number = 0;
    Place place;
    Ipv4 address;  // the peer's: callers have no place to dial again
    std::chrono::steady_clock::time_point since;
    std::unique_ptr<Connection> connection;
    std::shared_ptr<std::atomic<bool>> heard = std::make_shared<std::atomic<bool>>(false);

    // At once, leaving what is still to be sent.
    void close();
};

// The connections on trial, side by side, so that none of them takes anything from another: the phone among
// strangers is heard as soon as it speaks. Their number is bounded, and fairly by address: past the bound a
// newcomer takes the place of the oldest silent one of the address that holds the most, and of those that
// hold as many, of the one that has lately called most. A stranger with many addresses that calls again and
// again so wears out only its own.
class Candidates {
public:
    static constexpr std::size_t kMost = 32;

    explicit Candidates(std::shared_ptr<PlacesInReach> places) : places_(std::move(places)) {}

    // Gives the number of the one that had to make room, which is closed already.
    std::optional<std::uint64_t> admit(Candidate candidate);

    Candidate* find(std::uint64_t number);
    std::optional<Candidate> take(std::uint64_t number);
    void clear();

    std::size_t size() const { return trials_.size(); }

private:
    std::uint64_t make_room();
    Candidate release(std::map<std::uint64_t, Candidate>::iterator trial);

    void count_call(Ipv4 address);

    std::shared_ptr<PlacesInReach> places_;
    std::map<std::uint64_t, Candidate> trials_;  // by number, which is also their age
    // Calls by address, each count halved whenever they add up to so many, so that old calls fade.
    static constexpr std::uint32_t kCallsRemembered = 4096;
    std::map<Ipv4, std::uint32_t> calls_;
    std::uint32_t calls_in_all_ = 0;
};

// Callers that the LAN thread has yet to hear of. A stranger can call faster than it takes them in, so each
// address may have only a few waiting, and all of them only so many; the phone calls from an address of its
// own.
class CallersAtTheDoor {
public:
    static constexpr std::size_t kMostPerAddress = 4;
    static constexpr std::size_t kMost = 256;

    // False when the caller is to be turned away.
    bool arrive(Ipv4 address);
    void let_in(Ipv4 address);

private:
    std::mutex mutex_;
    std::map<Ipv4, std::size_t> waiting_;
    std::size_t total_ = 0;
};

}  // namespace quilm::lan
