#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/path.h"
#include "base/result.h"

namespace quilm::os {

// Each system's half of `run_program`: a process whose standard output comes to us. Nothing here blocks,
// and the destructor ends a process that still runs.
class Child {
public:
    static Result<std::unique_ptr<Child>> start(const fs::path& program,
                                                const std::vector<std::string>& arguments);

    virtual ~Child() = default;

    // Gives 0 when no output is waiting.
    virtual std::size_t read(MutableByteView buffer) = 0;
    // None while the process runs.
    virtual std::optional<int> exit_code() = 0;
};

}  // namespace quilm::os
