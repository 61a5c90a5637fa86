/*
 * Measures calls in three ways: how much echo is removed and what that costs the near voice, how
 * long the engine takes over a microphone frame beside a bare Opus encode, and how long a beep
 * takes to the phone and back to the speaker. run() takes them in that order and then prints the
 * chosen figures beside their goals. A missed goal is only visible in the output, while an
 * exception makes the program fail. All of it runs after main has started over in a network of its
 * own.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fmt/core.h>
#include <opus.h>

#include "calls/support/live_call.h"
#include "calls/support/wired_calls.h"
#include "own_network.h"
#include "sound/echo_room.h"
#include "sound/private_pulse.h"
#include "sound/waves.h"

namespace quilm::bench {
namespace {

using audio::Samples;
using audio::SampleView;

// Medians over all frames of all rounds, in microseconds.
struct FrameCost {
    double engine_us = 0;
    double opus_us = 0;
};

// The two take turns on each frame of speech, so that the machine's load falls on both alike.
FrameCost frame_cost() {
    constexpr int kRounds = 5;
    constexpr int kBitRate = 24'000;
    test::EngineRig rig;
    test::WiredPhone phone(rig);
    const test::WiredCalls calls(rig, phone);
    phone.show_invite();
    phone.link_up("qr");
    // The frames below have to give datagrams, so the engine is first linked and then put into an
    // answered call.
    phone.order({{"do", "ring"}, {"num", "1"}});
    rig.command({{"cmd", "answer"}});

    const std::unique_ptr<OpusEncoder, void (*)(OpusEncoder*)> opus(
        opus_encoder_create(audio::kSampleRate, 1, OPUS_APPLICATION_VOIP, nullptr), opus_encoder_destroy);
    opus_encoder_ctl(opus.get(), OPUS_SET_BITRATE(kBitRate));

    const Samples speech = test::far_voice();
    std::vector<double> engine_us;
    std::vector<double> opus_us;
    for (int round = 0; round < kRounds; ++round) {
        // The speech has to be a whole number of frames long, since subspan may not reach past its
        // end.
        for (std::size_t at = 0; at < speech.size(); at += audio::kFrameSamples) {
            const SampleView frame = SampleView(speech).subspan(at, audio::kFrameSamples);
            // The samples are copied into the input here, ahead of the clock, so that the copy is
            // not counted as the engine's work.
            const engine::Input input = engine::input::Mic{{frame.begin(), frame.end()}};
            std::vector<engine::Effect> effects;
            ByteArray<400> packet;
            int length = 0;
            engine_us.push_back(
                duration_of<std::micro>([&] { effects = rig.engine().handle(input, rig.now()); }));
            opus_us.push_back(duration_of<std::micro>([&] {
                length =
                    opus_encode(opus.get(), frame.data(), audio::kFrameSamples, packet.data(), packet.size());
            }));
            // opus_encode returns a negative number on an error. The datagram has to be the
            // engine's first effect; a frame that gave none would make the engine look cheaper
            // than it is.
            if (length <= 0 || !test::EngineRig::find<engine::WifiSend>(effects.at(0))) {
                throw std::runtime_error("a frame gave no datagram");
            }
        }
    }
    return {median(engine_us), median(opus_us)};
}

// Where a sound begins after half a second of quiet.
std::vector<std::size_t> onsets(SampleView samples) {
    constexpr int kThreshold = test::kToneAmplitude / 4;
    std::vector<std::size_t> found;
    std::size_t quiet = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool loud = std::abs(samples[i]) > kThreshold;
        // `quiet` counts the samples in a row that stay within the threshold. A tone's own zero
        // crossings are far too short to count as a pause, so each beep gives one onset. A sound
        // within the first half second gives none, as `quiet` starts at 0.
        if (loud && quiet >= audio::samples_in(500)) {
            found.push_back(i);
        }
        quiet = loud ? 0 : quiet + 1;
    }
    return found;
}

// A beep a second goes into the microphone, and the phone says back what it hears. The period is no
// multiple of a frame, so the beeps fall on every part of one.
std::vector<double> loop_times() {
    constexpr Millis kPeriod = 1003;
    // 12 s hold about twelve periods of 1003 ms, so a few beeps may go missing at the edges or on
    // the way.
    constexpr std::size_t kLeastBeeps = 8;
    test::PrivatePulse pulse;
    Samples beep = test::tone(700, audio::samples_in(60));
    // The added zeros are the pause: 60 ms of tone and 943 ms of quiet, more than the half second
    // that onsets() asks for.
    beep.resize(audio::samples_in(kPeriod));
    pulse.speak(beep);
    const test::LiveCall call;

    // Onsets are compared by their sample index, so both recordings have to start at the same
    // moment.
    const auto [microphone, speaker] = pulse.record(12 * kSecond);
    const auto returns = onsets(speaker);
    std::vector<double> times;
    for (const std::size_t spoken : onsets(microphone)) {
        const auto back = std::ranges::upper_bound(returns, spoken);
        // A return counts only within one period, or a lost beep would be paired with the next
        // one's return. Spoken at 1000 ms, with returns at 1120 and 2123, gives 120 ms; without
        // the first return the gap is 1123 ms and the beep is left out.
        if (back != returns.end() && *back - spoken < beep.size()) {
            times.push_back(static_cast<double>(*back - spoken) * kSecond / audio::kSampleRate);
        }
    }
    if (times.size() < kLeastBeeps) {
        throw std::runtime_error(fmt::format("only {} beeps came back", times.size()));
    }
    return times;
}

void run() {
    std::vector<double> reductions;
    std::vector<double> losses;
    for (const Millis delay : {40, 120, 250}) {
        reductions.push_back(test::echo_reduction_db(delay));
        losses.push_back(test::double_talk_loss_db(delay));
        fmt::print("echo {:>3} ms late: {:.1f} dB quieter; the near voice loses {:.1f} dB while both speak\n",
                   delay, reductions.back(), losses.back());
    }
    const FrameCost cost = frame_cost();
    fmt::print("a frame to its sealed datagram: {:.1f} us; a bare Opus encode: {:.1f} us\n", cost.engine_us,
               cost.opus_us);
    const std::vector<double> loops = loop_times();
    fmt::print("microphone to phone to speaker: {} beeps, {:.0f} to {:.0f} ms\n\n", loops.size(),
               std::ranges::min(loops), std::ranges::max(loops));

    std::map<std::string, double> figures;
    const auto judge = [&](const std::string& name, double value, std::string_view goal) {
        figures[name] = value;
        fmt::print("{:<16}{:>10.2f}   {}\n", name, value, goal);
    };
    judge("loop_ms", median(loops), "at most 150");
    judge("frame_vs_opus", cost.engine_us / cost.opus_us, "at most 1.3");
    // Of the three delays the worst stands for both echo figures: the smallest reduction and the
    // largest loss.
    judge("echo_db", std::ranges::min(reductions), "at least 35");
    judge("double_talk_db", std::ranges::max(losses), "at most 5");
    fmt::print("{}\n", json::dump(figures));
}

}  // namespace
}  // namespace quilm::bench

int main(int, char** arguments) {
    return quilm::bench::in_own_network("voice", arguments, quilm::bench::run);
}
