/*
 * Starts processes through CreateProcessW and locates the Windows folder. When spawn is given an
 * output handle, an OnlyHandle builds the attribute list that names it as the one handle to
 * inherit, and must stay alive until the process has been created. Without one, nothing is
 * inherited.
 */
#include "os/windows/spawn.h"

#include <cstddef>
#include <vector>

#include "os/environment.h"

namespace quilm::os {
namespace {

// Limits what a child inherits to one handle. Sockets are inheritable, and would otherwise go along.
class OnlyHandle {
public:
    explicit OnlyHandle(HANDLE handle) : handle_(handle) {
        SIZE_T size = 0;
        // This first call is meant to fail: it only reports how many bytes the list needs.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            list_.reset(list);
            // A handle in the list must itself be inheritable. The list keeps the address of
            // handle_, not its value, so this object may not move while the list is in use.
            ready_ = SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) &&
                     UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_,
                                               sizeof handle_, nullptr, nullptr);
        }
    }

    // Null when the system refused.
    LPPROC_THREAD_ATTRIBUTE_LIST attributes() const { return ready_ ? list_.get() : nullptr; }

private:
    HANDLE handle_;
    std::vector<std::byte> storage_;
    // Declared after storage_, so that the list is deleted before the memory it lies in.
    std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, Release<DeleteProcThreadAttributeList>> list_;
    bool ready_ = false;
};

}  // namespace

Result<OwnedHandle> spawn(const fs::path& program, std::wstring_view arguments, HANDLE output) {
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    std::optional<OnlyHandle> inherited;
    if (output != nullptr) {
        startup.lpAttributeList = inherited.emplace(output).attributes();
        if (startup.lpAttributeList == nullptr) {
            return fail(system_error().text);
        }
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdOutput = output;
    }
    // The program comes first, as the child expects its own name there. The string is a named,
    // writable one because CreateProcessW may change it in place.
    std::wstring command_line = L'"' + program.native() + L"\" " + std::wstring(arguments);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, inherited.has_value(),
                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                        &startup.StartupInfo, &started)) {
        return fail(system_error().text);
    }
    // Both handles are ours to close; the process handle passes to the caller.
    CloseHandle(started.hThread);
    return OwnedHandle(started.hProcess);
}

std::optional<fs::path> system_root() {
    const fs::path root = path_from_utf8(environment_variable("SystemRoot").value_or(""));
    // A path without a drive, such as \Windows, is not absolute and gives none, so no program is
    // looked up relative to the current folder.
    return root.is_absolute() ? std::optional(root) : std::nullopt;
}

}  // namespace quilm::os
