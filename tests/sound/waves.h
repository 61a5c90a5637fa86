#pragma once

#include <cstddef>

#include "audio/format.h"

namespace quilm::test {

constexpr double kToneAmplitude = 8000;

// `count` samples of a sine, from its sample number `first` on.
audio::Samples tone(double hertz, std::size_t count, std::size_t first = 0,
                    double amplitude = kToneAmplitude);

// White, and the same every time.
audio::Samples noise(std::size_t count);

// The root mean square; 0 for no samples.
double level(audio::SampleView samples);

// How much quieter `after` is than `before`.
double decibels_lost(audio::SampleView before, audio::SampleView after);

// The strongest frequency in the last tenth of a second, to the nearest 10 Hz; 0 for silence.
int main_frequency(audio::SampleView samples);

}  // namespace quilm::test
