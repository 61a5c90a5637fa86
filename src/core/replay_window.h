#pragma once

#include <cstdint>

namespace quilm::core {

// Remembers which of the 64 newest counters were accepted, so that datagrams may come late but never twice.
class ReplayWindow {
public:
    bool is_fresh(std::uint32_t counter) const {
        const std::int64_t age = highest_ - counter;
        return age < 0 || (age < kWidth && (seen_ & bit(age)) == 0);
    }

    // Only for a fresh counter whose datagram proved genuine.
    void accept(std::uint32_t counter) {
        if (counter > highest_) {
            const std::int64_t step = counter - highest_;
            seen_ = step < kWidth ? seen_ << step : 0;
            highest_ = counter;
        }
        seen_ |= bit(highest_ - counter);
    }

private:
    static constexpr std::int64_t kWidth = 64;

    static std::uint64_t bit(std::int64_t age) { return std::uint64_t{1} << age; }

    std::int64_t highest_ = -1;
    std::uint64_t seen_ = 0;
};

}  // namespace quilm::core
