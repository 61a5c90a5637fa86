/*
 * Checks how a list of the phone's texts is merged into the stored ones: which live text a row
 * takes over, what it keeps from it, and which texts an adding or a replacing list leaves in
 * place. Each test fills stores.texts, merges rows and compares ids(), where "b1<x" means that row
 * 1 has taken over the live text x and a bare "x" that it still stands alone. The merged texts
 * come out in date order.
 */
#include <limits>
#include <tuple>

#include "records/samples.h"

namespace quilm::engine {
namespace {

using namespace samples;
using testing::ElementsAre;
using testing::SizeIs;

using TextLog = TextStores;
// With replace off, stored rows that the list does not mention stay. The default options in
// merge() treat the list as a replacement.
constexpr TextMergeOptions kAdding{.replace = false};

Text interrupted(std::string id, std::string body, Millis date) {
    Text text = written(std::move(id), std::move(body), date, TextStatus::Failed);
    text.error = kInterrupted;
    return text;
}

// An incoming row matches if its date, or its "sent" time, is less than 180'000 ms away: 179'999
// ties, 180'000 does not. An outgoing row has a wider window of 600'000 ms, and its "sent" time
// does not count. A failed text is not matched unless its error is kInterrupted, where the phone
// may have sent it after all. The row with the lowest Millis covers a gap too wide for plain
// subtraction.
TEST_F(TextLog, ReplacesALiveTextOnlyWithTheRowThatIsTheSameMessage) {
    const Text in = received("x", "hi", kNow);
    const Text out = written("x", "hi", kNow);
    const std::tuple<Text, Json, bool> cases[] = {
        {in, row(1, "hi", kNow + 179'999), true},
        {in, row(1, "hi", kNow + 180'000), false},
        {in, row(1, "hi", kNow + kHour, {{"sent", kNow - 179'999}}), true},
        {in, row(1, "hi!", kNow), false},
        {in, row(1, "hi", kNow, {{"num", kBob}}), false},
        {in, out_row(1, "hi", kNow), false},
        {in, row(1, "hi", std::numeric_limits<Millis>::min()), false},
        {out, out_row(1, "hi", kNow - 599'999), true},
        {out, out_row(1, "hi", kNow + 600'000), false},
        {out, row(1, "hi", kNow + kHour, {{"out", true}, {"sent", kNow}}), false},
        {written("x", "hi", kNow, TextStatus::Sending), out_row(1, "hi", kNow), true},
        {written("x", "hi", kNow, TextStatus::Failed), out_row(1, "hi", kNow), false},
        {interrupted("x", "hi", kNow), out_row(1, "hi", kNow), true},
    };
    for (const auto& [live, listed, same] : cases) {
        stores.texts = {live};
        merge({listed}, kAdding);
        const std::vector<std::string> expected =
            same ? std::vector<std::string>{"b1<x"} : std::vector<std::string>{"b1", "x"};
        // The row's date lies before, at or after the live text's, so the order differs between
        // cases and is not compared.
        EXPECT_THAT(ids(), testing::UnorderedElementsAreArray(expected)) << listed;
    }
}

// Row 1 is the nearest row to both texts, 9 s after x and 1 s before y. x takes it, so y gets row
// 2, the nearest one still free, although that is 20 s away. The rows are listed newest first to
// show that list order does not decide.
TEST_F(TextLog, TiesEachOfTwoEqualTextsToItsNearestFreeRow) {
    stores.texts = {received("x", "ok", kNow), received("y", "ok", kNow + 10'000)};
    merge({row(2, "ok", kNow + 30'000), row(1, "ok", kNow + 9'000)});
    EXPECT_THAT(ids(), ElementsAre("b1<x", "b2<y"));
}

TEST_F(TextLog, KeepsWhatTheRowsDoNotSayFromListToList) {
    Text live = written("s-1", "hi", kNow);
    live.sim = 2;
    live.delivered = true;
    stores.texts = {live};
    merge({out_row(1, "hi", kNow)});
    // The date has moved by 999 ms, yet it still counts as the same row, so the tie to s-1 and the
    // fields that came from it remain.
    merge({out_row(1, "hi", kNow + 999)});
    EXPECT_THAT(ids(), ElementsAre("b1<s-1"));
    EXPECT_EQ(stores.texts[0].sim, 2);
    EXPECT_EQ(stores.texts[0].delivered, true);

    // The same row id now has other words and a date an hour later. It is a different message, so
    // the tie and the delivery mark must not pass to it.
    merge({out_row(1, "another text in a reused row", kNow + kHour)});
    EXPECT_THAT(ids(), ElementsAre("b1"));
    EXPECT_EQ(stores.texts[0].delivered, std::nullopt);
}

// Row 1 is close enough in time to match either text. s-1 takes it, and s-2 must wait for a row of
// its own, or a message still on its way would vanish from the list.
TEST_F(TextLog, KeepsATextThatIsStillGoingOutWhenTheSameWordsWentBefore) {
    stores.texts = {written("s-1", "ok", kNow), written("s-2", "ok", kNow + kMinute, TextStatus::Sending)};
    merge({out_row(1, "ok", kNow)});
    EXPECT_THAT(ids(), ElementsAre("b1<s-1", "s-2"));

    merge({out_row(1, "ok", kNow), out_row(2, "ok", kNow + kMinute)});
    EXPECT_THAT(ids(), ElementsAre("b1<s-1", "b2<s-2"));
}

// Row 1 was stored before either text was written, so seeing it again says nothing about them.
// Tying it to s-1 would show an interrupted text as sent.
TEST_F(TextLog, DoesNotTakeARowThatWasAlreadyHereAsProofOfSending) {
    merge({out_row(1, "ok", kNow)});
    stores.texts.push_back(interrupted("s-1", "ok", kNow + kMinute));
    stores.texts.push_back(written("s-2", "ok", kNow + 2 * kMinute, TextStatus::Sending));
    merge({out_row(1, "ok", kNow)});
    EXPECT_THAT(ids(), ElementsAre("b1", "s-1", "s-2"));
}

// Row 2 is stored already, so its body stays "stored", yet the listed words still tie x to it. Row
// 1 is not listed and stays, row 3 is added, and the list's version is taken over.
TEST_F(TextLog, AddsOnlyNewRowsFromAnAddingList) {
    stores.texts = {logged(1, "old", 1'000), logged(2, "stored", 2'000), received("x", "listed", 2'000)};
    merge({row(2, "listed", 2'999), row(3, "new", 3'000)}, kAdding, "v2");
    EXPECT_THAT(ids(), ElementsAre("b1", "b2<x", "b3"));
    EXPECT_EQ(stores.texts[1].body, "stored");
    EXPECT_EQ(stores.smslog_v, "v2");
}

// The stored row 7 is 1'000 ms older than the listed one and has other words, so here the listed
// row wins. If the stored body stayed, x would be folded into b7 and its words would be lost.
TEST_F(TextLog, LosesNoTextWhenAnAddingListReusesARowId) {
    stores.texts = {logged(7, "deleted on the phone", kNow - 1'000), received("x", "new", kNow)};
    merge({row(7, "new", kNow)}, kAdding);
    ASSERT_THAT(ids(), ElementsAre("b7<x"));
    EXPECT_EQ(stores.texts[0].body, "new");
}

// The listed rows span 100 to 200. Inside that span an unlisted row (160) and a received text
// (170) go, while the failed text (150) stays; the text at 201 is newer than the list and stays
// too. Texts before 100 depend on the version: "9:2:x" names two rows and two are listed, so the
// list is whole and they go. "9:3" names more than are listed and "2" names no count, so they stay
// unless keep_old is off.
TEST_F(TextLog, KeepsOlderTextsOnlyWhenAReplacingListIsNotTheWholeHistory) {
    const std::vector stored{
        logged(1, "old", 10),
        received("old", "a", 20),
        written("failed", "b", 150, TextStatus::Failed),
        logged(3, "deleted there", 160),
        received("dropped", "c", 170),
        received("newer", "d", 201),
    };
    const std::vector rows{row(2, "first", 100), row(4, "last", 200)};
    const auto after = [&](const std::vector<Json>& list, std::string_view v, bool keep_old = true) {
        stores.texts = stored;
        merge(list, {.keep_old = keep_old}, v);
        return ids();
    };
    const auto without_old = ElementsAre("b2", "failed", "b4", "newer");
    const auto with_old = ElementsAre("b1", "old", "b2", "failed", "b4", "newer");

    EXPECT_THAT(after(rows, "9:2:x"), without_old);
    EXPECT_THAT(after(rows, "9:3"), with_old);
    EXPECT_THAT(after(rows, "2"), with_old);
    EXPECT_THAT(after(rows, "9:3", false), without_old);
    // An empty list removes nothing while keep_old is on, even with a count of 0. With it off, the
    // logged rows b1 and b3 go and the live texts stay.
    EXPECT_THAT(after({}, "9:0"), SizeIs(stored.size()));
    EXPECT_THAT(after({}, "9:0", false), ElementsAre("old", "failed", "dropped", "newer"));
}

TEST_F(TextLog, HoldsTheNewestThousandRows) {
    std::vector<Json> rows;
    for (int id = 1; id <= 1'200; ++id) {
        rows.push_back(row(id, "x", id));
    }
    merge(rows);
    ASSERT_THAT(stores.texts, SizeIs(1'000));
    // Dates equal the ids here, so of rows 1 to 1'200 the oldest 200 are dropped and 201 comes
    // first.
    EXPECT_EQ(stores.texts.front().id, "b201");
}

}  // namespace
}  // namespace quilm::engine
