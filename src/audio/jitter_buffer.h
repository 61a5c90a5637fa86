#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "audio/format.h"

namespace quilm::audio {

// Evens out the arrival of the far end's voice. One thread pushes while the speaker's pulls.
class JitterBuffer {
public:
    using Block = std::array<std::int16_t, kBlockSamples>;

    // Playing starts once `target` samples are held; above `max`, the oldest go until `target` remain.
    JitterBuffer(std::size_t target, std::size_t max) : target_(target), max_(max) {}

    // Returns how many samples are held afterwards.
    std::size_t push(SampleView samples);

    // Silence until the buffer has filled, and again after it has run dry.
    Block pull();

    // Keeps the counters.
    void reset();

    std::uint64_t trimmed() const;
    std::uint32_t underruns() const;

private:
    const std::size_t target_;
    const std::size_t max_;
    mutable std::mutex mutex_;
    std::deque<std::int16_t> samples_;
    bool primed_ = false;
    std::uint64_t trimmed_ = 0;
    std::uint32_t underruns_ = 0;
};

}  // namespace quilm::audio
