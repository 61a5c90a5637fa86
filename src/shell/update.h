#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "shell/scheduler.h"

namespace quilm::shell {

namespace update {

using Version = std::array<std::uint32_t, 3>;  // major, minor, patch

std::optional<Version> parse_version(std::string_view text);

// The live version that the document names for the platform, when it is newer than the running one.
std::optional<std::string> newer_release_version(const Json& document, std::string_view platform,
                                                 std::string_view running);

// Asks the update site with the system's curl, and waits. None for every kind of failure.
std::optional<Json> fetch_latest_release(std::string_view host, std::stop_token stop);

}  // namespace update

// Asks once a day whether a newer version is out. It downloads nothing.
class UpdateCheck {
public:
    using Fetch = std::function<std::optional<Json>(std::stop_token)>;
    using OnAnswer = std::function<void(const std::optional<std::string>& newer_version)>;

    UpdateCheck(Scheduler& scheduler, Fetch fetch, OnAnswer on_answer);

private:
    void check_after(std::chrono::milliseconds wait);
    void on_fetched(const std::optional<Json>& document);

    Scheduler& scheduler_;
    Fetch fetch_;
    OnAnswer on_answer_;
};

}  // namespace quilm::shell
