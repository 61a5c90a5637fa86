#pragma once

#include <chrono>
#include <concepts>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/result.h"

namespace quilm::os {

// The name that debuggers show; Linux keeps its first 15 bytes.
void name_this_thread(const std::string& name);

// Starts a named thread. Like `std::jthread`, it hands `body` the stop token if `body` takes one.
template <class Body>
Result<std::jthread> start_thread(std::string name, Body body) {
    try {
        return std::jthread([name = std::move(name), body = std::move(body)](std::stop_token stop) mutable {
            name_this_thread(name);
            if constexpr (std::invocable<Body&, std::stop_token>) {
                body(std::move(stop));
            } else {
                body();
            }
        });
    } catch (const std::system_error& error) {
        return fail(error.what());
    }
}

// Returns false, and at once, when a stop is requested.
bool sleep_for(std::chrono::milliseconds duration, const std::stop_token& stop);

}  // namespace quilm::os
