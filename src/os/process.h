#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "base/result.h"

namespace quilm::os {

struct RunLimits {
    std::chrono::milliseconds time;
    std::size_t output_bytes = std::size_t{1} << 20;
    std::stop_token stop = {};
};

// Runs a program, without a shell or a console window, and gives its standard output. It fails when the
// exit code is not 0; and when a limit is passed or a stop is requested, which also ends the program.
Result<std::string> run_program(const fs::path& program, const std::vector<std::string>& arguments,
                                const RunLimits& limits);

// The absolute path of one of the system's own programs, such as "curl", whatever the search path says.
std::optional<fs::path> system_program(std::string_view name);

// Hands the memory that the heap holds free back to the system, when it is worth the trouble. A burst of
// work, such as a list of thousands read or sent, leaves many small blocks behind that the heap would keep.
void give_back_free_memory();

}  // namespace quilm::os
