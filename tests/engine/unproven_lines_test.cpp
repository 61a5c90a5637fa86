/*
 * Checks how a turn limits log lines about callers that have proved nothing. Such lines go in
 * through `note_unproven` and ordinary ones through `note_str`; the fixture catches what reaches
 * the process log, with its time. At most three unproven lines are written in any second, and the
 * rest are held until a tick has room, then summed by kind. The turn's own `log_lines` are checked
 * as well, since a flood there must not push out the phone's lines.
 */
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "base/log.h"
#include "engine/turn.h"
#include "support/seeded_random.h"

namespace quilm::engine {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Ge;
using testing::SizeIs;

// A turn on a fake clock with a tick every 250 ms, and its lines as the process log writes them, each with
// its time.
struct Lines : testing::Test {
    Lines() {
        log::install(log::Filter(), [this](log::Level, std::string_view, std::string_view line) {
            written.emplace_back(turn.now(), std::string(line));
        });
    }
    // The installed function holds `this`, so it has to be gone before the fixture is.
    ~Lines() override { log::install(log::Filter(), nullptr); }

    // Runs each tick that is due before starting the turn at `now`: `at(999)` ticks at 250, 500
    // and 750, and `at(1000)` once more. Times must not go backwards.
    void at(Millis now) {
        for (; next_tick <= now; next_tick += 250) {
            turn.begin(next_tick);
            turn.sum_held_lines();
        }
        turn.begin(now);
    }

    std::vector<std::string> written_texts() const {
        std::vector<std::string> texts;
        for (const auto& [time, text] : written) {
            texts.push_back(text);
        }
        return texts;
    }

    test::SeededRandom random;
    Turn turn{0, random, [] { return Bytes{}; }};
    Millis next_tick = 250;
    std::vector<std::pair<Millis, std::string>> written;
};

TEST_F(Lines, SumTheUnprovenOnesHeldBackAtTheFirstTickWithRoom) {
    at(0);
    for (int caller = 1; caller <= 5; ++caller) {
        turn.note_unproven("lan: {} said nothing", caller);
    }
    turn.note_unproven("lan: {} sent a bad hello", 6);
    at(999);
    EXPECT_THAT(written_texts(),
                ElementsAre("lan: 1 said nothing", "lan: 2 said nothing", "lan: 3 said nothing"));

    at(1000);
    turn.note_unproven("lan: {} said nothing", 7);
    turn.note_unproven("lan: {} said nothing", 8);
    at(2000);
    // At 1000 the sum for 4 and 5, worded after the later one, and the line for 6 take two of the
    // three places. Caller 7 gets the third, and 8 waits until 2000.
    EXPECT_THAT(written_texts(),
                ElementsAre("lan: 1 said nothing", "lan: 2 said nothing", "lan: 3 said nothing",
                            "lan: 5 said nothing … and 1 more like it", "lan: 6 sent a bad hello",
                            "lan: 7 said nothing", "lan: 8 said nothing"));
    EXPECT_EQ(turn.log_lines(), written_texts());
}

TEST_F(Lines, KeepAFloodOfUnprovenOnesToAFewASecondAndNeverCrowdOutThePhone) {
    std::vector<std::string> phone_lines;
    const auto phone_says = [&] {
        phone_lines.push_back(fmt::format("call: line {}", phone_lines.size()));
        turn.note_str(phone_lines.back());
    };
    for (int line = 0; line < 300; ++line) {
        phone_says();
    }
    std::map<std::string, std::uint64_t> sent;  // by what the line is about
    for (Millis now = 0; now < kMinute; now += 13) {
        at(now);
        // Steps of 13 ms hit this window once every half second, which adds 120 phone lines to the
        // first 300.
        if (now % 500 < 13) {
            phone_says();
        }
        if (now % 3 == 0) {
            turn.note_unproven("lan: {} called and said nothing", fmt::format("10.0.0.{}", now % 250));
            ++sent["said nothing"];
        } else {
            turn.note_unproven("lan: a hello from {} did not open", now);
            ++sent["did not open"];
        }
    }
    // Gives the last held lines time to be written, so that the totals can match.
    at(kMinute + 2 * kSecond);

    std::vector<std::pair<Millis, std::string>> unproven;
    std::ranges::copy_if(written, std::back_inserter(unproven),
                         [](const auto& line) { return !line.second.starts_with("call: "); });
    std::map<std::string, std::uint64_t> summed;
    const std::regex sum(".* … and ([0-9]+) more like it");
    for (std::size_t i = 0; i < unproven.size(); ++i) {
        if (i >= 3) {
            // Any line is at least a second after the third one before it, wherever the second is
            // taken to begin.
            ASSERT_GE(unproven[i].first - unproven[i - 3].first, kSecond) << "line " << i;
        }
        const std::string& text = unproven[i].second;
        std::smatch match;
        const std::uint64_t more = std::regex_match(text, match, sum) ? std::stoull(match[1]) : 0;
        // A written line stands for itself and for those it sums up: "and 4 more like it" counts
        // as 5.
        summed[text.find("said nothing") != std::string::npos ? "said nothing" : "did not open"] += 1 + more;
    }
    EXPECT_EQ(summed, sent);
    // Also shows that the limit is used to the full, and makes sure there are 50 lines to step
    // back over below.
    ASSERT_THAT(unproven, SizeIs(Ge(3 * 60)));

    std::vector<std::string> kept_phone;
    std::vector<std::string> kept_unproven;
    for (const std::string& line : turn.log_lines()) {
        (line.starts_with("call: ") ? kept_phone : kept_unproven).push_back(line);
    }
    EXPECT_EQ(kept_phone, phone_lines);
    std::vector<std::string> latest;
    for (auto line = unproven.end() - 50; line != unproven.end(); ++line) {
        latest.push_back(line->second);
    }
    // Of the unproven lines just the latest 50 are kept, while all 420 phone lines are still
    // there.
    EXPECT_THAT(kept_unproven, ElementsAreArray(latest));
}

}  // namespace
}  // namespace quilm::engine
