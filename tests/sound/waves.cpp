/*
 * Makes test sounds and measures others by loudness and pitch. No state lasts between calls, so
 * equal input gives equal results. `main_frequency` uses `level` to turn away near-silence, then
 * tries frequencies one by one with `power_at`.
 */
#include "sound/waves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace quilm::test {
namespace {

double radians_per_sample(double hertz) {
    return 2 * std::numbers::pi * hertz / audio::kSampleRate;
}

// Goertzel's algorithm.
double power_at(double hertz, audio::SampleView samples) {
    const double factor = 2 * std::cos(radians_per_sample(hertz));
    double last = 0;
    double before = 0;
    for (const std::int16_t sample : samples) {
        const double next = sample + factor * last - before;
        before = last;
        last = next;
    }
    // Grows with the number of samples, so only powers taken over equally many samples compare.
    return last * last + before * before - factor * last * before;
}

}  // namespace

audio::Samples tone(double hertz, std::size_t count, std::size_t first, double amplitude) {
    audio::Samples samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Counting from `first` makes chunks join seamlessly: 100 samples from 0, then 100 from
        // 100, equal 200 from 0.
        const double phase = radians_per_sample(hertz) * static_cast<double>(first + i);
        samples[i] = static_cast<std::int16_t>(amplitude * std::sin(phase));
    }
    return samples;
}

audio::Samples noise(std::size_t count) {
    constexpr int kAmplitude = 4000;
    std::minstd_rand random;
    audio::Samples samples(count);
    // The remainder is 0 to 8000, so samples span -4000 to 4000. The cast comes before the
    // subtraction, which would wrap if unsigned.
    std::ranges::generate(samples,
                          [&] { return static_cast<int>(random() % (2 * kAmplitude + 1)) - kAmplitude; });
    return samples;
}

double level(audio::SampleView samples) {
    double sum = 0;
    for (const double sample : samples) {
        sum += sample * sample;
    }
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

double decibels_lost(audio::SampleView before, audio::SampleView after) {
    return 20 * std::log10(level(before) / level(after));
}

int main_frequency(audio::SampleView samples) {
    constexpr int kStep = 10;
    constexpr int kHighest = 4000;
    constexpr double kSilence = 20;
    // Multiples of 10 Hz fit whole cycles into a tenth of a second (440 Hz makes 44), which keeps
    // neighbouring steps apart.
    const auto recent = samples.last(std::min(samples.size(), audio::samples_in(kSecond / kStep)));
    if (level(recent) < kSilence) {
        return 0;
    }
    int strongest = 0;
    double most_power = 0;
    for (int hertz = kStep; hertz <= kHighest; hertz += kStep) {
        if (const double power = power_at(hertz, recent); power > most_power) {
            most_power = power;
            strongest = hertz;
        }
    }
    return strongest;
}

}  // namespace quilm::test
