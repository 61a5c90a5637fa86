#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/bytes.h"

namespace quilm::app {

// The small pictures fetched so far, by item id. When it is full it starts afresh. Any thread may use it.
class ThumbCache {
public:
    static constexpr std::size_t kMaxBytes = 48 * kMiB;

    std::optional<Bytes> find(const std::string& id) const;

    // A picture is kept only if the cache has not been cleared since `generation` was read: otherwise it is
    // of a phone that has been forgotten.
    std::uint64_t generation() const;
    void keep(const std::string& id, const Bytes& picture, std::uint64_t generation);

    void clear();

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bytes> pictures_;
    std::size_t total_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace quilm::app
