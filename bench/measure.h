#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>

// What the benchmarks share: how they time work, take the middle of their rounds and end.
namespace quilm::bench {

// A benchmark whose work went wrong has no figure to give.
inline void require(bool holds, const std::string& what) {
    if (!holds) {
        throw std::runtime_error(what);
    }
}

// The time that `work` takes, counted in `Period` (std::milli, std::micro).
template <class Period, class Work>
double duration_of(Work work) {
    const auto began = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, Period>(std::chrono::steady_clock::now() - began).count();
}

inline double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.at(values.size() / 2);
}

// Runs the benchmark, and turns a failure into a line and the exit code.
template <class Run>
int run_benchmark(const char* name, Run run) {
    try {
        run();
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        fmt::print(stderr, "{} bench: {}\n", name, error.what());
        return EXIT_FAILURE;
    }
}

}  // namespace quilm::bench
