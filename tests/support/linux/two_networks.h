#pragma once

#include <future>

#include <gtest/gtest.h>

#include "base/ipv4.h"
#include "support/linux/subprocess.h"

namespace quilm::test {

// For tests that search for a phone. The test runs in the computer's network, whose only neighbour is the
// phone's; there is no gateway until a test makes one. A program that links this has no session bus.
class TwoNetworks : public testing::Test {
public:
    static constexpr Ipv4 kComputerAddress = Ipv4::from_octets(192, 168, 77, 2);
    static constexpr Ipv4 kPhoneAddress = Ipv4::from_octets(192, 168, 77, 3);

    // The same command, to be run in the phone's network.
    static Command as_phone(const Command& command);

    // Sockets that `action` opens, and threads that it starts, belong to the phone's network for good.
    template <class Action>
    static auto on_phone(Action action) {
        const auto visit = [&] {
            enter_phone_network();
            return action();
        };
        return std::async(std::launch::async, visit).get();
    }

    // As when the computer is on the phone's hotspot.
    static void make_phone_the_gateway();
    // Leaves the computer without any network, until `plug_in`.
    static void unplug();
    // Restores the addresses and routes that a test starts with.
    static void plug_in();

protected:
    // Skips the test where the system allows no namespaces, or with CI set fails it. A fixture that
    // overrides this calls it first, and goes on only if `ready()`.
    void SetUp() override;
    static bool ready() { return !IsSkipped() && !HasFatalFailure(); }

private:
    static void enter_phone_network();
};

}  // namespace quilm::test
