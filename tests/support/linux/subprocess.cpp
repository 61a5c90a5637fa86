/*
 * Runs programs through `env`, either to their end with `run` or as a `Subprocess` that a test
 * converses with. The child has one end of a socket pair as both input and output, and the parent
 * keeps the other. Bytes read past a line wait in `unread_` for the next call.
 */
#include "support/linux/subprocess.h"

#include <sys/socket.h>

#include <array>
#include <csignal>
#include <stdexcept>

#include <gtest/gtest.h>

#include "os/linux/posix.h"
#include "os/linux/spawn.h"
#include "os/process.h"
#include "support/wait.h"

namespace quilm::test {

constexpr const char* kFindAndRun = "/usr/bin/env";

std::string run(const Command& command) {
    const auto output = os::run_program(kFindAndRun, command, {.time = kPatience});
    EXPECT_TRUE(output) << testing::PrintToString(command) << ": " << output.error();
    // The failure is recorded but the test goes on, with an empty output.
    return output.value_or("");
}

Subprocess::Subprocess(const Command& command) {
    // A socket, unlike a pipe, has a time limit for reads and can be written to a dead process safely.
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) < 0) {
        throw std::runtime_error(os::system_error().text);
    }
    os::Descriptor ours(ends[0]);
    // Closed when the constructor ends; otherwise reads would not see the end of the stream when
    // the child exits.
    const os::Descriptor theirs(ends[1]);
    const timeval limit{.tv_sec = kPatience.count()};
    ::setsockopt(ours.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // The outer `env` finds `setpriv`, the inner one the command itself.
    Command leashed{"setpriv", "--pdeathsig=KILL", kFindAndRun};
    leashed.insert(leashed.end(), command.begin(), command.end());
    process_ = os::spawn(kFindAndRun, leashed, {.input = theirs.get(), .output = theirs.get()}).value();
    // Released last, since the destructor does not run if the constructor throws, and `ours` must
    // then close the socket.
    channel_ = ours.release();
}

Subprocess::~Subprocess() {
    ::kill(process_, SIGKILL);
    os::reap(process_);
    ::close(channel_);
}

void Subprocess::write_line(std::string_view line) {
    const std::string whole = std::string(line) + '\n';
    EXPECT_EQ(::send(channel_, whole.data(), whole.size(), MSG_NOSIGNAL), std::ssize(whole));
}

std::optional<std::string> Subprocess::read_line() {
    std::array<char, 4096> buffer{};
    while (unread_.find('\n') == std::string::npos) {
        const ssize_t count =
            os::uninterrupted([&] { return ::read(channel_, buffer.data(), buffer.size()); });
        if (count <= 0) {
            return std::nullopt;
        }
        unread_.append(buffer.data(), static_cast<std::size_t>(count));
    }
    std::string line = unread_.substr(0, unread_.find('\n'));
    // Drops the newline too: "ok\nnext" returns "ok" and leaves "next".
    unread_.erase(0, line.size() + 1);
    return line;
}

}  // namespace quilm::test
