#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/path.h"

namespace quilm::phone {

// One of the phone's files. Its content lies in a file of this machine.
struct PhoneFile {
    std::string id;
    std::string name;
    fs::path content;
    std::string kind;               // "photo", "video" or "file"; empty for one that is only offered
    std::int64_t listed_size = -1;  // what the phone says, true or not; negative when it does not know
    std::uint64_t added = 0;        // in Unix milliseconds
    std::optional<std::uint64_t> dur;
    Bytes thumb;
};

// The files that the simulated phone has. Any thread may use it.
class Shelf {
public:
    // Takes the place of a file with the same id.
    void put(PhoneFile file);
    void remove(const std::string& id);
    std::optional<PhoneFile> find(const std::string& id) const;

    // The answers to "list": of these files, and of the newest of a kind that are older than `before`.
    Json list(const std::vector<std::string>& ids, std::size_t most) const;
    Json page(const std::string& kind, std::uint64_t before, std::size_t most) const;

private:
    mutable std::mutex mutex_;
    std::vector<PhoneFile> files_;  // the newest first
};

}  // namespace quilm::phone
