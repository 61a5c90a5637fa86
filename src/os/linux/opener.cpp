#include "os/linux/opener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include <glib.h>

#include "os/linux/posix.h"
#include "os/opener.h"
#include "os/process.h"

namespace quilm::os {
namespace {

constexpr int kNotRun = 127;

struct Command {
    fs::path program;
    std::vector<std::string> arguments;
};

// Runs the commands one after another until one succeeds; the last takes over this process.
[[noreturn]] void run_in_turn(const std::vector<std::vector<char*>>& commands) {
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
        const pid_t child = ::_Fork();
        if (child == 0) {
            ::execv(commands[i][0], commands[i].data());
            ::_exit(kNotRun);
        }
        int status = 0;
        if (child > 0 && uninterrupted([&] { return ::waitpid(child, &status, 0); }) == child &&
            WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ::_exit(0);
        }
    }
    ::execv(commands.back()[0], commands.back().data());
    ::_exit(kNotRun);
}

// The commands run in a grandchild whose parent ends at once, so nobody waits for them and no zombie is
// left. Other threads may hold locks, so the children make only async-signal-safe calls.
Result<void> start_detached(const std::vector<Command>& commands) {
    std::vector<std::vector<char*>> argvs;
    for (const Command& command : commands) {
        std::vector<char*>& argv = argvs.emplace_back(1, const_cast<char*>(command.program.c_str()));
        for (const std::string& argument : command.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
    }
    const Descriptor null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!null) {
        return fail(system_error().text);
    }
    const pid_t child = ::_Fork();
    if (child == 0) {
        const pid_t grandchild = ::_Fork();
        if (grandchild != 0) {
            ::_exit(grandchild < 0 ? kNotRun : 0);
        }
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            ::dup2(null.get(), stream);
        }
        // A browser that inherited our sockets would keep their ports taken long after we have gone.
        ::close_range(STDERR_FILENO + 1, ~0U, 0);
        // Nor should it start with the signals that the web engine ignores or blocks.
        for (int signal = 1; signal < NSIG; ++signal) {
            ::signal(signal, SIG_DFL);
        }
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        run_in_turn(argvs);
    }
    if (child < 0) {
        return fail(system_error().text);
    }
    int status = 0;
    uninterrupted([&] { return ::waitpid(child, &status, 0); });
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return fail("the opener could not be started");
    }
    return {};
}

Result<Command> tool(const FindProgram& find, std::string_view name, std::vector<std::string> arguments) {
    if (auto program = find(name)) {
        return Command{std::move(*program), std::move(arguments)};
    }
    return fail(std::string(name) + " is not installed");
}

// An absolute path cannot be mistaken for an option or an address.
Result<fs::path> absolute_path(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? fail(error.message()) : Result<fs::path>(std::move(absolute));
}

// Commas are escaped with the rest, which matters: dbus-send would split the address at them.
std::string file_uri(const fs::path& path) {
    char* escaped = g_uri_escape_string(path.c_str(), "/", FALSE);
    std::string uri = std::string("file://") + escaped;
    g_free(escaped);
    return uri;
}

Result<void> open_with_xdg_open(const FindProgram& find, std::string target) {
    return tool(find, "xdg-open", {std::move(target)}).and_then([](Command open) {
        return start_detached({std::move(open)});
    });
}

}  // namespace

Result<void> open_path_with(const FindProgram& find, const fs::path& path) {
    return absolute_path(path).and_then(
        [&](const fs::path& target) { return open_with_xdg_open(find, target); });
}

// The file manager selects the file; without one, the folder is opened.
Result<void> show_in_folder_with(const FindProgram& find, const fs::path& file) {
    return absolute_path(file).and_then([&](const fs::path& target) {
        return tool(find, "xdg-open", {target.parent_path()}).and_then([&](Command open_folder) {
            std::vector<Command> commands;
            if (auto select = tool(find, "dbus-send",
                                   {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                                    "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                                    "array:string:" + file_uri(target), "string:"})) {
                commands.push_back(std::move(*select));
            }
            commands.push_back(std::move(open_folder));
            return start_detached(commands);
        });
    });
}

Result<void> open_web_page_with(const FindProgram& find, std::string_view address) {
    if (!address.starts_with("https://")) {
        return fail("not a web address");
    }
    return open_with_xdg_open(find, std::string(address));
}

Result<void> open_path(const fs::path& path) {
    return open_path_with(system_program, path);
}

Result<void> show_in_folder(const fs::path& file) {
    return show_in_folder_with(system_program, file);
}

Result<void> open_web_page(std::string_view address) {
    return open_web_page_with(system_program, address);
}

}  // namespace quilm::os
