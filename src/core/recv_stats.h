#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/time.h"

namespace quilm::core {

struct RecvReport {
    std::uint32_t got = 0;
    std::uint32_t lost = 0;
    std::uint32_t late95 = 0;  // ms
    std::uint32_t gap = 0;     // ms

    bool operator==(const RecvReport&) const = default;
};

// Judges a datagram path by the counters and times of what arrives on it.
class RecvStats {
public:
    void reset() { *this = RecvStats{}; }
    void update(std::int64_t counter, Millis now);

    // Closes the window; while nothing has arrived it gives nothing and leaves the window open.
    std::optional<RecvReport> report(Millis now);

private:
    static constexpr double kUsualSpacing = 20.0;

    struct Window {
        std::vector<Millis> excess_delays;
        std::vector<double> spacings;
        Millis largest_gap = 0;
        std::uint32_t received = 0;
        std::uint32_t lost = 0;
    };

    void measure(std::int64_t steps, Millis elapsed);

    Window window_;
    std::optional<std::int64_t> last_counter_;
    Millis last_time_ = 0;
    double spacing_ = kUsualSpacing;  // ms from one counter to the next
};

}  // namespace quilm::core
