#include "os/process.h"

#include "os/child.h"
#include "os/thread.h"

namespace quilm::os {

using namespace std::chrono_literals;

// Windows cannot wait on an anonymous pipe, and these programs are few and brief: so we poll.
constexpr auto kPollInterval = 10ms;

Result<std::string> run_program(const fs::path& program, const std::vector<std::string>& arguments,
                                const RunLimits& limits) {
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    const auto child = Child::start(program, arguments);
    if (!child) {
        return fail(child.error());
    }
    std::string output;
    Bytes buffer(64 * kKiB);
    while (std::chrono::steady_clock::now() < deadline) {
        // Asked before the read: what a process wrote before it ended is in the pipe by then.
        const auto exit_code = (*child)->exit_code();
        const std::size_t count = (*child)->read(buffer);
        output += text_of(ByteView(buffer).first(count));
        if (output.size() > limits.output_bytes) {
            return fail("too much output");
        }
        if (exit_code && count == 0) {
            return *exit_code == 0 ? Result<std::string>(std::move(output))
                                   : fail("exit code " + std::to_string(*exit_code));
        }
        if (!sleep_for(count == 0 ? kPollInterval : 0ms, limits.stop)) {
            return fail("cancelled");
        }
    }
    return fail("timed out");
}

}  // namespace quilm::os
