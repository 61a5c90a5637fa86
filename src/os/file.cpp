/*
 * Builds whole reads and writes out of partial ones, and replaces files by way of a temporary one.
 * `replace_file` fills, flushes and closes the temporary before renaming it over the target, so a
 * failure before the rename leaves the target as it was.
 */
#include "os/file.h"

#include <utility>

namespace quilm::os {
namespace {

IoResult<void> outcome_of(const std::error_code& error) {
    return error ? io_fail(error) : IoResult<void>();
}

// Takes the file so that it is closed, as a rename wants it, by the time we return.
IoResult<void> fill(File file, ByteView content) {
    // Each step runs only if the one before succeeded. Cutting the length to 0 first keeps the
    // tail of a longer leftover file from staying behind the new content.
    return file.set_length(0).and_then([&] { return file.write_at(0, content); }).and_then([&] {
        return file.flush();
    });
}

}  // namespace

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}

// The old handle passes to `other` instead of being closed here.
File& File::operator=(File&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
}

IoResult<void> File::read_at(std::uint64_t offset, MutableByteView buffer) const {
    for (std::size_t done = 0; done < buffer.size();) {
        // A read may give less than was asked: for 10 bytes at offset 100, a first piece of 4
        // leads to a read of 6 at 104.
        const auto count = read_some_at(offset + done, buffer.subspan(done));
        if (!count) {
            return fail(count.error());
        }
        if (*count == 0) {
            return io_fail(IoErrorKind::UnexpectedEof, "the file ended early");
        }
        done += *count;
    }
    return {};
}

// When a later piece fails, the earlier ones are already in the file.
IoResult<void> File::write_at(std::uint64_t offset, ByteView bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const auto count = write_some_at(offset + done, bytes.subspan(done));
        if (!count) {
            return fail(count.error());
        }
        done += *count;
    }
    return {};
}

IoResult<Bytes> read_file(const fs::path& path) {
    const auto file = File::open_to_read(path);
    if (!file) {
        return fail(file.error());
    }
    return file->length().and_then([&](std::uint64_t length) {
        // The length is taken once: a file that shrinks before the read ends fails with
        // `UnexpectedEof`, and bytes added meanwhile are left out.
        Bytes content(length);
        return file->read_at(0, content).map([&] { return std::move(content); });
    });
}

IoResult<void> replace_file(const fs::path& target, ByteView content, Audience audience) {
    // `+=` extends the name itself, so `a.json` becomes `a.json.tmp` in the same folder.
    return replace_file(target, fs::path(target) += ".tmp", content, audience);
}

IoResult<void> replace_file(const fs::path& target, const fs::path& temporary, ByteView content,
                            Audience audience) {
    auto file = File::open_to_write(temporary, audience);
    if (!file) {
        return fail(file.error());
    }
    auto outcome = fill(std::move(*file), content);
    if (outcome) {
        outcome = rename_replacing(temporary, target);
    }
    if (!outcome) {
        std::error_code ignored;
        // Its own error is ignored, so that the caller gets the failure that led here.
        fs::remove(temporary, ignored);
    }
    return outcome;
}

IoResult<void> create_folder(const fs::path& folder, Audience audience) {
    std::error_code error;
    fs::create_directories(folder, error);
    // Also applies to a folder that was there before, which `create_directories` does not treat as
    // an error. Parents created on the way keep their default permissions.
    if (!error && audience == Audience::UserOnly) {
        fs::permissions(folder, fs::perms::owner_all, error);
    }
    return outcome_of(error);
}

IoResult<void> remove_all(const fs::path& path) {
    std::error_code error;
    // A path that does not exist counts as success.
    fs::remove_all(path, error);
    return outcome_of(error);
}

}  // namespace quilm::os
