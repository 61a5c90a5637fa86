/*
 * Checks which log lines pass the filter and how they are written. The sink is shared by the whole
 * process, so each test installs its own, logs, and then removes it before the vector that the
 * sink refers to goes out of scope.
 */
#include "base/log.h"

#include <gmock/gmock.h>

namespace quilm {
namespace {

TEST(Log, TheLongestMatchingTargetDecides) {
    std::vector<std::string> lines;
    // Level names may be in either case, a blank may follow a comma, and the entry without a level
    // does not spoil its neighbours. Targets that no entry names pass from info upwards.
    log::install(log::Filter("quilm_app=error, quilm_app::ft=DEBUG,nonsense,quilm_ble=off"),
                 [&](log::Level, std::string_view, std::string_view line) { lines.emplace_back(line); });

    log::Target("quilm_lan").debug("below the default");
    log::Target("quilm_lan").info("lan: {}", 1);
    log::Target("quilm_app::storage").warn("below its parent's level");
    log::Target("quilm_app::ft").debug("files: {}", "two");
    log::Target("quilm_ble").error("switched off");
    log::install(log::Filter(), nullptr);

    EXPECT_THAT(lines, testing::ElementsAre("lan: 1", "files: two"));
}

TEST(Log, WritesEachLineAsOneLineInItsOwnOrder) {
    std::vector<std::string> lines;
    log::install(log::Filter(),
                 [&](log::Level, std::string_view, std::string_view line) { lines.emplace_back(line); });

    // Characters that reorder or break a line are escaped, while the joiners in the next call
    // belong to the writing and stay.
    log::Target("quilm_lan").info("refused ({})", "off\u202e\u2028\u2029\u0085\u2066\n");
    log::Target("quilm_lan").info("texts: {}", "سلام، می\u200cخواهم 你好 \U0001F468\u200d\U0001F469");
    log::install(log::Filter(), nullptr);

    EXPECT_THAT(lines,
                testing::ElementsAre("refused (off\\u{202E}\\u{2028}\\u{2029}\\u{0085}\\u{2066}\\u{000A})",
                                     "texts: سلام، می\u200cخواهم 你好 \U0001F468\u200d\U0001F469"));
}

}  // namespace
}  // namespace quilm
