#include "base/log.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "base/text.h"

namespace quilm::log {
namespace {

struct LevelName {
    Level level;
    std::string_view name;
    spdlog::level::level_enum written_as;
};

constexpr std::array<LevelName, 6> kLevels{{
    {Level::Trace, "trace", spdlog::level::trace},
    {Level::Debug, "debug", spdlog::level::debug},
    {Level::Info, "info", spdlog::level::info},
    {Level::Warn, "warn", spdlog::level::warn},
    {Level::Error, "error", spdlog::level::err},
    {Level::Off, "off", spdlog::level::off},
}};

std::optional<Level> level_named(std::string_view name) {
    const std::string word = text::ascii_lower(text::trim(name));
    const auto* found = std::ranges::find(kLevels, std::string_view(word), &LevelName::name);
    return found == kLevels.end() ? std::nullopt : std::optional(found->level);
}

struct Logger {
    std::mutex mutex;
    Filter filter;
    Sink sink;
};

Logger& logger() {
    static Logger instance;
    return instance;
}

}  // namespace

Filter::Filter(std::string_view rules) {
    for (const std::string_view rule : text::split(rules, ',')) {
        const auto sides = text::split(rule, '=');
        if (const auto level = level_named(sides.back()); level && sides.size() <= 2) {
            rules_.emplace_back(sides.size() == 2 ? text::trim(sides.front()) : "", *level);
        }
    }
}

bool Filter::allows(std::string_view target, Level level) const {
    const auto* best = &rules_.front();
    for (const auto& rule : rules_) {
        if (target.starts_with(rule.first) && rule.first.size() >= best->first.size()) {
            best = &rule;
        }
    }
    return level >= best->second;
}

void install(Filter filter, Sink sink) {
    const std::lock_guard lock(logger().mutex);
    logger().filter = std::move(filter);
    logger().sink = std::move(sink);
}

void install_from_environment() {
    const auto colour = std::getenv("NO_COLOR") ? spdlog::color_mode::never : spdlog::color_mode::automatic;
    auto out =
        std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_color_sink_st>(colour));
    out->set_level(spdlog::level::trace);
    out->set_pattern("%Y-%m-%dT%H:%M:%S.%eZ %^%-7l%$ %v", spdlog::pattern_time_type::utc);

    const char* rules = std::getenv("QUILM_LOG");
    install(Filter(rules ? rules : ""), [out](Level level, std::string_view target, std::string_view line) {
        out->log(kLevels[static_cast<std::size_t>(level)].written_as, "[{}] {}", target, line);
    });
}

void Target::write(Level level, fmt::string_view format, fmt::format_args args) const {
    const std::lock_guard lock(logger().mutex);
    if (logger().sink && logger().filter.allows(name_, level)) {
        // What a peer sends is in many lines: it must not start a line of its own, nor reorder this one.
        logger().sink(level, name_, text::escaped_line(fmt::vformat(format, args)));
    }
}

}  // namespace quilm::log
