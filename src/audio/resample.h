#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quilm::audio::resample {

// Changes the rate of a mono stream that comes in pieces of any size. It interpolates linearly, after a
// moving average when the rate falls by much.
class Resampler {
public:
    // Neither rate may be 0.
    Resampler(std::uint32_t from_rate, std::uint32_t to_rate);

    // The output is good until the next call, and no longer than `block` is.
    std::span<const float> process(std::span<const float> block);

private:
    void smooth(std::span<const float> block);
    void interpolate();

    double step_;
    std::size_t taps_;
    double pos_ = 0;
    std::vector<float> history_;
    std::vector<float> pending_;
    std::vector<float> output_;
};

// What lies beyond -1 to 1 is clipped, and NaN is silence.
std::int16_t to_i16(float sample);

}  // namespace quilm::audio::resample
