/*
 * Lets tests act as a computer and a phone on separate networks within one machine. `main` starts
 * the program anew through a wrapper unless the phone's network is already named in the
 * environment, and `SetUp` checks that same variable. Each test then begins from a reset network.
 */
#include "support/linux/two_networks.h"

#include <fcntl.h>
#include <sched.h>

#include <cstdlib>
#include <stdexcept>

#include <gmock/gmock.h>

#include "os/linux/posix.h"
#include "os/process.h"
#include "support/linux/private_keyring.h"
#include "support/wait.h"

namespace quilm::test {
namespace {

const char* phone_network() {
    return std::getenv("QUILM_PHONE_NETWORK");
}

// A process that has threads cannot enter a user namespace, so the program starts over inside one.
// Returns only where that cannot be done.
void restart_as_computer(std::vector<char*> arguments) {
    // Tried first with a harmless command, because a successful `execv` does not return and would
    // leave no way back if the wrapper then failed.
    if (os::run_program(QUILM_TWO_NETWORKS, {"true"}, {.time = kPatience})) {
        arguments.insert(arguments.begin(), const_cast<char*>(QUILM_TWO_NETWORKS));
        arguments.push_back(nullptr);
        ::execv(QUILM_TWO_NETWORKS, arguments.data());
    }
}

}  // namespace

void TwoNetworks::SetUp() {
    if (phone_network() == nullptr) {
        ASSERT_EQ(std::getenv("CI"), nullptr) << "network namespaces cannot be made here";
        GTEST_SKIP() << "network namespaces cannot be made here";
    }
    plug_in();
}

Command TwoNetworks::as_phone(const Command& command) {
    Command whole{QUILM_TWO_NETWORKS, "--phone"};
    whole.insert(whole.end(), command.begin(), command.end());
    return whole;
}

void TwoNetworks::make_phone_the_gateway() {
    run({"ip", "route", "replace", "default", "via", kPhoneAddress.to_string()});
}

void TwoNetworks::unplug() {
    run({"ip", "link", "set", "lan0", "down"});
}

void TwoNetworks::plug_in() {
    run({QUILM_TWO_NETWORKS, "--reset"});
}

// Moves only the calling thread, which is why `on_phone` calls it on a thread of its own; the
// test's thread stays in the computer's network.
void TwoNetworks::enter_phone_network() {
    const os::Descriptor network(::open(phone_network(), O_RDONLY | O_CLOEXEC));
    if (!network || ::setns(network.get(), CLONE_NEWNET) < 0) {
        throw std::runtime_error("the phone's network: " + os::system_error().text);
    }
}

}  // namespace quilm::test

int main(int argc, char** argv) {
    // Copied first, because `InitGoogleMock` removes the flags it recognises from `argv`, and the
    // restarted program needs them, such as a test filter.
    const std::vector<char*> arguments(argv, argv + argc);
    testing::InitGoogleMock(&argc, argv);
    if (quilm::test::phone_network() == nullptr && !GTEST_FLAG_GET(list_tests)) {
        quilm::test::restart_as_computer(arguments);
    }
    const quilm::test::NoKeyring no_keyring;
    return RUN_ALL_TESTS();
}
