/*
 * Implements file access on Win32 handles, which the class stores as integers. Reads and writes
 * carry their own offset, and one call may transfer less than was asked, so callers must go by the
 * returned count.
 */
#include "os/file.h"

#include <algorithm>
#include <bit>

#include "os/windows/win32.h"

namespace quilm::os {
namespace {

// Lets others read, write, rename or delete a file while it is open here.
constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

IoResult<void> check(BOOL succeeded) {
    return succeeded ? IoResult<void>() : fail(system_error());
}

HANDLE native(std::intptr_t handle) {
    return std::bit_cast<HANDLE>(handle);
}

IoResult<std::intptr_t> open_file(const fs::path& path, DWORD access, DWORD disposition, DWORD flags) {
    const HANDLE file =
        CreateFileW(path.c_str(), access, kShareEverything, nullptr, disposition, flags, nullptr);
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not with null.
    return check(file != INVALID_HANDLE_VALUE).map([&] { return std::bit_cast<std::intptr_t>(file); });
}

// Splits the offset into two 32-bit halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
OVERLAPPED position(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// The API counts in 32 bits. Capping a larger size gives a short transfer, where a plain cast
// would turn exactly 4 GiB into 0.
DWORD one_call_of(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
}

}  // namespace

IoResult<File> File::open_to_read(const fs::path& path) {
    return open_file(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL).map([](Handle handle) {
        return File(handle);
    });
}

IoResult<File> File::open_to_write(const fs::path& path, Audience /*audience*/) {
    // OPEN_ALWAYS creates a missing file but keeps the content of an existing one, so shorter new
    // content needs set_length as well. The reparse flag opens a symbolic link itself instead of
    // following it to its target.
    return open_file(path, GENERIC_WRITE, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT).map([](Handle handle) {
        return File(handle);
    });
}

File::~File() {
    if (handle_ != kClosed) {
        CloseHandle(native(handle_));
    }
}

IoResult<std::uint64_t> File::length() const {
    LARGE_INTEGER size{};
    return check(GetFileSizeEx(native(handle_), &size)).map([&] {
        return static_cast<std::uint64_t>(size.QuadPart);
    });
}

IoResult<std::size_t> File::read_some_at(std::uint64_t offset, MutableByteView buffer) const {
    OVERLAPPED at = position(offset);
    DWORD count = 0;
    const BOOL read = ReadFile(native(handle_), buffer.data(), one_call_of(buffer.size()), &count, &at);
    // With an explicit offset, a read at or past the end fails with ERROR_HANDLE_EOF. That counts
    // as success with 0 bytes.
    return check(read || GetLastError() == ERROR_HANDLE_EOF).map([&] { return std::size_t{count}; });
}

IoResult<std::size_t> File::write_some_at(std::uint64_t offset, ByteView bytes) {
    OVERLAPPED at = position(offset);
    DWORD count = 0;
    const BOOL wrote = WriteFile(native(handle_), bytes.data(), one_call_of(bytes.size()), &count, &at);
    return check(wrote).map([&] { return std::size_t{count}; });
}

IoResult<void> File::set_length(std::uint64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return check(SetFileInformationByHandle(native(handle_), FileEndOfFileInfo, &end, sizeof end));
}

IoResult<void> File::flush() {
    return check(FlushFileBuffers(native(handle_)));
}

// The cache manager writes out a little of what files have gathered every second by itself.
void File::start_writing_out(std::uint64_t, std::uint64_t) {}

IoResult<void> rename_replacing(const fs::path& from, const fs::path& to) {
    return check(MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

IoResult<void> rename_without_replacing(const fs::path& from, const fs::path& to) {
    // Without the replace flag the move fails if the target exists, so no separate check, with its
    // race, is needed.
    return check(MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH));
}

}  // namespace quilm::os
