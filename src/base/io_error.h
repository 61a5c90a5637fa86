#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/result.h"

namespace quilm {

// Why a file or socket operation failed, in words that are the same on every system.
enum class IoErrorKind {
    NotFound,
    PermissionDenied,
    AlreadyExists,
    NotADirectory,
    IsADirectory,
    ReadOnlyFilesystem,
    StorageFull,
    QuotaExceeded,
    ResourceBusy,
    InvalidFilename,
    ConnectionRefused,
    ConnectionReset,
    ConnectionAborted,
    NotConnected,
    BrokenPipe,
    HostUnreachable,
    NetworkUnreachable,
    NetworkDown,
    AddrInUse,
    TimedOut,
    Cancelled,
    UnexpectedEof,
    InvalidInput,
    InvalidData,
    Other,
};

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::string text;            // a system's error ends in " (os error N)"
    std::optional<int> os_code;  // none when the failure is our own finding

    static IoError from(const std::error_code& code);

    // The enumerator's own name, such as "StorageFull".
    std::string_view kind_name() const;
};

template <class T>
using IoResult = Result<T, IoError>;

inline tl::unexpected<IoError> io_fail(IoErrorKind kind, std::string text) {
    return fail(IoError{kind, std::move(text), std::nullopt});
}

inline tl::unexpected<IoError> io_fail(const std::error_code& code) {
    return fail(IoError::from(code));
}

}  // namespace quilm
