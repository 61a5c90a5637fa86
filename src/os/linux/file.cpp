#include "os/file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "os/linux/posix.h"

namespace quilm::os {
namespace {

constexpr mode_t kUsualMode = 0666;
constexpr mode_t kUserOnlyMode = 0600;

IoResult<void> check(int status) {
    return status < 0 ? fail(system_error()) : IoResult<void>();
}

IoResult<std::size_t> check_count(ssize_t count) {
    return count < 0 ? fail(system_error()) : IoResult<std::size_t>(static_cast<std::size_t>(count));
}

// The descriptor that a file keeps in its handle, which is wide enough for a Windows handle too.
int native(std::intptr_t handle) {
    return static_cast<int>(handle);
}

IoResult<Descriptor> open_file(const fs::path& path, int flags, mode_t mode = 0) {
    // Without O_NONBLOCK, opening a named pipe would wait for its other end.
    Descriptor file(
        uninterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode); }));
    struct stat status = {};
    if (!file || ::fstat(file.get(), &status) < 0) {
        return fail(system_error());
    }
    if (S_ISDIR(status.st_mode)) {
        return fail(system_error(EISDIR));
    }
    return file;
}

// A new name is on the disk only once its folder is. The rename stands even where this fails.
void flush_folder_of(const fs::path& file) {
    const fs::path parent = file.has_parent_path() ? file.parent_path() : ".";
    if (const Descriptor folder{::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}) {
        ::fsync(folder.get());
    }
}

}  // namespace

IoResult<File> File::open_to_read(const fs::path& path) {
    return open_file(path, O_RDONLY).map([](Descriptor file) { return File(file.release()); });
}

IoResult<File> File::open_to_write(const fs::path& path, Audience audience) {
    const bool user_only = audience == Audience::UserOnly;
    auto file = open_file(path, O_WRONLY | O_CREAT | O_NOFOLLOW, user_only ? kUserOnlyMode : kUsualMode);
    if (!file) {
        return fail(file.error());
    }
    if (user_only) {
        // For a file that was there already. Some file systems have no modes to change.
        ::fchmod(file->get(), kUserOnlyMode);
    }
    return File(file->release());
}

File::~File() {
    if (handle_ != kClosed) {
        ::close(native(handle_));
    }
}

IoResult<std::uint64_t> File::length() const {
    struct stat status = {};
    return check(::fstat(native(handle_), &status)).map([&] {
        return static_cast<std::uint64_t>(status.st_size);
    });
}

IoResult<std::size_t> File::read_some_at(std::uint64_t offset, MutableByteView buffer) const {
    return check_count(uninterrupted(
        [&] { return ::pread(native(handle_), buffer.data(), buffer.size(), static_cast<off_t>(offset)); }));
}

IoResult<std::size_t> File::write_some_at(std::uint64_t offset, ByteView bytes) {
    return check_count(uninterrupted(
        [&] { return ::pwrite(native(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset)); }));
}

IoResult<void> File::set_length(std::uint64_t length) {
    return check(uninterrupted([&] { return ::ftruncate(native(handle_), static_cast<off_t>(length)); }));
}

IoResult<void> File::flush() {
    return check(uninterrupted([&] { return ::fsync(native(handle_)); }));
}

// Linux holds back up to a tenth of the memory before it writes any of it, so a flush would find it all.
void File::start_writing_out(std::uint64_t offset, std::uint64_t length) {
    ::sync_file_range(native(handle_), static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
}

IoResult<void> rename_replacing(const fs::path& from, const fs::path& to) {
    return check(::rename(from.c_str(), to.c_str())).map([&] { flush_folder_of(to); });
}

IoResult<void> rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        flush_folder_of(to);
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return fail(system_error());
    }
    // Network and FUSE file systems lack the flag; looking first is the best that all of them allow.
    struct stat status = {};
    return ::lstat(to.c_str(), &status) == 0 ? fail(system_error(EEXIST)) : rename_replacing(from, to);
}

}  // namespace quilm::os
