/*
 * Checks that deleted texts stay away when the phone lists its log again, while texts that merely
 * resemble them still come in. Each test fills stores.hidden, merges rows as the phone would send
 * them, and looks at the ids that remain; merge returns how many rows were left out. Entries can
 * match by row and date, by words and number near a date, or by a limit over a whole conversation.
 * An entry that began with words alone takes on the row it matched, so later merges depend on
 * state left by earlier ones.
 */
#include "records/samples.h"

namespace quilm::engine {
namespace {

using namespace samples;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

using DeletedTexts = TextStores;

TEST_F(DeletedTexts, StayAwayByTheirRowUntilThePhoneReusesIt) {
    stores.hidden.add_text(logged(812, "x", kNow));
    EXPECT_EQ(merge({row(812, "x", kNow + 999)}), 1);
    EXPECT_THAT(ids(), IsEmpty());

    // The phone can give number 812 to a new text, so the row number alone proves nothing. A date
    // 999 ms off still counts as the deleted text, but 1,000 ms off or the other direction makes
    // it a different one.
    for (const Json& other : {row(812, "x", kNow + 1'000), out_row(812, "x", kNow)}) {
        // Without this, the row stored by the previous round would be let in for being here
        // already, whatever the hidden entry says.
        stores.texts.clear();
        EXPECT_EQ(merge({other}), 0) << other;
    }
    stores.texts.clear();
    EXPECT_EQ(merge({row(812, "x", kNow)}, {.hidden_texts = false}), 0);
    EXPECT_EQ(merge({row(812, "x", kNow)}), 0) << "a row that is stored here is never left out";
}

TEST_F(DeletedTexts, HideTheNearestRowWithTheirWordsAndAreKnownByItFromThenOn) {
    stores.hidden.add_text(received("x", "ok", kNow));
    // Rows 2 and 3 lie equally far from the deleted text, at 5,000 ms, yet one deletion may hide
    // one row, so row 3 stays. Row 4 differs in words and row 5 in number.
    const std::vector rows{row(1, "ok", kNow + 6'000), row(2, "ok", kNow + 5'000), row(3, "ok", kNow - 5'000),
                           row(4, "no", kNow), row(5, "ok", kNow + 1, {{"num", kBob}})};
    // The second round would lose row 3 if the entry still matched by words. It has become row 2
    // with that row's date, and its other fields are back at their defaults.
    for (int round = 0; round < 2; ++round) {
        merge(rows);
        EXPECT_THAT(ids(), ElementsAre("b3", "b4", "b5", "b1"));
    }
    EXPECT_THAT(stores.hidden.texts,
                ElementsAre(HiddenText{.row = "2", .date = kNow + 5'000, .incoming = true}));
}

TEST_F(DeletedTexts, DoNotTakeTheRowOfAnEqualTextThatIsStillHere) {
    stores.hidden.add_text(received("deleted", "ok", kNow));
    // The row's date equals that of the deleted text and is a second off the kept one, but the
    // text still here has first claim on it.
    stores.texts = {received("kept", "ok", kNow + kSecond)};
    merge({row(1, "ok", kNow)});
    EXPECT_THAT(ids(), ElementsAre("b1<kept"));
}

TEST_F(DeletedTexts, StayAwayHoweverOldTheyWereButWaitOnlyAWeekForTheirRow) {
    // At 30 days this one is far past the week, but its row is in the list being merged, so it
    // gets the row and remains. The second is one millisecond over the week and is dropped, the
    // third is exactly at it and waits on. A failed text is not entered at all.
    stores.hidden.add_text(received("x", "old", kNow - 30 * kDay));
    stores.hidden.add_text(received("y", "never listed", kNow - 7 * kDay - 1));
    stores.hidden.add_text(received("z", "not listed yet", kNow - 7 * kDay));
    stores.hidden.add_text(written("s-1", "never sent", kNow, TextStatus::Failed));
    EXPECT_EQ(merge({row(1, "old", kNow - 30 * kDay)}), 1);
    EXPECT_THAT(stores.hidden.texts, ElementsAre(testing::Field(&HiddenText::row, "1"),
                                                 testing::Field(&HiddenText::date, kNow - 7 * kDay)));
}

TEST_F(DeletedTexts, TakeAWholeConversationUpToItsNewestRow) {
    // The two limits come from different texts: the highest row is 500, the newest row date is
    // kNow from row 20. Row 499 at kNow + 499 falls under both, row 498 at kNow + 500 is too late,
    // and row 501 is too high despite its old date. Row 502 goes because it matches the live text.
    const std::vector thread{logged(500, "a", kNow - kHour), logged(20, "b", kNow),
                             received("x", "live", kNow + kHour)};
    stores.hidden.hide_thread(refs(thread), kAnn, kCc);
    merge({row(1, "before all that was here", 1), row(499, "c", kNow + 499), row(498, "later", kNow + 500),
           row(501, "higher", kNow - kDay), row(502, "live", kNow + kHour),
           row(2, "other", 2, {{"num", kBob}})});
    EXPECT_THAT(ids(), ElementsAre("b2", "b501", "b498"));
}

TEST_F(DeletedTexts, KeepOneEntryForAConversationDeletedTwice) {
    stores.hidden.add_thread({kAnn, 200, 7}, kCc);
    stores.hidden.add_thread({kBob, 1, 1}, kCc);
    // Both spellings of the number mean one conversation. The merged entry takes the larger value
    // of each limit, 200 and 9, keeps the latest spelling and moves to the end.
    stores.hidden.add_thread({kAnnNational, 100, 9}, kCc);
    EXPECT_THAT(stores.hidden.threads,
                ElementsAre(HiddenThread{kBob, 1, 1}, HiddenThread{kAnnNational, 200, 9}));

    // A missing date replaces the stored 9 instead of giving way to it.
    stores.hidden.add_thread({kAnn, 300, std::nullopt}, kCc);
    EXPECT_EQ(stores.hidden.threads.back(), (HiddenThread{kAnn, 300, std::nullopt}));
}

TEST_F(DeletedTexts, AreLearntFromOtherDevicesOnceEach) {
    const std::string fp = sms_state::body_fp("live");
    const RemoteHideResult result{
        .row_keys = {"b77@5"},
        .lives = {{kAnn, fp, kNow, true}, {kAnnNational, fp, kNow + 999, true}, {kAnn, "", kNow, true}},
    };
    // Keys without a row number or a date are skipped, and b77@5 is already known from the result.
    // The cut with row 0 does not take row 78, although that row is dated long before kNow.
    const std::vector<Gone> gone{gone::Names{{"b77@5", "b78@6", "b@6", "b7@", "x"}},
                                 gone::Cut{kBob, 9, 50, 1}, gone::Cut{kAnn, 0, kNow, 1}};
    stores.hidden.apply_gone(result, gone, kCc);
    EXPECT_THAT(stores.hidden.rows, ElementsAre("b77@5", "b78@6"));
    EXPECT_THAT(stores.hidden.texts, SizeIs(1));

    merge({row(77, "a", 5), row(78, "reused", 7), row(9, "cut", 50, {{"num", kBob}}), row(80, "live", kNow)});
    EXPECT_THAT(ids(), ElementsAre("b78"));
}

TEST_F(DeletedTexts, AreBounded) {
    std::vector<std::string> keys;
    // Each loop here goes one past the bound, so the entry numbered 0 is pushed out and the one
    // numbered 1 becomes the oldest.
    for (int n = 0; n <= 10'000; ++n) {
        keys.push_back("b1@" + std::to_string(n));
    }
    stores.hidden.add_rows(keys);
    for (int n = 0; n <= 2'000; ++n) {
        stores.hidden.add_text(logged(n, "", n));
    }
    for (int n = 0; n <= 500; ++n) {
        stores.hidden.add_thread({std::to_string(n), n}, kCc);
    }
    EXPECT_EQ(stores.hidden.rows.front(), "b1@1");
    EXPECT_EQ(stores.hidden.texts.front().date, 1);
    EXPECT_EQ(stores.hidden.threads.front().up_to, 1);
}

}  // namespace
}  // namespace quilm::engine
