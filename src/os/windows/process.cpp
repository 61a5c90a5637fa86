/*
 * Runs programs with their standard output caught in a pipe, and finds the system's own tools.
 * Child::start joins the quoted arguments into one command line, makes the pipe and lends its
 * write end to spawn; the read end goes into the WindowsChild it returns. The caller then polls,
 * since read and exit_code both return at once.
 */
#include "os/process.h"

#include <malloc.h>

#include <algorithm>

#include "os/child.h"
#include "os/windows/spawn.h"

namespace quilm::os {
namespace {

constexpr DWORD kPipeBytes = 64 * kKiB;
constexpr UINT kKilledExitCode = 1;

// As the C runtime reads it back: backslashes are plain, except in a run that ends at a quotation mark.
std::string quote(std::string_view argument) {
    // An empty argument needs its quotation marks, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        // The run of backslashes is already in the text: as many again double it, and one more
        // escapes the mark. One backslash before a mark thus becomes three.
        if (c == '"') {
            text.append(backslashes + 1, '\\');
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
        text += c;
    }
    return text.append(backslashes, '\\') + '"';
}

class WindowsChild final : public Child {
public:
    WindowsChild(OwnedHandle process, OwnedHandle output)
        : process_(std::move(process)), output_(std::move(output)) {}

    // The process ends with its owner. The handle is still open here, as members go after this
    // body.
    ~WindowsChild() override { TerminateProcess(process_.get(), kKilledExitCode); }

    std::size_t read(MutableByteView buffer) override {
        DWORD waiting = 0;
        DWORD count = 0;
        // ReadFile would block on an empty pipe, so it is asked only for bytes that are already
        // waiting. Zero means that nothing is there now, or that the pipe is broken.
        if (PeekNamedPipe(output_.get(), nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
            ReadFile(output_.get(), buffer.data(), std::min(waiting, static_cast<DWORD>(buffer.size())),
                     &count, nullptr);
        }
        return count;
    }

    std::optional<int> exit_code() override {
        if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
            return std::nullopt;
        }
        DWORD code = 0;
        // None is kept for a process that still runs, so a code that cannot be fetched becomes -1.
        return GetExitCodeProcess(process_.get(), &code) ? static_cast<int>(code) : -1;
    }

private:
    OwnedHandle process_;
    OwnedHandle output_;
};

}  // namespace

Result<std::unique_ptr<Child>> Child::start(const fs::path& program,
                                            const std::vector<std::string>& arguments) {
    std::string joined;
    for (const std::string& argument : arguments) {
        joined += (joined.empty() ? "" : " ") + quote(argument);
    }
    const auto command_line = widen(joined);
    if (!command_line) {
        return fail("an argument is not UTF-8");
    }
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, kPipeBytes)) {
        return fail(system_error().text);
    }
    OwnedHandle ours(read_end);
    // Our copy of the write end closes on return. Left open, it would keep the pipe from breaking
    // when the child ends.
    const OwnedHandle theirs(write_end);
    return spawn(program, *command_line, theirs.get())
        .map([&](OwnedHandle process) -> std::unique_ptr<Child> {
            return std::make_unique<WindowsChild>(std::move(process), std::move(ours));
        });
}

std::optional<fs::path> system_program(std::string_view name) {
    const auto root = system_root();
    if (!root) {
        return std::nullopt;
    }
    const fs::path program = *root / "System32" / path_from_utf8(std::string(name) + ".exe");
    std::error_code ignored;
    return fs::exists(program, ignored) ? std::optional(program) : std::nullopt;
}

void give_back_free_memory() {
    _heapmin();
}

}  // namespace quilm::os
