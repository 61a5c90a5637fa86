#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/io_error.h"
#include "base/path.h"

namespace quilm::os {

enum class Audience {
    Usual,     // whoever the system lets read a new file in that folder
    UserOnly,  // on Windows the user's profile sees to that already
};

// An open file without a position of its own. Others may read, write, rename or delete it meanwhile.
class File {
public:
    static IoResult<File> open_to_read(const fs::path& path);
    // Creates the file when it is missing, never truncates it, and does not follow a symbolic link.
    static IoResult<File> open_to_write(const fs::path& path, Audience audience = Audience::Usual);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    IoResult<std::uint64_t> length() const;
    // Fills the buffer, or fails with `UnexpectedEof` when the file ends first.
    IoResult<void> read_at(std::uint64_t offset, MutableByteView buffer) const;

    IoResult<void> write_at(std::uint64_t offset, ByteView bytes);
    IoResult<void> set_length(std::uint64_t length);
    // Returns once the content is on the disk.
    IoResult<void> flush();
    // Has the system start writing these bytes to the disk, and returns at once. A flush later has less to
    // do.
    void start_writing_out(std::uint64_t offset, std::uint64_t length);

private:
    using Handle = std::intptr_t;  // a descriptor, or a Windows handle
    static constexpr Handle kClosed = -1;

    explicit File(Handle handle) : handle_(handle) {}

    IoResult<std::size_t> read_some_at(std::uint64_t offset, MutableByteView buffer) const;
    IoResult<std::size_t> write_some_at(std::uint64_t offset, ByteView bytes);

    Handle handle_;
};

IoResult<Bytes> read_file(const fs::path& path);

// Leaves `target` with either its old or its new content, whenever the power goes. The content is staged in
// `temporary` (by default the target's name and ".tmp"), which does not outlive a failure.
IoResult<void> replace_file(const fs::path& target, ByteView content, Audience audience = Audience::UserOnly);
IoResult<void> replace_file(const fs::path& target, const fs::path& temporary, ByteView content,
                            Audience audience = Audience::UserOnly);

IoResult<void> rename_replacing(const fs::path& from, const fs::path& to);
// Fails with `AlreadyExists` when the new name is taken.
IoResult<void> rename_without_replacing(const fs::path& from, const fs::path& to);

// Makes the folder with its missing parents. `UserOnly` also closes a folder that is already there.
IoResult<void> create_folder(const fs::path& folder, Audience audience = Audience::Usual);
// Removes a file, or a folder with all that it holds. What is not there counts as removed.
IoResult<void> remove_all(const fs::path& path);

}  // namespace quilm::os
