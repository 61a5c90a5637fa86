#include "base/log.h"

#include <gmock/gmock.h>

namespace quilm {
namespace {

TEST(Log, TheLongestMatchingTargetDecides) {
    std::vector<std::string> lines;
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

}  // namespace
}  // namespace quilm
