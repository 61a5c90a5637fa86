#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm::test {

using Command = std::vector<std::string>;  // a program, found by the search path, and its arguments

// Runs a command to its end and gives its output. Its failure fails the test.
std::string run(const Command& command);

// A process that a test talks to in lines. It is killed at the end of the scope, or of the thread that
// started it, so that not even a crash leaves it behind.
class Subprocess {
public:
    explicit Subprocess(const Command& command);
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;
    ~Subprocess();

    pid_t id() const { return process_; }

    void write_line(std::string_view line);
    // None when the process has closed its output, or has said nothing for `kPatience`.
    std::optional<std::string> read_line();

private:
    pid_t process_ = 0;
    int channel_ = -1;
    std::string unread_;
};

}  // namespace quilm::test
