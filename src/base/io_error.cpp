#include "base/io_error.h"

#include <algorithm>
#include <array>

namespace quilm {
namespace {

struct KindInfo {
    IoErrorKind kind;
    std::string_view name;
    std::optional<std::errc> condition;  // none where the standard has no portable word for it
};

using enum IoErrorKind;

constexpr auto kKinds = std::to_array<KindInfo>({
    {NotFound, "NotFound", std::errc::no_such_file_or_directory},
    {PermissionDenied, "PermissionDenied", std::errc::permission_denied},
    {PermissionDenied, "PermissionDenied", std::errc::operation_not_permitted},
    {AlreadyExists, "AlreadyExists", std::errc::file_exists},
    {NotADirectory, "NotADirectory", std::errc::not_a_directory},
    {IsADirectory, "IsADirectory", std::errc::is_a_directory},
    {ReadOnlyFilesystem, "ReadOnlyFilesystem", std::errc::read_only_file_system},
    {StorageFull, "StorageFull", std::errc::no_space_on_device},
    {QuotaExceeded, "QuotaExceeded"},
    {ResourceBusy, "ResourceBusy", std::errc::device_or_resource_busy},
    {InvalidFilename, "InvalidFilename", std::errc::filename_too_long},
    {ConnectionRefused, "ConnectionRefused"},
    {ConnectionReset, "ConnectionReset"},
    {ConnectionAborted, "ConnectionAborted"},
    {NotConnected, "NotConnected"},
    {BrokenPipe, "BrokenPipe"},
    {HostUnreachable, "HostUnreachable"},
    {NetworkUnreachable, "NetworkUnreachable"},
    {NetworkDown, "NetworkDown"},
    {AddrInUse, "AddrInUse"},
    {TimedOut, "TimedOut"},
    {Cancelled, "Cancelled"},
    {UnexpectedEof, "UnexpectedEof"},
    {InvalidInput, "InvalidInput", std::errc::invalid_argument},
    {InvalidData, "InvalidData"},
});

}  // namespace

IoError IoError::from(const std::error_code& code) {
    const auto* known = std::ranges::find_if(
        kKinds, [&](const KindInfo& info) { return info.condition && code == *info.condition; });
    return {.kind = known == kKinds.end() ? Other : known->kind,
            .text = code.message() + " (os error " + std::to_string(code.value()) + ")",
            .os_code = code.value()};
}

std::string_view IoError::kind_name() const {
    const auto* known = std::ranges::find(kKinds, kind, &KindInfo::kind);
    return known == kKinds.end() ? "Other" : known->name;
}

}  // namespace quilm
