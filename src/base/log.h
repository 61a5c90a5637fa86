#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

namespace quilm::log {

enum class Level { Trace, Debug, Info, Warn, Error, Off };

// Which lines are written: "warn", or levels by target, as in "info,quilm_lan=debug".
// The longest name that starts a target decides for it; what cannot be read is passed over.
class Filter {
public:
    explicit Filter(std::string_view rules = {});

    bool allows(std::string_view target, Level level) const;

private:
    std::vector<std::pair<std::string, Level>> rules_{{"", Level::Info}};
};

using Sink = std::function<void(Level, std::string_view target, std::string_view line)>;

// Until this is called nothing is logged. The sink is called by one thread at a time.
void install(Filter filter, Sink sink);

// Logs to standard error, filtered by QUILM_LOG.
void install_from_environment();

// A named source of log lines: `constexpr log::Target kLog{"quilm_lan"};`
class Target {
public:
    constexpr explicit Target(std::string_view name) : name_(name) {}

    template <class... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::Debug, format, fmt::make_format_args(args...));
    }

    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::Info, format, fmt::make_format_args(args...));
    }

    template <class... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::Warn, format, fmt::make_format_args(args...));
    }

    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::Error, format, fmt::make_format_args(args...));
    }

private:
    void write(Level level, fmt::string_view format, fmt::format_args args) const;

    std::string_view name_;
};

}  // namespace quilm::log
