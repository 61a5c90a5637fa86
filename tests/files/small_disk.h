#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <fmt/core.h>

#include "support/temp_folder.h"
#include "support/wait.h"

namespace quilm::test {

// A real file system of one megabyte. It is mounted in a namespace of its own, which needs no privileges,
// by a process that lives as long as this object.
class SmallDisk {
public:
    SmallDisk() {
        const std::string script = fmt::format(
            "cd '{}' && mkdir disk && unshare -rm sh -c 'mount -t tmpfs -o size=1m none disk && echo $$ >pid "
            "&& "
            "exec cat'; echo >>pid",
            home_.path().string());
        keeper_.reset(popen(script.c_str(), "w"));
    }

    // Nothing where the system does not allow it.
    std::optional<fs::path> folder() const {
        std::string pid;
        if (!eventually([&] { return (pid = home_.read("pid")).ends_with('\n'); }) || pid == "\n") {
            return std::nullopt;
        }
        return fmt::format("/proc/{}/cwd/disk", std::stoi(pid));
    }

private:
    struct Close {
        void operator()(std::FILE* pipe) const { pclose(pipe); }
    };

    TempFolder home_;
    std::unique_ptr<std::FILE, Close> keeper_;
};

}  // namespace quilm::test
