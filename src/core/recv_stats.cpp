/*
 * Measures loss, jitter and silence on a path from the counters and arrival times alone. Arrivals
 * gather in an open window, which report closes and sums up. The last counter and time outlive the
 * window, so the first arrival of the next one is measured against them, and the median spacing of
 * a closed window becomes the yardstick for later delays.
 */
#include "core/recv_stats.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quilm::core {
namespace {

constexpr std::int64_t kMaxReordering = 1000;  // a counter further back means that the sender began anew
constexpr std::int64_t kMaxLostInOneGap = 500;
constexpr std::size_t kFewestSpacings = 5;
constexpr double kShortestSpacing = 5.0;
constexpr double kLongestSpacing = 200.0;

template <class T>
T percentile(std::vector<T>& samples, std::size_t percent) {
    if (samples.empty()) {
        return {};
    }
    // Reorders the samples in place. Of five samples, 50 percent picks index 2 and 95 percent
    // index 4; percent must stay below 100, or the index would reach the end.
    const auto chosen = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() * percent / 100);
    std::ranges::nth_element(samples, chosen);
    return *chosen;
}

Millis whole_millis(double value) {
    constexpr Millis kLargest = std::numeric_limits<Millis>::max();
    // Limits are applied before the cast, because converting a double outside the integer's range
    // is undefined.
    return value >= static_cast<double>(kLargest) ? kLargest : static_cast<Millis>(std::max(value, 0.0));
}

}  // namespace

void RecvStats::update(std::int64_t counter, Millis now) {
    // After counter 5000, a 4000 is dropped as late or repeated, while a 3999 counts as a new
    // beginning and is taken without measuring a gap.
    if (last_counter_ && sat::sub(*last_counter_, counter) <= kMaxReordering) {
        if (counter <= *last_counter_) {
            return;
        }
        measure(sat::sub(counter, *last_counter_), quilm::elapsed(last_time_, now));
    }
    ++window_.received;
    last_counter_ = counter;
    last_time_ = now;
}

void RecvStats::measure(std::int64_t steps, Millis elapsed) {
    // With a spacing of 20 ms, going from counter 10 to 13 in 75 ms means 3 steps: 2 lost, a
    // spacing of 25 ms and an excess delay of 15 ms.
    window_.lost = sat::add(window_.lost, static_cast<std::uint32_t>(std::min(steps - 1, kMaxLostInOneGap)));
    window_.largest_gap = std::max(window_.largest_gap, elapsed);
    const auto time = static_cast<double>(elapsed);
    window_.spacings.push_back(time / static_cast<double>(steps));
    window_.excess_delays.push_back(whole_millis(time - static_cast<double>(steps) * spacing_));
}

std::optional<RecvReport> RecvStats::report(Millis now) {
    if (last_time_ > 0) {
        // Counts the silence still running, and does so before the check for an empty window, so
        // the gap keeps growing there until something arrives.
        window_.largest_gap = std::max(window_.largest_gap, elapsed(last_time_, now));
    }
    if (window_.received == 0) {
        return std::nullopt;
    }
    Window closed = std::exchange(window_, {});
    // With fewer than five spacings the former estimate stays.
    if (closed.spacings.size() >= kFewestSpacings) {
        spacing_ = std::clamp(percentile(closed.spacings, 50), kShortestSpacing, kLongestSpacing);
    }
    return RecvReport{
        .got = closed.received,
        .lost = closed.lost,
        .late95 = static_cast<std::uint32_t>(percentile(closed.excess_delays, 95)),
        .gap = static_cast<std::uint32_t>(closed.largest_gap),
    };
}

}  // namespace quilm::core
