#pragma once

#include <chrono>
#include <thread>

namespace quilm::test {

// Only a failing test waits this long, so it can suit the busiest machine.
inline constexpr std::chrono::seconds kPatience{60};

// Whether the condition came to hold: `ASSERT_TRUE(eventually([&] { return fs::exists(file); }));`
template <class Condition>
[[nodiscard]] bool eventually(Condition holds, std::chrono::milliseconds limit = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace quilm::test
