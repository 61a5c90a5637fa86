/*
 * Starts a small child program that lies beside the tests and obeys its first argument, then
 * compares its output or the failure text. This covers arguments, output limits, exit codes,
 * timeouts and cancelling. The last tests deal with interruptible sleep and the device's name.
 */
#include "os/process.h"

#include <gtest/gtest.h>

#include "os/environment.h"
#include "os/thread.h"
#include "support/scoped_env.h"
#include "support/wait.h"

namespace quilm::os {
namespace {

using namespace std::chrono_literals;

Result<std::string> run_child(const std::vector<std::string>& arguments,
                              const RunLimits& limits = {.time = test::kPatience}) {
    return run_program(program_folder().value() / QUILM_TEST_CHILD, arguments, limits);
}

TEST(Process, HandsEveryArgumentOverUnchanged) {
    // The child puts brackets around each argument, so an empty one shows as []. Quotes and the
    // backslashes before them are what Windows' command line rules treat specially, and $(id) and
    // %PATH% would change if a shell took part.
    EXPECT_EQ(
        run_child({"echo", "", "a b", R"(say "hi")", R"(C:\a b\)", R"(\\"x)", "$(id) & %PATH%", "Zoë 電話"}),
        R"([][a b][say "hi"][C:\a b\][\\"x][$(id) & %PATH%][Zoë 電話])");
}

TEST(Process, CollectsMoreOutputThanAPipeHoldsUpToTheLimit) {
    // The limit itself is still allowed: 200,000 bytes pass and one more fails. A pipe usually
    // holds far less, so the output has to be read while the child runs, or the child would block.
    const RunLimits limits{.time = test::kPatience, .output_bytes = 200'000};
    EXPECT_EQ(run_child({"print", "200000"}, limits), std::string(200'000, 'x'));
    EXPECT_EQ(run_child({"print", "200001"}, limits), fail("too much output"));
}

TEST(Process, FailsWhenTheProgramFailsOrIsMissing) {
    EXPECT_EQ(run_child({"3"}), fail("exit code 3"));
    EXPECT_FALSE(run_program(program_folder().value() / "no-such-program", {}, {.time = test::kPatience}));
}

TEST(Process, EndsAProgramThatOutstaysItsTimeOrIsCancelled) {
    EXPECT_EQ(run_child({"hang"}, {.time = 50ms}), fail("timed out"));

    std::stop_source stop;
    // The request may come before the child starts or while it runs; the result has to be the
    // same.
    const std::jthread canceller([&] { stop.request_stop(); });
    EXPECT_EQ(run_child({"hang"}, {.time = 1h, .stop = stop.get_token()}), fail("cancelled"));
}

TEST(Process, GetsToSaveWhenAskedToEnd) {
    EXPECT_EQ(run_child({"interrupt"}), "saved");
}

TEST(Process, FindsSystemProgramsWithoutTheSearchPath) {
    // The search path now leads to the folder of the test programs, yet "test_child" must not be
    // found there.
    const test::ScopedEnv path("PATH", path_to_utf8(program_folder().value()));
    EXPECT_TRUE(system_program("hostname").value().is_absolute());
    EXPECT_FALSE(system_program("test_child"));
}

TEST(Thread, SleepEndsWhenItsOwnerGoes) {
    EXPECT_TRUE(sleep_for(1ms, {}));
    bool slept_through = true;
    // The thread returned here is a temporary. It is told to stop and joined at the end of this
    // statement, so the variable is final when it is read below.
    ASSERT_TRUE(
        start_thread("sleeper", [&](const std::stop_token& stop) { slept_through = sleep_for(1h, stop); }));
    EXPECT_FALSE(slept_through);
}

TEST(Environment, NamesTheDeviceByTheFirstVariableThatIsSet) {
    const test::ScopedEnv no_computer("COMPUTERNAME", std::nullopt);
    const test::ScopedEnv no_host("HOSTNAME", std::nullopt);
    EXPECT_EQ(device_name(), "Computer");
    // The variables add up from here on: HOSTNAME replaces the default name, then COMPUTERNAME
    // wins over HOSTNAME.
    const test::ScopedEnv host("HOSTNAME", "attic");
    EXPECT_EQ(device_name(), "attic");
    const test::ScopedEnv computer("COMPUTERNAME", "DESK");
    EXPECT_EQ(device_name(), "DESK");
}

}  // namespace
}  // namespace quilm::os
