/*
 * Checks when a Bluetooth search falls due for given pairing facts and a transport setting. Time
 * is an argument of each call, so the tests step through deadlines without sleeping. The result of
 * watch says whether there is a deadline at all, and take_due yields something once that deadline
 * is reached. Both calls and stop work on state that the object keeps between them, which the
 * second test follows step by step.
 */
#include "app/bluetooth_fallback.h"

#include <gtest/gtest.h>

namespace quilm::app {
namespace {

using namespace std::chrono_literals;
using engine::PairingFacts;

constexpr BluetoothFallback::Clock::time_point kStart{};
constexpr PairingFacts kPairedOverBle{.paired = true, .paired_over_ble = true};

TEST(BluetoothFallback, GivesTheLocalNetworkItsHeadStart) {
    constexpr auto kNever = std::nullopt;
    const struct {
        const char* name;
        const char* setting;
        PairingFacts facts;
        std::optional<std::chrono::milliseconds> wait;
    } cases[] = {
        {"paired over Bluetooth", "", kPairedOverBle, 3s},
        {"an address to try",
         "bles",
         {.paired = true, .paired_over_ble = true, .knows_lan_address = true},
         8s},
        {"a failed LAN link", "", {.paired = true, .paired_over_ble = true, .failed_lan_links = 1}, 0s},
        {"an invite without addresses", "", {.invite_pending = true}, 0s},
        {"Bluetooth only", "BLE", {.paired = true, .knows_lan_address = true}, 0s},
        {"an invite with addresses", "", {.invite_pending = true, .invite_has_addresses = true}, kNever},
        {"a typed code", "", {.trying_code = true, .paired = true, .paired_over_ble = true}, kNever},
        {"paired over the LAN", "", {.paired = true}, kNever},
        {"the LAN only", "Lan", kPairedOverBle, kNever},
    };
    // A wait of 3s must give nothing at 2.999s and something at exactly 3s, so the deadline itself
    // counts as due. A case without a wait is probed around one hour instead, and both probes must
    // come back empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BluetoothFallback fallback(parse_transports(c.setting));
        ASSERT_EQ(fallback.watch({}, c.facts, kStart), c.wait.has_value());
        EXPECT_FALSE(fallback.take_due(kStart + c.wait.value_or(1h) - 1ms));
        EXPECT_EQ(fallback.take_due(kStart + c.wait.value_or(1h)).has_value(), c.wait.has_value());
    }
}

TEST(BluetoothFallback, ARepeatedWatchKeepsItsDeadlineAndAStopForgetsIt) {
    BluetoothFallback fallback(Transports::Both);
    ASSERT_TRUE(fallback.watch({}, kPairedOverBle, kStart));
    // This watch comes at 2s and must not move the deadline from 3s to 5s, or the take at 3s would
    // find nothing.
    ASSERT_TRUE(fallback.watch({}, kPairedOverBle, kStart + 2s));
    EXPECT_TRUE(fallback.take_due(kStart + 3s));
    // Taking uses the deadline up: without another watch, nothing more is due.
    EXPECT_FALSE(fallback.take_due(kStart + 4s));

    ASSERT_TRUE(fallback.watch({}, kPairedOverBle, kStart + 4s));
    EXPECT_TRUE(fallback.take_due(kStart + 4s)) << "a search that has started goes on at once";

    fallback.stop();
    // The stop brought the full head start back, so this watch falls due at 8s and the take at 7s
    // comes too early.
    ASSERT_TRUE(fallback.watch({}, kPairedOverBle, kStart + 5s));
    EXPECT_FALSE(fallback.take_due(kStart + 7s));
    fallback.stop();
    // The second stop dropped a deadline that was still pending, so even an hour later nothing is
    // due.
    EXPECT_FALSE(fallback.take_due(kStart + 1h));
}

}  // namespace
}  // namespace quilm::app
