#pragma once

#include <cstdint>
#include <random>

#include "core/random.h"

namespace quilm::test {

// The same bytes on every run, so that a failure can be repeated.
class SeededRandom final : public core::Random {
public:
    explicit SeededRandom(std::uint32_t seed = 1) : generator_(seed) {}

    void fill(MutableByteView out) override {
        for (std::uint8_t& byte : out) {
            byte = static_cast<std::uint8_t>(generator_());
        }
    }

private:
    std::mt19937 generator_;
};

}  // namespace quilm::test
