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

core::lan_event::NotFound not_found(core::LanProblem problem) {
    return {fmt::format("lan: not found ({})", reason_word(problem)), std::move(problem)};
}

std::optional<Found> dial_answers(Pass& pass, std::span<const MdnsAnswer> answers) {
    for (const MdnsAnswer& answer : answers) {
        pass.seen().mdns_seen = true;
        if (auto found = pass.dial({answer.peer, method::kMdns}, kAnnouncedDialLimit)) {
            return found;
        }
    }
    return std::nullopt;
}

class PairedPhonePass {
public:
    PairedPhonePass(const core::lan_command::Find& phone, std::span<const LanPeer> avoid,
                    const std::stop_token& stop)
        : phone_(phone), avoid_(avoid), pass_(stop) {}

    LanFindResult run() {
        for (const auto way : {&PairedPhonePass::by_last_place, &PairedPhonePass::by_gateway,
                               &PairedPhonePass::by_mdns, &PairedPhonePass::by_broadcast}) {
            if (auto found = (this->*way)()) {
                return std::move(*found);
            }
        }
        return not_found(core::lan::diagnose_named(pass_.facts(), phone_.net, pass_.seen(), kWindows));
    }

private:
    std::optional<Found> by_last_place() {
        return phone_.last ? guess({*phone_.last, method::kLast}, kLastPlaceDialLimit) : std::nullopt;
    }

    // The gateway is the phone when this computer is on its hotspot.
    std::optional<Found> by_gateway() {
        for (const std::string& gateway : pass_.facts().gateways) {
            if (auto found = at_gateway(gateway)) {
                return found;
            }
        }
        return std::nullopt;
    }

    std::optional<Found> at_gateway(const std::string& gateway) {
        const auto address = Ipv4::parse(gateway);
        if (const auto reply = address ? probe_host(*address, phone_.key, pass_.stop()) : std::nullopt) {
            pass_.seen().gateway_answered = true;
            return dial_reply(*reply, method::kGateway);
        }
        if (phone_.wary) {
            return std::nullopt;
        }
        const std::uint16_t port = phone_.net && phone_.net->port != 0 ? phone_.net->port : kPhonePort;
        return guess({.peer = {gateway, port}, .method = method::kGateway, .hotspot = true},
                     kSilentGatewayDialLimit);
    }

    // An advert can be copied, so an answer that carries one may come from anybody.
    std::optional<Found> by_mdns() {
        if (phone_.wary) {
            return std::nullopt;
        }
        return dial_answers(pass_, mdns_paired(phone_.key, avoid_, pass_.stop()));
    }

    std::optional<Found> by_broadcast() {
        for (const ProbeReply& reply : probe_everyone(pass_.facts().broadcasts, phone_.key, pass_.stop())) {
            if (auto found = dial_reply(reply, method::kBroadcast)) {
                return found;
            }
        }
        return std::nullopt;
    }

    std::optional<Found> dial_reply(const ProbeReply& reply, std::string_view method) {
        pass_.seen().probe_answered = true;
        return pass_.dial({reply.peer, method, reply.hotspot}, kAnnouncedDialLimit);
    }

    std::optional<Found> guess(const Place& place, std::chrono::milliseconds limit) {
        return std::ranges::count(avoid_, place.peer) == 0 ? pass_.dial(place, limit) : std::nullopt;
    }

    const core::lan_command::Find& phone_;
    std::span<const LanPeer> avoid_;
    Pass pass_;
};

}  // namespace

LanFindResult find(const core::lan_command::Find& phone, std::span<const LanPeer> avoid,
                   const std::stop_token& stop) {
    return PairedPhonePass(phone, avoid, stop).run();
}

LanFindResult find_for_pairing(const core::lan_command::PairAt& invite, const std::stop_token& stop) {
    Pass pass(stop);
    const std::uint16_t port = invite.port != 0 ? invite.port : kPhonePort;
    for (const std::string& host : invite.hosts) {
        if (auto found = pass.dial({{host, port}, method::kQr}, kInviteDialLimit)) {
            return std::move(*found);
        }
    }
    for (const std::string& gateway : pass.facts().gateways) {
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
    answers.resize(std::min(answers.size(), kMaxUnprovedAnswers));
    if (auto found = dial_answers(pass, answers)) {
        return std::move(*found);
    }
    return not_found(core::lan::diagnose(pass.facts(), invite.hosts, pass.seen(), kWindows));
}

}  // namespace quilm::lan::discover
