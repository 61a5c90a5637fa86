/*
 * Keeps pictures in memory under a byte limit, with the map, the byte total and the generation all
 * guarded by one mutex. A caller reads the generation before fetching and hands it back when
 * storing, so a clear in between makes the late picture be dropped.
 */
#include "app/ft/thumb_cache.h"

namespace quilm::app {

std::optional<Bytes> ThumbCache::find(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    const auto found = pictures_.find(id);
    return found == pictures_.end() ? std::nullopt : std::optional(found->second);
}

std::uint64_t ThumbCache::generation() const {
    const std::lock_guard lock(mutex_);
    return generation_;
}

void ThumbCache::keep(const std::string& id, const Bytes& picture, std::uint64_t generation) {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) {
        return;
    }
    if (total_ + picture.size() > kMaxBytes) {
        pictures_.clear();
        total_ = 0;
    }
    Bytes& kept = pictures_[id];
    // A new id starts as an empty entry, so only a replaced picture takes bytes off: with 100 in
    // total, 6 replacing 4 gives 102.
    total_ = total_ - kept.size() + picture.size();
    kept = picture;
}

void ThumbCache::clear() {
    const std::lock_guard lock(mutex_);
    pictures_.clear();
    total_ = 0;
    ++generation_;
}

}  // namespace quilm::app
