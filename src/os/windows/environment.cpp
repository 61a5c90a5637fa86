#include "os/environment.h"

#include "os/windows/win32.h"

#include <shlobj.h>

namespace quilm::os {
namespace {

// In UTF-16 units with the closing zero; it bounds both a variable's value and a path.
constexpr DWORD kLongestText = 32768;

std::optional<fs::path> known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    const std::unique_ptr<WCHAR, Release<CoTaskMemFree>> owner(path);
    return SUCCEEDED(result) ? std::optional<fs::path>(path) : std::nullopt;
}

}  // namespace

std::optional<std::string> environment_variable(const std::string& name) {
    const std::wstring wide_name = widen(name).value_or(L"");
    std::wstring value(kLongestText, L'\0');
    // An empty value and a missing variable both have the length 0.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), kLongestText);
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND || length >= kLongestText) {
        return std::nullopt;
    }
    return narrow({value.data(), length});
}

std::optional<fs::path> app_data_folder() {
    return known_folder(FOLDERID_RoamingAppData);
}

std::optional<fs::path> downloads_folder() {
    return known_folder(FOLDERID_Downloads);
}

Result<fs::path> program_folder() {
    std::wstring program(kLongestText, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), kLongestText));
    return program.empty() ? fail(system_error().text) : Result<fs::path>(fs::path(program).parent_path());
}

}  // namespace quilm::os
