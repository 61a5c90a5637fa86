#include "os/windows/win32.h"

#include <array>
#include <utility>

namespace quilm::os {
namespace {

using enum IoErrorKind;

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

// How the standard library sorts Windows' errors depends on whose it is, so those that matter are here.
constexpr auto kKinds = std::to_array<std::pair<DWORD, IoErrorKind>>({
    {ERROR_FILE_NOT_FOUND, NotFound},
    {ERROR_PATH_NOT_FOUND, NotFound},
    {ERROR_ACCESS_DENIED, PermissionDenied},
    {ERROR_FILE_EXISTS, AlreadyExists},
    {ERROR_ALREADY_EXISTS, AlreadyExists},
    {ERROR_DISK_FULL, StorageFull},
    {ERROR_HANDLE_DISK_FULL, StorageFull},
    {kDiskQuotaExceeded, QuotaExceeded},
    {ERROR_WRITE_PROTECT, ReadOnlyFilesystem},
    {ERROR_SHARING_VIOLATION, ResourceBusy},
    {ERROR_INVALID_NAME, InvalidFilename},
});

}  // namespace

IoError system_error(DWORD code) {
    IoError error = IoError::from({static_cast<int>(code), std::system_category()});
    for (const auto& [known, kind] : kKinds) {
        if (code == known) {
            error.kind = kind;
        }
    }
    // The system words its messages in the ANSI code page, and they may end up in JSON.
    error.text = narrow(widen(error.text, CP_ACP).value_or(L"")).value_or("");
    return error;
}

std::optional<std::wstring> widen(std::string_view text, UINT code_page) {
    std::wstring wide(text.size(), L'\0');
    const int size = static_cast<int>(text.size());
    wide.resize(MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), size));
    return wide.empty() == text.empty() ? std::optional(std::move(wide)) : std::nullopt;
}

std::optional<std::string> narrow(std::wstring_view text) {
    constexpr std::size_t kMaxBytesPerUnit = 3;
    std::string utf8(text.size() * kMaxBytesPerUnit, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                    utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr));
    return utf8.empty() == text.empty() ? std::optional(std::move(utf8)) : std::nullopt;
}

}  // namespace quilm::os
