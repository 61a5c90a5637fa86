/*
 * Measures the echo handling on synthetic speech. One voice is played into a simulated room, what
 * the microphone would hear is put through the canceller frame by frame, and levels before and
 * after are compared in decibels. The first three seconds are left out, as the canceller needs
 * them to adapt. All signals have the same length of twelve seconds, which the frame loop and the
 * sums rely on.
 */
#include "sound/echo_room.h"

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "audio/echo.h"
#include "base/saturate.h"
#include "sound/waves.h"
#include "support/linux/subprocess.h"
#include "support/temp_folder.h"

namespace quilm::test {
namespace {

using audio::Samples;
using audio::SampleView;

constexpr std::size_t kLength = audio::samples_in(12 * kSecond);
constexpr std::size_t kSettled = audio::samples_in(3 * kSecond);
constexpr Millis kTimeInTheAir = 5;

Samples speech(const std::string& voice, const std::string& words) {
    constexpr std::size_t kWaveHeaderBytes = 44;
    constexpr double kSpeakingLevel = 2500;
    const TempFolder folder;
    run({"flite", "-voice", voice, "-t", words, "-o", path_to_utf8(folder / "speech.wav")});
    // The samples are taken as they stand behind the header, with no conversion of rate or
    // channels, so the voice has to match the format of audio::Samples.
    const std::string data = folder.read("speech.wav").substr(kWaveHeaderBytes);
    Samples samples(data.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), data.data(), samples.size() * sizeof(std::int16_t));
    // Taken before the padding below, so that the silence at the end does not lower the level and
    // raise the gain.
    const double gain = kSpeakingLevel / level(samples);
    for (std::int16_t& sample : samples) {
        sample = sat::cast<std::int16_t>(std::lround(sample * gain));
    }
    samples.resize(kLength);
    return samples;
}

// It comes in once the canceller has had its time.
Samples near_voice() {
    Samples samples =
        speech("slt",
               "Yes, I saw the note on the door this morning and rang their office straight away. "
               "They promised to bring it tomorrow between nine and eleven, so please stay in.");
    // Three seconds of silence go in front, and the resize cuts off as much at the end to keep the
    // length.
    samples.insert(samples.begin(), kSettled, 0);
    samples.resize(kLength);
    return samples;
}

// What the microphone hears of the speaker, over a faint hiss of its own.
Samples echo_of(const Samples& played, Millis delay) {
    constexpr int kReflections = 12;
    constexpr double kDirectGain = 0.5;
    constexpr double kFadePerReflection = -0.6;
    constexpr std::size_t kLongestDetour = audio::samples_in(6);
    constexpr int kHiss = 4;

    // Seeded with its default, so the same input gives the same room and hiss on each run.
    std::minstd_rand random;
    std::vector<double> heard(played.size());
    std::size_t lag = audio::samples_in(delay);
    for (int reflection = 0; reflection <= kReflections; ++reflection) {
        // The gains run 0.5, -0.3, 0.18 and so on, shrinking and changing sign with each
        // reflection. The sum is kept in doubles and rounded and clamped only once, at the end.
        const double gain = kDirectGain * std::pow(kFadePerReflection, reflection);
        for (std::size_t i = lag; i < heard.size(); ++i) {
            heard[i] += gain * played[i - lag];
        }
        // At least one sample is added, so no two reflections arrive together, and each comes at
        // most 6 ms after the one before.
        lag += 1 + random() % kLongestDetour;
    }
    Samples samples;
    for (const double sample : heard) {
        const int hiss = static_cast<int>(random() % (2 * kHiss + 1)) - kHiss;
        samples.push_back(sat::cast<std::int16_t>(std::lround(sample) + hiss));
    }
    return samples;
}

// Both views must be equally long and a whole number of frames, because subspan() does not check
// its range. Each call builds a new canceller, so nothing learnt in one run helps the next.
Samples cancel(SampleView played, SampleView heard, Millis delay) {
    const auto far_end = std::make_shared<audio::FarEnd>();
    far_end->set_latency(delay - kTimeInTheAir);
    audio::Echo echo(far_end, audio::make_webrtc_canceller());
    Samples sent;
    for (std::size_t at = 0; at < heard.size(); at += audio::kFrameSamples) {
        // The played frame goes in ahead of the heard one, so the canceller knows the far end
        // before it has to remove its echo.
        far_end->push(played.subspan(at, audio::kFrameSamples));
        const Samples frame = echo.process(heard.subspan(at, audio::kFrameSamples));
        sent.insert(sent.end(), frame.begin(), frame.end());
    }
    return sent;
}

// Only a view, so it must not outlive the samples. A temporary may be passed only where the result
// is used up within the same expression.
SampleView once_settled(const Samples& samples) {
    return SampleView(samples).subspan(kSettled);
}

}  // namespace

Samples far_voice() {
    return speech("rms",
                  "Hello, it is me again. I am calling about the parcel that should have come on Thursday. "
                  "The driver says that nobody was at home, but I waited by the window all afternoon. Could "
                  "you ask them to try once more, some time before the weekend?");
}

double echo_reduction_db(Millis delay) {
    const Samples played = far_voice();
    const Samples heard = echo_of(played, delay);
    return decibels_lost(once_settled(heard), once_settled(cancel(played, heard, delay)));
}

double double_talk_loss_db(Millis delay) {
    const Samples played = far_voice();
    const Samples near = near_voice();
    Samples heard = echo_of(played, delay);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // Clamped at full scale, so that a loud sum does not wrap round.
        heard[i] = sat::add(heard[i], near[i]);
    }
    const Samples sent = cancel(played, heard, delay);

    // Only the part of what is sent that is the near voice counts: echo that leaks must not make up for
    // voice that is lost. The voice alone goes the same way, so that the filters' delay and phase match.
    const Samples alone = cancel(Samples(kLength), near, delay);
    // Projects what is sent onto the voice that went through alone. If the voice comes out at half
    // strength with unrelated echo on top, shared is half of whole and the logarithm gives about 6
    // dB.
    double shared = 0;
    double whole = 0;
    for (std::size_t i = kSettled; i < kLength; ++i) {
        shared += static_cast<double>(sent[i]) * alone[i];
        whole += static_cast<double>(alone[i]) * alone[i];
    }
    // The first term is what the voice loses even without an echo, the second what the far voice
    // costs it on top. The second is finite only if shared is above zero.
    return decibels_lost(once_settled(near), once_settled(alone)) + 20 * std::log10(whole / shared);
}

}  // namespace quilm::test
