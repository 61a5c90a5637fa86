/*
 * Starts child processes through posix_spawn, with their standard streams redirected and higher
 * descriptors closed, and waits for them to end.
 */
#include "os/linux/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "os/linux/posix.h"

namespace quilm::os {
namespace {

void redirect(posix_spawn_file_actions_t& actions, int stream, int source) {
    if (source < 0) {
        ::posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_RDWR, 0);
    } else {
        ::posix_spawn_file_actions_adddup2(&actions, source, stream);
    }
}

}  // namespace

Result<pid_t> spawn(const fs::path& program, const std::vector<std::string>& arguments,
                    ChildStreams streams) {
    // The casts satisfy the char* signature; posix_spawn does not modify the strings. The pointers
    // borrow from program and arguments, which outlive the call, and the list must end with a
    // null.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    redirect(actions, STDIN_FILENO, streams.input);
    redirect(actions, STDOUT_FILENO, streams.output);
    // A browser that inherited our sockets would keep their ports taken long after we have gone.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    pid_t process = 0;
    // posix_spawn returns its error number instead of setting errno, so the number is passed on
    // explicitly.
    const int error = ::posix_spawn(&process, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return fail(system_error(error).text);
    }
    return process;
}

void reap(pid_t process) {
    // Without the retry, a signal could end the wait early and leave a zombie.
    uninterrupted([&] { return ::waitpid(process, nullptr, 0); });
}

}  // namespace quilm::os
