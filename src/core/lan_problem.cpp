/*
 * Turns what a failed search saw into one reason for the failure. Both diagnose functions first
 * ask problem_on_the_way, whose verdicts need no knowledge of the phone's networks, and only then
 * compare networks: diagnose by the phone's bare addresses, diagnose_named by its own report. When
 * nothing points elsewhere, the answer falls back to PhoneWifiOff. The result is a variant that
 * to_json flattens into a "kind" and the fields of that kind.
 */
#include "core/lan_problem.h"

#include <algorithm>
#include <array>

#include "base/json.h"
#include "base/text.h"
#include "core/subnet.h"

namespace quilm::core {
namespace {

// What can be told without knowing where the phone is.
std::optional<LanProblem> problem_on_the_way(const NetFacts& facts, const LanObservations& seen,
                                             bool windows) {
    if (!facts.any_net()) {
        return LanProblem{LanProblem::ComputerOffline{}};
    }
    // This must precede the isolation test: an answered probe proves that datagrams pass between
    // the two devices, even if mDNS or the gateway was seen as well.
    if (seen.connect_failed && seen.probe_answered) {
        return LanProblem{LanProblem::FirewallBlocked{windows}};
    }
    if (seen.connect_failed && (seen.mdns_seen || seen.gateway_answered)) {
        return LanProblem{LanProblem::ClientIsolation{}};
    }
    return std::nullopt;
}

bool lists(const std::vector<std::string>& list, const std::optional<std::string>& value) {
    return value && std::ranges::find(list, *value) != list.end();
}

LanProblem compare_networks(const NetFacts& facts, const LanNet& phone) {
    const bool same_subnet =
        std::ranges::any_of(phone.nets, [&](const LanNetItem& net) { return lists(facts.cidrs, net.sub); });
    const bool same_gateway =
        std::ranges::any_of(phone.nets, [&](const LanNetItem& net) { return lists(facts.gateways, net.gw); });

    // Half the world's routers hand out the same subnet, so two names outweigh it, unless they differ only as
    // the two bands of one router do.
    if (phone.ssid && facts.ssid && *phone.ssid != *facts.ssid &&
        !(same_subnet && lan::normalise_ssid(*phone.ssid) == lan::normalise_ssid(*facts.ssid))) {
        // "Cafe" and "Home" on one subnet end here, while "Home" and "Home_5G" on one subnet go
        // on. On separate subnets even those two count as different networks.
        return {LanProblem::DifferentNetwork{phone.ssid, facts.ssid, phone.hs_name}};
    }
    // A shared subnet or gateway means the networks agree, and an empty list on either side leaves
    // nothing to compare. Neither supports a claim that the networks differ.
    if (same_subnet || same_gateway || phone.nets.empty() || facts.cidrs.empty()) {
        return {LanProblem::PhoneWifiOff{phone.hs_name}};
    }
    return {LanProblem::DifferentNetwork{.hs_name = phone.hs_name}};
}

}  // namespace

std::string_view LanProblem::kind_name() const {
    // The names stand in the order of the variant's alternatives, since index() selects them. A
    // new alternative needs its name at the same position.
    constexpr std::array<std::string_view, std::variant_size_v<decltype(kind)>> kNames{
        "computer_offline", "firewall_blocked", "client_isolation", "different_network", "phone_wifi_off"};
    return kNames[kind.index()];
}

Json LanProblem::to_json() const {
    Json out{{"kind", kind_name()}};
    if (const auto* firewall = std::get_if<FirewallBlocked>(&kind)) {
        out["windows"] = firewall->windows;
    } else if (const auto* different = std::get_if<DifferentNetwork>(&kind)) {
        out["phone_ssid"] = json::or_null(different->phone_ssid);
        out["pc_ssid"] = json::or_null(different->pc_ssid);
        out["hs_name"] = json::or_null(different->hs_name);
    } else if (const auto* off = std::get_if<PhoneWifiOff>(&kind)) {
        out["hs_name"] = json::or_null(off->hs_name);
    }
    return out;
}

namespace lan {

LanProblem diagnose(const NetFacts& facts, std::span<const std::string> phone_addresses,
                    const LanObservations& seen, bool windows) {
    if (const auto problem = problem_on_the_way(facts, seen, windows)) {
        return *problem;
    }
    bool any_read = false;
    // With only gateways known there is no subnet to test against, so the phone counts as here and
    // DifferentNetwork is ruled out.
    bool any_here = facts.cidrs.empty();
    for (const std::string& written : phone_addresses) {
        if (const auto address = Ipv4::parse(text::trim(written))) {
            any_read = true;
            any_here |= std::ranges::any_of(
                facts.cidrs, [&](const std::string& net) { return ip_in_cidr(*address, net); });
        }
    }
    // At least one address must have parsed. A list that is empty or unreadable says nothing about
    // the phone's network.
    if (any_read && !any_here) {
        return {LanProblem::DifferentNetwork{}};
    }
    return {LanProblem::PhoneWifiOff{}};
}

LanProblem diagnose_named(const NetFacts& facts, const std::optional<LanNet>& report,
                          const LanObservations& seen, bool windows) {
    if (const auto problem = problem_on_the_way(facts, seen, windows)) {
        return *problem;
    }
    if (!report) {
        return {LanProblem::PhoneWifiOff{}};
    }
    if (!report->wifi && !report->hs) {
        return {LanProblem::PhoneWifiOff{report->hs_name}};
    }
    return compare_networks(facts, *report);
}

std::string normalise_ssid(std::string_view ssid) {
    constexpr std::array<std::string_view, 5> kBandMarks{"5ghz", "2.4ghz", "2.4g", "2g", "5g"};
    constexpr std::string_view kSeparators = " -._";

    std::string name = text::lower(text::trim(ssid));
    for (const std::string_view mark : kBandMarks) {
        if (!name.ends_with(mark)) {
            continue;
        }
        const std::string_view stem(name.data(), name.size() - mark.size());
        // For "home_5ghz" the stem is "home_" and kept is 4, so "home" remains. For "home5g"
        // nothing separates the mark, kept equals the stem's size and the name stays whole. A bare
        // "5ghz" stays too, because npos + 1 wraps to 0, the size of its empty stem.
        const std::size_t kept = stem.find_last_not_of(kSeparators) + 1;
        if (kept < stem.size()) {
            name.resize(kept);
            break;
        }
    }
    return name;
}

}  // namespace lan
}  // namespace quilm::core
