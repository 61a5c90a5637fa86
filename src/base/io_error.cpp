#include "base/io_error.h"

#include <algorithm>
#include <array>

namespace quilm {
namespace {

struct KindInfo {
    IoErrorKind kind;
    std::string_view name;
    std::optional<std::errc> condition;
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
    {QuotaExceeded, "QuotaExceeded", std::nullopt},
    {ResourceBusy, "ResourceBusy", std::errc::device_or_resource_busy},
    {InvalidFilename, "InvalidFilename", std::errc::filename_too_long},
    {ConnectionRefused, "ConnectionRefused", std::errc::connection_refused},
    {ConnectionReset, "ConnectionReset", std::errc::connection_reset},
    {ConnectionAborted, "ConnectionAborted", std::errc::connection_aborted},
    {NotConnected, "NotConnected", std::errc::not_connected},
    {BrokenPipe, "BrokenPipe", std::errc::broken_pipe},
    {HostUnreachable, "HostUnreachable", std::errc::host_unreachable},
    {NetworkUnreachable, "NetworkUnreachable", std::errc::network_unreachable},
    {NetworkDown, "NetworkDown", std::errc::network_down},
    {AddrInUse, "AddrInUse", std::errc::address_in_use},
    {AddrNotAvailable, "AddrNotAvailable", std::errc::address_not_available},
    {TimedOut, "TimedOut", std::errc::timed_out},
    {Cancelled, "Cancelled", std::errc::operation_canceled},
    {UnexpectedEof, "UnexpectedEof", std::nullopt},
    {InvalidInput, "InvalidInput", std::errc::invalid_argument},
    {InvalidData, "InvalidData", std::nullopt},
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
