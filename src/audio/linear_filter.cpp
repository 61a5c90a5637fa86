#include "audio/linear_filter.h"

#include <algorithm>
#include <array>

#include <speex/speex_echo.h>

namespace quilm::audio {
namespace {

constexpr int kFilterLength = samples_in(200);

// The echo is aimed this far into the filter, and may stray either way before it is aimed again. Aiming
// costs all that the filter has learnt, so the latency's own jitter must never cause it.
constexpr Millis kAim = 40;
constexpr std::ptrdiff_t kEarliest = samples_in(20);
constexpr std::ptrdiff_t kLatest = samples_in(50);
constexpr int kBlocksPerWindow = 25;

}  // namespace

LinearFilter::LinearFilter()
    : state_(speex_echo_state_init(kBlockSamples, kFilterLength), speex_echo_state_destroy) {
    int rate = kSampleRate;
    speex_echo_ctl(state_.get(), SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
}

void LinearFilter::render(Canceller::BlockView played) {
    in_flight_.insert(in_flight_.end(), played.begin(), played.end());
}

void LinearFilter::capture(Canceller::MutableBlock heard, Millis latency) {
    std::array<std::int16_t, kBlockSamples> played{};
    if (in_flight_.size() >= played.size()) {
        const auto end = in_flight_.begin() + kBlockSamples;
        std::copy(in_flight_.begin(), end, played.begin());
        in_flight_.erase(in_flight_.begin(), end);
    }
    std::array<std::int16_t, kBlockSamples> rest{};
    speex_echo_cancellation(state_.get(), heard.data(), played.data(), rest.data());
    std::ranges::copy(rest, heard.begin());
    keep_aligned(latency);
}

void LinearFilter::keep_aligned(Millis latency) {
    const auto due = static_cast<std::ptrdiff_t>(samples_in(std::max<Millis>(latency - kAim, 0)));
    const std::ptrdiff_t excess = std::ssize(in_flight_) - due;
    const bool first = blocks_in_window_++ == 0;
    least_excess_ = first ? excess : std::min(least_excess_, excess);
    most_excess_ = first ? excess : std::max(most_excess_, excess);
    if (blocks_in_window_ < kBlocksPerWindow) {
        return;
    }
    blocks_in_window_ = 0;
    if (least_excess_ > kEarliest) {
        in_flight_.erase(in_flight_.begin(), in_flight_.begin() + least_excess_);
    } else if (most_excess_ < -kLatest) {
        in_flight_.insert(in_flight_.begin(), static_cast<std::size_t>(-most_excess_), 0);
    }
}

}  // namespace quilm::audio
