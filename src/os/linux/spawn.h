#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "base/path.h"
#include "base/result.h"

namespace quilm::os {

// The descriptors that become a child's standard input and output; -1 is the null device.
struct ChildStreams {
    int input = -1;
    int output = -1;
};

// Starts a program that inherits none of our other descriptors. The caller must `reap` it.
Result<pid_t> spawn(const fs::path& program, const std::vector<std::string>& arguments,
                    ChildStreams streams = {});

// Waits for the process to end.
void reap(pid_t process);

}  // namespace quilm::os
