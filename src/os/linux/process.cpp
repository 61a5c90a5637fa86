#include "os/process.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <csignal>

#include "os/child.h"
#include "os/linux/posix.h"
#include "os/linux/spawn.h"

namespace quilm::os {
namespace {

// As in a shell, death by a signal reads as this and the signal's number.
constexpr int kSignalledBase = 128;

// Below this, giving back would cost more in the next burst than it saves.
constexpr std::size_t kFreeWorthGivingBack = std::size_t{4} << 20;

class LinuxChild final : public Child {
public:
    LinuxChild(pid_t process, Descriptor output) : process_(process), output_(std::move(output)) {}

    ~LinuxChild() override {
        if (!exit_code_) {
            ::kill(process_, SIGKILL);
            reap(process_);
        }
    }

    std::size_t read(MutableByteView buffer) override {
        const ssize_t count = ::read(output_.get(), buffer.data(), buffer.size());
        return static_cast<std::size_t>(std::max<ssize_t>(count, 0));
    }

    std::optional<int> exit_code() override {
        int status = 0;
        const pid_t ended = exit_code_ ? 0 : ::waitpid(process_, &status, WNOHANG);
        if (ended < 0) {
            exit_code_ = -1;
        } else if (ended > 0) {
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalledBase + WTERMSIG(status);
        }
        return exit_code_;
    }

private:
    pid_t process_;
    Descriptor output_;
    std::optional<int> exit_code_;
};

}  // namespace

Result<std::unique_ptr<Child>> Child::start(const fs::path& program,
                                            const std::vector<std::string>& arguments) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) < 0) {
        return fail(system_error().text);
    }
    Descriptor ours(ends[0]);
    const Descriptor theirs(ends[1]);
    ::fcntl(ours.get(), F_SETFL, O_NONBLOCK);
    return spawn(program, arguments, {.output = theirs.get()})
        .map([&](pid_t process) -> std::unique_ptr<Child> {
            return std::make_unique<LinuxChild>(process, std::move(ours));
        });
}

std::optional<fs::path> system_program(std::string_view name) {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (fs::path program = fs::path(folder) / name; ::access(program.c_str(), X_OK) == 0) {
            return program;
        }
    }
    return std::nullopt;
}

void give_back_free_memory() {
    // The allocator keeps freed blocks in each thread's arena, and gives back only a free top of the heap.
    if (::mallinfo2().fordblks >= kFreeWorthGivingBack) {
        ::malloc_trim(0);
    }
}

}  // namespace quilm::os
