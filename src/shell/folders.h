#pragma once

#include <optional>

#include "base/path.h"
#include "base/result.h"

namespace quilm::shell {

// Where the program keeps and finds things.
struct Folders {
    fs::path data;
    std::optional<fs::path> downloads;
    Result<fs::path> resources;

    // Asks the system. Only the data folder is indispensable.
    static Result<Folders> locate();

    // Where files from the phone are saved.
    fs::path received_files() const;
};

}  // namespace quilm::shell
