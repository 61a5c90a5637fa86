#include "audio/resample.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace quilm::audio::resample {
namespace {

constexpr double kSmoothAboveStep = 1.5;

void drop_front(std::vector<float>& samples, std::size_t count) {
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

Resampler::Resampler(std::uint32_t from_rate, std::uint32_t to_rate)
    : step_(static_cast<double>(from_rate) / to_rate),
      taps_(step_ > kSmoothAboveStep ? static_cast<std::size_t>(std::lround(step_)) : 1) {}

std::span<const float> Resampler::process(std::span<const float> block) {
    if (step_ == 1.0) {
        return block;
    }
    smooth(block);
    interpolate();
    return output_;
}

void Resampler::smooth(std::span<const float> block) {
    const std::size_t first = history_.size();
    history_.insert(history_.end(), block.begin(), block.end());
    for (std::size_t end = first + 1; end <= history_.size(); ++end) {
        const auto window = std::span(history_).first(end).last(std::min(taps_, end));
        pending_.push_back(std::accumulate(window.begin(), window.end(), 0.0F) /
                           static_cast<float>(window.size()));
    }
    drop_front(history_, history_.size() - std::min(history_.size(), taps_ - 1));
}

void Resampler::interpolate() {
    output_.clear();
    for (; pos_ + 1 < static_cast<double>(pending_.size()); pos_ += step_) {
        const auto index = static_cast<std::size_t>(pos_);
        const auto fraction = static_cast<float>(pos_ - static_cast<double>(index));
        output_.push_back(pending_[index] * (1 - fraction) + pending_[index + 1] * fraction);
    }
    const std::size_t used = std::min(static_cast<std::size_t>(pos_), pending_.size());
    drop_front(pending_, used);
    pos_ -= static_cast<double>(used);
}

std::int16_t to_i16(float sample) {
    if (std::isnan(sample)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::clamp(sample, -1.0F, 1.0F) *
                                     std::numeric_limits<std::int16_t>::max());
}

}  // namespace quilm::audio::resample
