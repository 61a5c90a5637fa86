#include "audio/jitter_buffer.h"

#include <algorithm>

namespace quilm::audio {

std::size_t JitterBuffer::push(SampleView samples) {
    const std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    if (samples_.size() > max_) {
        trimmed_ += samples_.size() - target_;
        samples_.erase(samples_.begin(), samples_.end() - static_cast<std::ptrdiff_t>(target_));
    }
    primed_ = primed_ || samples_.size() >= target_;
    return samples_.size();
}

JitterBuffer::Block JitterBuffer::pull() {
    Block block{};
    const std::lock_guard lock(mutex_);
    if (!primed_) {
        return block;
    }
    if (samples_.size() < block.size()) {
        ++underruns_;
        primed_ = false;
    }
    const auto end = samples_.begin() + static_cast<std::ptrdiff_t>(std::min(samples_.size(), block.size()));
    std::copy(samples_.begin(), end, block.begin());
    samples_.erase(samples_.begin(), end);
    return block;
}

void JitterBuffer::reset() {
    const std::lock_guard lock(mutex_);
    samples_.clear();
    primed_ = false;
}

std::uint64_t JitterBuffer::trimmed() const {
    const std::lock_guard lock(mutex_);
    return trimmed_;
}

std::uint32_t JitterBuffer::underruns() const {
    const std::lock_guard lock(mutex_);
    return underruns_;
}

}  // namespace quilm::audio
