#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "base/io_error.h"
#include "base/json_fwd.h"
#include "base/path.h"
#include "os/file.h"

namespace quilm::phone {

struct ReceivedFile {
    std::string name;
    std::string mime;
    std::uint64_t size = 0;
    fs::path path;
};

// Where the files that the computer sends are put together. Any thread may use it.
class Inbox {
public:
    using OnReceived = std::function<void(const ReceivedFile&)>;

    Inbox(fs::path folder, OnReceived on_received);

    // Opens the file that a "put" request is a segment of.
    IoResult<os::File> begin_segment(const Json& put);
    void end_segment(const Json& put);

    // False unless every byte of the file has arrived. A file is reported once, however often it is finished.
    bool finish(const std::string& key);

private:
    struct Entry {
        ReceivedFile file;
        std::map<std::uint64_t, std::uint64_t> segments;  // length by offset
        bool finished = false;
    };

    const fs::path folder_;
    const OnReceived on_received_;
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace quilm::phone
