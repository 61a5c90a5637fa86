/*
 * A phone's report of its networks is parsed into a LanNet, and lan::diagnose or
 * lan::diagnose_named turns it, or a bare list of addresses, into a reason why the two devices
 * cannot meet. Both compare the phone's side with NetFacts about the computer and with what the
 * search observed. Most expectations are JSON or kind names. The tables pin down which piece of
 * evidence wins when several apply, so the order of the checks matters as much as the checks
 * themselves.
 */
#include "core/lan_problem.h"

#include <gtest/gtest.h>

#include "base/json.h"

namespace quilm::core {
namespace {

const NetFacts kHome{.cidrs = {"192.168.1.0/24"}, .gateways = {"192.168.1.1"}, .ssid = "Home"};

TEST(LanNet, KeepsWhatIsUsableOfAReport) {
    // A bad entry is dropped without losing the rest of the report: the public address, the number
    // 7, the empty sub and the bare 3 all go. Flags come back as 0 or 1, and the string "1" counts
    // as 0. A blank name becomes null. Addresses keep their spaces while sub is trimmed, and a sub
    // such as "x" is kept without being checked as a network.
    const LanNet net =
        LanNet::parse(R"({"port": 47821, "wifi": true, "hs": "1", "ssid": " Home ", "hs_name": "  ",
        "ips": [" 192.168.1.20 ", "8.8.8.8", 7],
        "nets": [{"sub": ""}, 3, {"sub": " 10.0.0.0/8", "gw": "10.0.0.1", "hs": 1}, {"sub": "x"}]})"_json);
    EXPECT_EQ(net.to_json(), R"({"port": 47821, "wifi": 1, "hs": 0, "ssid": "Home", "hs_name": null,
        "ips": [" 192.168.1.20 "],
        "nets": [{"sub": "10.0.0.0/8", "gw": "10.0.0.1", "hs": 1}, {"sub": "x", "gw": null, "hs": 0}]})"_json);
    EXPECT_EQ(LanNet::parse(net.to_json()), net);
    // A port has to be an integer within range. Even 12.0 is refused, because JSON holds it as a
    // floating-point number.
    for (const Json& port : {Json(70000), Json(-1), Json("47821"), Json(12.0)}) {
        EXPECT_EQ(LanNet::parse({{"port", port}}), LanNet{}) << port;
    }
}

TEST(LanProblem, TwoBandsOfARouterHaveOneName) {
    // One band suffix is removed at most, so "a_2g.5g" keeps its "_2g". It needs a separator
    // before it, which is why "Home5G" and "5G" are merely put in lower case, while "_5g" leaves
    // nothing.
    const std::pair<const char*, const char*> names[] = {{" Home-5G ", "home"}, {"CAFÉ - 2.4GHz", "café"},
                                                         {"a_2g.5g", "a_2g"},   {"Home5G", "home5g"},
                                                         {"5G", "5g"},          {"_5g", ""}};
    for (const auto& [written, normal] : names) {
        EXPECT_EQ(lan::normalise_ssid(written), normal);
    }
}

TEST(LanProblem, WhatTheSearchSawComesBeforeWhereThePhoneIs) {
    const std::vector<std::string> elsewhere{"junk", " 10.0.0.5 "};
    const LanObservations everything{true, true, true, true};
    // With no facts about the computer's own network the answer is computer_offline, even when
    // every observation is set.
    EXPECT_EQ(lan::diagnose({}, elsewhere, everything, true).to_json(),
              R"({"kind": "computer_offline"})"_json);
    // Once the facts are there, the same four observations give firewall_blocked, ahead of the
    // client_isolation that mDNS or a gateway answer gives along with a failed connection.
    EXPECT_EQ(lan::diagnose_named(kHome, {}, everything, true).to_json(),
              R"({"kind": "firewall_blocked", "windows": true})"_json);

    const struct {
        NetFacts facts;
        std::vector<std::string> addresses;
        LanObservations seen;
        const char* kind;
    } cases[] = {
        {kHome, elsewhere, {.mdns_seen = true, .connect_failed = true}, "client_isolation"},
        {kHome, elsewhere, {.gateway_answered = true, .connect_failed = true}, "client_isolation"},
        {kHome, elsewhere, {.connect_failed = true}, "different_network"},
        {kHome, elsewhere, {.probe_answered = true, .mdns_seen = true}, "different_network"},
        {kHome, {"192.168.1.9", "10.0.0.5"}, {}, "phone_wifi_off"},
        {kHome, {"junk"}, {}, "phone_wifi_off"},
        {{.gateways = {"192.168.1.1"}}, elsewhere, {}, "phone_wifi_off"},
    };
    for (const auto& [facts, addresses, seen, kind] : cases) {
        EXPECT_EQ(lan::diagnose(facts, addresses, seen, true).kind_name(), kind);
    }
}

TEST(LanProblem, ComparesThePhonesNetworksWithOurs) {
    const LanNetItem same_subnet{.sub = "192.168.1.0/24"};
    const LanNetItem same_gateway{.sub = "192.168.0.0/16", .gw = "192.168.1.1"};
    const LanNetItem other{.sub = "10.0.0.0/24", .gw = "10.0.0.1"};
    const Json off = R"({"kind": "phone_wifi_off", "hs_name": "Spot"})"_json;
    const auto different = [](Json phone, Json computer) {
        return Json{
            {"kind", "different_network"}, {"phone_ssid", phone}, {"pc_ssid", computer}, {"hs_name", "Spot"}};
    };
    // A hotspot counts as another network even without Wi-Fi; otherwise a phone without Wi-Fi or
    // without nets is off. "home 5ghz" normalises to the same name as "Home", so a shared subnet
    // gives off, yet a shared gateway in a different subnet does not. Names appear in the answer
    // when they differ as written, and are null when they are equal or unknown.
    const std::pair<LanNet, Json> cases[] = {
        {{.nets = {other}, .ssid = "Work"}, off},
        {{.nets = {other}, .hs = true}, different(nullptr, nullptr)},
        {{.wifi = true}, off},
        {{.nets = {other, same_gateway}, .wifi = true}, off},
        {{.nets = {same_subnet}, .ssid = "home 5ghz", .wifi = true}, off},
        {{.nets = {same_gateway}, .ssid = "home 5ghz", .wifi = true}, different("home 5ghz", "Home")},
        {{.nets = {same_subnet}, .ssid = "Work", .wifi = true}, different("Work", "Home")},
        {{.nets = {other}, .ssid = "Home", .wifi = true}, different(nullptr, nullptr)},
    };
    for (auto [report, expected] : cases) {
        report.hs_name = "Spot";
        EXPECT_EQ(lan::diagnose_named(kHome, report, {}, true).to_json(), expected) << report.to_json();
    }
}

}  // namespace
}  // namespace quilm::core
