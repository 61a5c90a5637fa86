#include "app/ft/disk.h"

#include <utility>

#include <fmt/core.h>

#include "app/ft/file_name.h"
#include "base/log.h"
#include "os/thread.h"

namespace quilm::app {
namespace {

constexpr log::Target kLog{"quilm_app::ft"};

constexpr std::string_view kPartPrefix = ".quilm-";
constexpr std::string_view kPartSuffix = ".part";

// A virus scanner may hold a fresh file for a moment.
constexpr int kRenameAttempts = 11;

std::string describe(const IoError& error) {
    const std::string code = error.os_code ? fmt::format("Some({})", *error.os_code) : "None";
    return fmt::format("{}, os {}", error.kind_name(), code);
}

}  // namespace

SaveFolder::SaveFolder(fs::path folder, std::string tag, std::chrono::milliseconds between_renames)
    : folder_(std::move(folder)), tag_(std::move(tag)), between_renames_(between_renames) {}

SaveFolder::~SaveFolder() {
    for (const std::size_t file : parts_) {
        discard_part(file);
    }
}

FtResult<void> SaveFolder::create() const {
    return os::create_folder(folder_).map_error(ft::save_error);
}

FtResult<os::File> SaveFolder::open_part(std::size_t file) {
    const std::lock_guard lock(mutex_);
    parts_.insert(file);
    return os::File::open_to_write(part_path(file)).map_error(ft::save_error);
}

void SaveFolder::discard_part(std::size_t file) const {
    std::error_code ignored;
    fs::remove(part_path(file), ignored);
}

FtResult<void> SaveFolder::put_in_place(std::size_t file, std::string_view name,
                                        const std::stop_token& stop) {
    const std::string safe_name = ft::safe_file_name(name);
    auto renamed = rename_to_free_name(file, safe_name);
    for (int attempts = 1; !renamed && attempts < kRenameAttempts; ++attempts) {
        if (!os::sleep_for(between_renames_, stop)) {
            return ft::stopped();
        }
        renamed = rename_to_free_name(file, safe_name);
    }
    return renamed.map_error(ft::save_error);
}

std::vector<std::string> SaveFolder::saved() const {
    const std::lock_guard lock(mutex_);
    return saved_;
}

void SaveFolder::remove_leftovers(const fs::path& folder) {
    std::error_code error;
    for (auto entry = fs::directory_iterator(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const std::string name = path_to_utf8(entry->path().filename());
        if (name.starts_with(kPartPrefix) && name.ends_with(kPartSuffix)) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

fs::path SaveFolder::part_path(std::size_t file) const {
    return folder_ / fmt::format("{}{}-{}{}", kPartPrefix, tag_, file, kPartSuffix);
}

// The rename itself finds out whether a name is free: asking first would leave a moment in which to lose it.
IoResult<void> SaveFolder::rename_to_free_name(std::size_t file, const std::string& safe_name) {
    const std::lock_guard lock(mutex_);
    for (std::uint64_t number = 1;; ++number) {
        const fs::path path =
            folder_ / path_from_utf8(number == 1 ? safe_name : ft::numbered_name(safe_name, number));
        auto renamed = os::rename_without_replacing(part_path(file), path);
        if (renamed) {
            parts_.erase(file);
            saved_.push_back(path_to_utf8(path));
        }
        if (renamed || renamed.error().kind != IoErrorKind::AlreadyExists) {
            return renamed;
        }
    }
}

FtError ft::save_error(const IoError& error) {
    kLog.warn("files: saving here failed ({})", describe(error));
    const bool full = error.kind == IoErrorKind::StorageFull || error.kind == IoErrorKind::QuotaExceeded;
    return {FtError::Kind::Code, full ? "pc_full" : "pc_write"};
}

FtError ft::read_error(const IoError& error) {
    kLog.warn("files: reading a chosen file failed ({})", describe(error));
    return {FtError::Kind::Code, "pc_read"};
}

}  // namespace quilm::app
