/*
 * Checks the pure functions that prepare a log for sending: `scrub` masks personal data in a line,
 * `segments` cuts the text into pieces with the newest first, and `part_size` decides how many
 * bytes of a piece fit into one message.
 */
#include "engine/logrelay/outgoing_log.h"

#include <string>

#include <gmock/gmock.h>

#include "engine/logrelay/scrub.h"

namespace quilm::engine {
namespace {

using testing::ElementsAre;

TEST(Scrub, MasksNumbersAndAddressesAndNothingElse) {
    // Seven digits are the fewest that get masked, with the last two kept; six stay as they are. A
    // hardware address must stand free of other letters or digits, and an e-mail address needs a
    // name and a dot in its domain.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"call +1 (415) 555-0100 - ended", "call •••••••••00 - ended"},
        {"(030) 1234", "•••••34"},
        {"code 123 456, port +80 (x)", "code 123 456, port +80 (x)"},
        {"at a4:5E:60:f2:0b:9c.", "at a4:…:9c."},
        {"xa4:5E:60:f2:0b:9c a4:5E:60:f2:0b:9cd", "xa4:5E:60:f2:0b:9c a4:5E:60:f2:0b:9cd"},
        {"from <jörg.m+x@example.org>", "from <•••@example.org>"},
        {"anna1234567@example.org", "•••@example.org"},
        {"anna@1234567.example", "•••@•••••67.example"},
        {"@example.org root@localhost", "@example.org root@localhost"},
        {"+", "+"},
    };
    for (const auto& [line, scrubbed] : cases) {
        EXPECT_EQ(logrelay::scrub(line), scrubbed);
    }
}

TEST(Segments, PutsTheHeaderFirstAndThenTheNewestLines) {
    // "three\nfour\n" takes 11 of the 12 bytes and "two\n" would make 15, so it opens the next
    // piece. Within a piece the lines keep their order.
    EXPECT_THAT(logrelay::segments("H", "one\ntwo\nthree\nfour\n", 12),
                ElementsAre("H", "three\nfour\n", "one\ntwo\n"));
    // A line over the limit is cut from its end backwards.
    EXPECT_THAT(logrelay::segments("H", "a long line\n", 5), ElementsAre("H", "line\n", "long ", "a "));
    EXPECT_THAT(logrelay::segments("H", "", 5), ElementsAre("H"));
}

TEST(Segments, LeavesOutTheOldestLinesOfAnEndlessLog) {
    const std::string body = std::string(5000, 'o') + "new\n";
    const auto pieces = logrelay::segments("H", body, 4);
    // The 5004 bytes would need 1251 pieces of four. The cap of 1000 includes the header, so 999
    // remain for the newest text.
    ASSERT_EQ(pieces.size(), 1000U);
    EXPECT_EQ(pieces[1], "new\n");
}

TEST(PartSize, FillsTheBudgetAndLeavesAByteForTheLastPart) {
    struct Case {
        std::size_t remaining;
        std::size_t budget;
        relay::PartSize size;
    };
    const Case cases[] = {
        {1000, 360, {137, false}}, {131, 360, {131, true}}, {132, 360, {131, false}}, {1, 129, {1, true}},
        {1, 128, {0, false}},      {9, 118, {1, false}},    {9, 117, {0, false}},     {9, 0, {0, false}},
    };
    for (const auto& [remaining, budget, size] : cases) {
        EXPECT_EQ(relay::part_size(remaining, budget, 4, 1, 1), size) << remaining << " in " << budget;
    }
}

}  // namespace
}  // namespace quilm::engine
