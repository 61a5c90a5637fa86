#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "app/ft/ft_error.h"
#include "base/io_error.h"
#include "base/path.h"
#include "os/file.h"

namespace quilm::app {

// The folder that one transfer saves into. A file grows under a hidden name, and gets its own only once it
// is whole; whatever has not come that far is removed at the end. Any thread may use it.
class SaveFolder {
public:
    SaveFolder(fs::path folder, std::string tag, std::chrono::milliseconds between_renames);
    ~SaveFolder();

    FtResult<void> create() const;

    FtResult<os::File> open_part(std::size_t file);
    void discard_part(std::size_t file) const;

    // Names the file `name`, or a numbered form of that where it is taken.
    FtResult<void> put_in_place(std::size_t file, std::string_view name, const std::stop_token& stop);

    // The full paths, in the order in which the files were put in place.
    std::vector<std::string> saved() const;

    // Removes the hidden files of transfers that the end of the program cut short, as a crash does. Only for
    // a moment when no transfer runs.
    static void remove_leftovers(const fs::path& folder);

private:
    fs::path part_path(std::size_t file) const;
    IoResult<void> rename_to_free_name(std::size_t file, const std::string& safe_name);

    const fs::path folder_;
    const std::string tag_;
    const std::chrono::milliseconds between_renames_;
    mutable std::mutex mutex_;
    std::set<std::size_t> parts_;
    std::vector<std::string> saved_;
};

namespace ft {

// Both write the system's own error to the log.
FtError save_error(const IoError& error);
FtError read_error(const IoError& error);

}  // namespace ft
}  // namespace quilm::app
