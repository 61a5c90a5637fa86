/*
 * Gathers places where the phone may be and dials them through a Pass. For a paired phone the
 * lookups run one after another on the calling thread, while their dials run on threads of their
 * own and hand over each connection as it comes. For an invite, places are dialled in turn and the
 * first connection is the result. Both note in the pass what they saw, and when nothing was
 * reached those notes and the network facts become the diagnosis.
 */
#include "lan/discover.h"

#include <algorithm>

#include <fmt/core.h>

#include "lan/lookup.h"

namespace quilm::lan::discover {
namespace {

using namespace std::chrono_literals;
using core::LanPeer;

constexpr auto kLastPlaceDialLimit = 1100ms;
constexpr auto kSilentGatewayDialLimit = 700ms;
constexpr auto kInviteDialLimit = 1500ms;
constexpr auto kInviteGatewayDialLimit = 1000ms;

// The advice about a firewall is worded for Windows on every system.
constexpr bool kWindows = true;

// The braces evaluate left to right, so the word is read from `problem` before it is moved away.
core::lan_event::NotFound not_found(core::LanProblem problem) {
    return {fmt::format("lan: not found ({})", reason_word(problem)), std::move(problem)};
}

// Marks mDNS as seen before each dial, so that the diagnosis knows of the answer even when no dial
// succeeds.
std::optional<Found> dial_answers(Pass& pass, std::span<const MdnsAnswer> answers) {
    for (const MdnsAnswer& answer : answers) {
        pass.seen().mdns_seen = true;
        if (auto found = pass.dial({answer.peer, method::kMdns}, kAnnouncedDialLimit)) {
            return found;
        }
    }
    return std::nullopt;
}

// Every place is dialled beside the others, as soon as it is known: a stranger can name as many places as it
// likes, and none of them may keep the phone waiting.
class PairedPhonePass {
public:
    // Keeps references, so the arguments must outlive the pass; `find` builds and runs it within
    // one expression.
    PairedPhonePass(const core::lan_command::Find& phone, const WorthDialling& worth, const Reached& reached,
                    const std::stop_token& stop)
        : phone_(phone), worth_(worth), reached_(reached), pass_(stop) {}

    // The last place needs no lookup, so its dial runs while the others still look. The dials must
    // be waited for before the outcome is judged, since one may connect after the last lookup.
    std::optional<core::lan_event::NotFound> run() {
        by_last_place();
        by_gateway();
        by_mdns();
        by_broadcast();
        if (pass_.wait_for_dials()) {
            return std::nullopt;
        }
        return not_found(core::lan::diagnose_named(pass_.facts(), phone_.net, pass_.seen(), kWindows));
    }

private:
    void by_last_place() {
        if (phone_.last) {
            dial({*phone_.last, method::kLast}, kLastPlaceDialLimit);
        }
    }

    // The gateway is the phone when this computer is on its hotspot.
    void by_gateway() {
        for (const std::string& gateway : pass_.facts().gateways) {
            at_gateway(gateway);
        }
    }

    // A gateway that answers the probe gives the port to dial. A silent one is dialled on a guess,
    // unless the search is wary.
    void at_gateway(const std::string& gateway) {
        const auto address = Ipv4::parse(gateway);
        if (const auto reply = address ? probe_host(*address, phone_.key, pass_.stop()) : std::nullopt) {
            pass_.seen().gateway_answered = true;
            dial_reply(*reply, method::kGateway);
            return;
        }
        if (phone_.wary) {
            return;
        }
        // A remembered port of 0 counts as unknown: with `net` absent or its port 0, the guess is
        // kPhonePort.
        const std::uint16_t port = phone_.net && phone_.net->port != 0 ? phone_.net->port : kPhonePort;
        dial({.peer = {gateway, port}, .method = method::kGateway, .hotspot = true, .guessed = true},
             kSilentGatewayDialLimit);
    }

    // An advert can be copied, so an answer that carries one may come from anybody.
    void by_mdns() {
        if (phone_.wary) {
            return;
        }
        mdns_paired(phone_.key, pass_.stop(), [this](const MdnsAnswer& answer) {
            pass_.seen().mdns_seen = true;
            dial({answer.peer, method::kMdns}, kAnnouncedDialLimit);
        });
    }

    void by_broadcast() {
        for (const ProbeReply& reply : probe_everyone(pass_.facts().broadcasts, phone_.key, pass_.stop())) {
            dial_reply(reply, method::kBroadcast);
        }
    }

    void dial_reply(const ProbeReply& reply, std::string_view method) {
        pass_.seen().probe_answered = true;
        dial({reply.peer, method, reply.hotspot}, kAnnouncedDialLimit);
    }

    void dial(const Place& place, std::chrono::milliseconds limit) {
        if (worth_(place)) {
            pass_.dial_beside(place, limit, reached_);
        }
    }

    const core::lan_command::Find& phone_;
    const WorthDialling& worth_;
    const Reached& reached_;
    Pass pass_;
};

}  // namespace

std::optional<core::lan_event::NotFound> find(const core::lan_command::Find& phone,
                                              const WorthDialling& worth, const Reached& reached,
                                              const std::stop_token& stop) {
    return PairedPhonePass(phone, worth, reached, stop).run();
}

// Waits for each dial in turn, so three hosts that never answer take up to 4.5 seconds before the
// first gateway is tried.
LanFindResult find_for_pairing(const core::lan_command::PairAt& invite, const std::stop_token& stop) {
    Pass pass(stop);
    const std::uint16_t port = invite.port != 0 ? invite.port : kPhonePort;
    for (const std::string& host : invite.hosts) {
        if (auto found = pass.dial({{host, port}, method::kQr}, kInviteDialLimit)) {
            return std::move(*found);
        }
    }
    for (const std::string& gateway : pass.facts().gateways) {
        // Already dialled above, on the same port and with the longer limit.
        if (std::ranges::count(invite.hosts, gateway) > 0) {
            continue;
        }
        const Place hotspot{.peer = {gateway, port}, .method = method::kGateway, .hotspot = true};
        if (auto found = pass.dial(hotspot, kInviteGatewayDialLimit)) {
            return std::move(*found);
        }
    }
    auto answers = mdns_any(pass.facts().cidrs, stop);
    // Not std::ranges::stable_partition, whose result Clang 14 cannot take from GCC 12's library.
    std::stable_partition(answers.begin(), answers.end(),
                          [](const MdnsAnswer& answer) { return answer.from_itself; });
    // With 20 answers of which 5 came from the address they name, those 5 stay and the first 11 of
    // the rest.
    answers.resize(std::min(answers.size(), kMaxUnprovedAnswers));
    if (auto found = dial_answers(pass, answers)) {
        return std::move(*found);
    }
    return not_found(core::lan::diagnose(pass.facts(), invite.hosts, pass.seen(), kWindows));
}

}  // namespace quilm::lan::discover
