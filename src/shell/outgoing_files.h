#pragma once

#include <optional>
#include <span>

#include "base/json_fwd.h"
#include "base/path.h"
#include "shell/host.h"

// Files that the user drops on the window or picks. All of this waits on the disk, so it is a worker's job.
namespace quilm::shell {

// Describes a file to the engine. None for anything but a regular file.
std::optional<Json> file_entry_for_path(const fs::path& path);

// Offers the phone those of the paths that are files.
void send_dropped_files(App& app, std::span<const fs::path> paths);

// With a paired phone a drop is an offer of files; before that, its first file is a picture of a pairing
// code.
void handle_drop(App& app, std::span<const fs::path> paths);

}  // namespace quilm::shell
