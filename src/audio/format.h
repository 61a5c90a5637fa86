#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/time.h"

// Call sound is mono, signed 16-bit, at 16 kHz. Only the devices know any other format.
namespace quilm::audio {

using Samples = std::vector<std::int16_t>;
using SampleView = std::span<const std::int16_t>;

constexpr std::uint32_t kSampleRate = 16'000;
constexpr float kFullScale = 32'768.0F;

constexpr std::size_t samples_in(Millis duration) {
    return static_cast<std::size_t>(duration * kSampleRate / kSecond);
}

// The microphone and the codec work in frames, the speaker and the echo canceller in blocks.
constexpr Millis kFrameDuration = 20;
constexpr std::size_t kFrameSamples = samples_in(kFrameDuration);
constexpr std::size_t kBlockSamples = samples_in(10);

// What a device takes or gives: interleaved floats from -1 to 1.
struct DeviceFormat {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;

    bool usable() const { return rate > 0 && channels > 0; }
};

}  // namespace quilm::audio
