#include "audio/playback.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quilm::audio {

Playback::Playback(DeviceFormat format, JitterBuffer& source, std::shared_ptr<FarEnd> far_end)
    : channels_(format.channels),
      source_(source),
      far_end_(std::move(far_end)),
      resampler_(kSampleRate, format.rate) {}

void Playback::on_wanted(std::span<float> interleaved) {
    const std::size_t frames = (interleaved.size() + channels_ - 1) / channels_;
    while (queue_.size() < frames) {
        queue_block();
    }
    for (std::size_t i = 0; i < interleaved.size(); ++i) {
        interleaved[i] = queue_[i / channels_];
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(frames));
}

void Playback::on_watch(Millis latency) {
    if (far_end_) {
        far_end_->set_latency(latency);
    }
}

void Playback::queue_block() {
    const JitterBuffer::Block block = source_.pull();
    if (far_end_) {
        far_end_->push(block);
    }
    std::array<float, kBlockSamples> scaled{};
    std::ranges::transform(block, scaled.begin(),
                           [](std::int16_t sample) { return static_cast<float>(sample) / kFullScale; });
    const auto resampled = resampler_.process(scaled);
    queue_.insert(queue_.end(), resampled.begin(), resampled.end());
}

}  // namespace quilm::audio
