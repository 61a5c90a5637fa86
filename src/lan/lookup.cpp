/*
 * Asks the network where phones listen, by a keyed UDP probe or by an mDNS question, and gathers
 * what comes back within a fixed time. Both ways share one timed receive loop, which hands each
 * datagram to a callback; the callback says whether to go on. The probe collects its own replies,
 * while mDNS answers go through a bounded list that merges repeats. A socket that cannot be set up
 * gives the same empty outcome as silence.
 */
#include "lan/lookup.h"

#include <algorithm>
#include <chrono>

#include "core/lan_probe.h"
#include "core/random.h"
#include "core/subnet.h"
#include "net/udp.h"

namespace quilm::lan {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

constexpr std::size_t kMaxDatagram = 2 * kKiB;
constexpr std::size_t kMaxAnswers = 64;
constexpr std::ptrdiff_t kMaxPortsPerHost = 2;

constexpr Ipv4 kEveryone = Ipv4::from_octets(255, 255, 255, 255);
constexpr auto kHostProbeWait = 450ms;
constexpr auto kBroadcastProbeWait = 900ms;

constexpr int kMdnsRounds = 3;
constexpr auto kMdnsRoundWait = 300ms;

enum class Listening { GoOn, Done };

// Hands `take` each datagram that comes in time. `GoOn` means that only the time ended the wait.
template <class Take>
Listening listen(net::UdpSocket& socket, milliseconds time, const std::stop_token& stop, Take take) {
    using Clock = std::chrono::steady_clock;
    ByteArray<kMaxDatagram> buffer{};
    // The end is fixed once, so a stream of datagrams cannot prolong the wait.
    const auto end = Clock::now() + time;
    // Rounding up keeps a last 0.4 ms as 1 ms instead of ending early at 0.
    for (auto left = time; left > 0ms; left = std::chrono::ceil<milliseconds>(end - Clock::now())) {
        const auto datagram = socket.receive(buffer, {left, stop});
        // A datagram leaves the verdict to `take`. A timeout falls through to the loop's
        // condition, and any other error ends the lookup for good.
        if (datagram ? take(*datagram) == Listening::Done : datagram.error().kind != IoErrorKind::TimedOut) {
            return Listening::Done;
        }
    }
    return Listening::GoOn;
}

std::vector<ProbeReply> probe(std::span<const Ipv4> targets, bool broadcast, const core::AdvertKey& key,
                              const std::stop_token& stop) {
    auto socket = net::UdpSocket::bind();
    if (stop.stop_requested() || !socket || (broadcast && !socket->allow_broadcast())) {
        return {};
    }
    // Drawn anew for each call; `parse_reply` is given it again, with the key, to judge each
    // reply.
    const auto nonce = core::system_random().array<core::ProbeNonce{}.size()>();
    const Bytes question = core::lan::probe(key, nonce);
    for (const Ipv4 target : targets) {
        socket->send_to(question, {target, kProbePort});
    }

    std::vector<ProbeReply> replies;
    const std::size_t enough = broadcast ? kMaxAnswers : 1;
    listen(*socket, broadcast ? kBroadcastProbeWait : kHostProbeWait, stop,
           [&](const net::Datagram& datagram) {
               const auto answer = core::lan::parse_reply(datagram.bytes, key, nonce);
               // The address is the sender's and only the port comes from the reply. Repeats are
               // merged, since one host may hear several of the broadcasts.
               if (answer && datagram.sender.address.is_private()) {
                   const core::LanPeer peer{datagram.sender.address.to_string(), answer->port};
                   if (std::ranges::count(replies, peer, &ProbeReply::peer) == 0) {
                       replies.push_back({peer, answer->hotspot});
                   }
               }
               return replies.size() < enough ? Listening::GoOn : Listening::Done;
           });
    return replies;
}

// Asks in both of mDNS's manners, since responders differ in which one they answer.
bool send_mdns_questions(net::UdpSocket& socket) {
    bool sent = false;
    for (const bool ask_unicast : {true, false}) {
        // `|=` does not short-circuit, so the second question goes out even when the first was
        // sent.
        sent |= socket.send_to(core::lan::mdns_query(core::lan::kMdnsService, ask_unicast), kMdnsGroup)
                    .has_value();
    }
    return sent;
}

template <class Take>
void ask_mdns(const std::stop_token& stop, Take take) {
    auto socket = net::UdpSocket::bind();
    if (stop.stop_requested() || !socket || !send_mdns_questions(*socket)) {
        return;
    }
    // Each round listens for 300 ms, and the question is repeated after the first and the second:
    // three askings in about 900 ms.
    for (int round = 1; listen(*socket, kMdnsRoundWait, stop, take) == Listening::GoOn && round < kMdnsRounds;
         ++round) {
        send_mdns_questions(*socket);
    }
}

}  // namespace

bool MdnsAnswers::add(const core::MdnsInstance& instance, Ipv4 sender) {
    const MdnsAnswer answer{
        {instance.address.to_string(), instance.port}, instance.shows_code, instance.address == sender};
    if (const auto known = std::ranges::find(answers_, answer.peer, &MdnsAnswer::peer);
        known != answers_.end()) {
        // The flags are only ever raised, so a later answer cannot take away what an earlier one
        // showed.
        known->shows_code |= answer.shows_code;
        known->from_itself |= answer.from_itself;
        return false;
    }
    // Counted apart for the two sorts: two ports that others claimed for a host leave room for two
    // that it names itself.
    const auto is_sibling = [&](const MdnsAnswer& other) {
        return other.peer.host == answer.peer.host && other.from_itself == answer.from_itself;
    };
    if (std::ranges::count_if(answers_, is_sibling) >= kMaxPortsPerHost) {
        return false;
    }
    if (answers_.size() == kMaxAnswers) {
        // With the list full at 64, an answer that a host gives about itself displaces the latest
        // hearsay entry; new hearsay is turned away. `hearsay.base()` points one past the found
        // entry, hence `std::prev`.
        const auto hearsay = std::find_if(answers_.rbegin(), answers_.rend(),
                                          [](const MdnsAnswer& other) { return !other.from_itself; });
        if (!answer.from_itself || hearsay == answers_.rend()) {
            return false;
        }
        answers_.erase(std::prev(hearsay.base()));
    }
    answers_.push_back(answer);
    return true;
}

namespace discover {

std::optional<ProbeReply> probe_host(Ipv4 host, const core::AdvertKey& key, const std::stop_token& stop) {
    const auto replies = probe({&host, 1}, false, key, stop);
    return replies.empty() ? std::nullopt : std::optional(replies.front());
}

std::vector<ProbeReply> probe_everyone(std::vector<Ipv4> broadcasts, const core::AdvertKey& key,
                                       const std::stop_token& stop) {
    broadcasts.push_back(kEveryone);
    return probe(broadcasts, true, key, stop);
}

void mdns_paired(const core::AdvertKey& key, const std::stop_token& stop,
                 const std::function<void(const MdnsAnswer&)>& take) {
    MdnsAnswers answers;
    ask_mdns(stop, [&](const net::Datagram& datagram) {
        for (const auto& instance : core::lan::find_in_mdns_answer(datagram.bytes, key)) {
            if (answers.add(instance, datagram.sender.address)) {
                // `add` appends what it accepts, so the new answer is at the back. A merged one is
                // not handed on again.
                take(answers.list().back());
            }
        }
        return Listening::GoOn;
    });
}

std::vector<MdnsAnswer> mdns_any(std::span<const std::string> cidrs, const std::stop_token& stop) {
    MdnsAnswers answers;
    ask_mdns(stop, [&](const net::Datagram& datagram) {
        for (const auto& instance : core::lan::parse_mdns_answer(datagram.bytes)) {
            const auto holds_it = [&](const std::string& cidr) {
                return core::lan::ip_in_cidr(instance.address, cidr);
            };
            if (cidrs.empty() || std::ranges::any_of(cidrs, holds_it)) {
                answers.add(instance, datagram.sender.address);
            }
        }
        return Listening::GoOn;
    });
    return answers.list();
}

}  // namespace discover
}  // namespace quilm::lan
