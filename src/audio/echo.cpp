#include "audio/echo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "base/log.h"

namespace quilm::audio {
namespace {

constexpr log::Target kLog{"quilm_audio::echo"};

constexpr std::size_t kFarEndSamples = samples_in(kSecond);
constexpr double kSpeakingEnergy = 1e-5;
constexpr double kLeastEnergy = 1e-10;

double mean_square(SampleView samples) {
    double sum = 0;
    for (const std::int16_t sample : samples) {
        const double scaled = static_cast<float>(sample) / kFullScale;
        sum += scaled * scaled;
    }
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

}  // namespace

void FarEnd::push(SampleView samples) {
    const std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    if (samples_.size() > kFarEndSamples) {
        samples_.erase(samples_.begin(), samples_.end() - kFarEndSamples);
    }
}

void FarEnd::take_blocks(Samples& blocks) {
    const std::lock_guard lock(mutex_);
    const auto end = samples_.end() - static_cast<std::ptrdiff_t>(samples_.size() % kBlockSamples);
    blocks.assign(samples_.begin(), end);
    samples_.erase(samples_.begin(), end);
}

Echo::Echo(std::shared_ptr<FarEnd> far_end, std::unique_ptr<Canceller> canceller)
    : far_end_(std::move(far_end)), canceller_(std::move(canceller)), failed_(canceller_ == nullptr) {
    played_.reserve(kFarEndSamples);
    if (canceller_) {
        kLog.info("echo: handling on ({})", canceller_->name());
    }
}

Echo::~Echo() {
    warn_of_failure();
    kLog.info("{}", end_report());
}

Samples Echo::process(SampleView frame) {
    Samples output(frame.begin(), frame.end());
    if (frame.size() != kFrameSamples || failed_) {
        return output;
    }
    far_end_->take_blocks(played_);
    try {
        cancel(output);
    } catch (const std::exception&) {
        failed_ = true;
        return {frame.begin(), frame.end()};
    }
    if (mean_square(played_) > kSpeakingEnergy) {
        ++active_;
        in_energy_ += mean_square(frame);
        out_energy_ += mean_square(output);
    }
    return output;
}

void Echo::cancel(Samples& frame) {
    for (std::size_t at = 0; at < played_.size(); at += kBlockSamples) {
        canceller_->render(std::span(played_).subspan(at).first<kBlockSamples>());
    }
    const Millis latency = far_end_->latency() + microphone_latency_;
    for (std::size_t at = 0; at < frame.size(); at += kBlockSamples) {
        if (!canceller_->capture(std::span(frame).subspan(at).first<kBlockSamples>(), latency)) {
            ++refused_;
        }
    }
}

void Echo::watch(Millis microphone_latency) {
    microphone_latency_ = microphone_latency;
    warn_of_failure();
}

void Echo::warn_of_failure() {
    if (failed_ && !std::exchange(warned_, true)) {
        kLog.warn("echo: the canceller failed, the voice passes unchanged for the rest of the call");
    }
}

std::string Echo::end_report() const {
    const double reduction =
        in_energy_ > 0 ? 10 * std::log10(in_energy_ / std::max(out_energy_, kLeastEnergy)) : 0;
    const std::optional<Millis> delay = canceller_ ? canceller_->delay() : std::nullopt;
    return fmt::format(
        "echo: end, path {}, delay {}, microphone {:.1f} dB quieter while the caller spoke ({} s), refused "
        "{}",
        failed_ ? "failed, unchanged" : canceller_->name(),
        delay ? fmt::format("{} ms", *delay) : "not found", reduction, active_ * kFrameDuration / kSecond,
        refused_);
}

}  // namespace quilm::audio
