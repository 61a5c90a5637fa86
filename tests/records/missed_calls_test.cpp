/*
 * Checks how missed calls are counted when they can be reported twice, live by an id and later as
 * a row in the phone's log. A live report waits in pending_missed until merge_calls finds its row
 * by number, and a call seen before that moves to seen_live so that its row is not counted afresh.
 * Looking at the calls also prepares a mark that tells the phone how far they were seen. The order
 * of live report, look and list decides each result.
 */
#include "engine/model/numbers.h"
#include "records/samples.h"

namespace quilm::engine {
namespace {

using namespace samples;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::SizeIs;

// Time is the id times 100, so rows and dates rise together and call 6 appears as "6@600".
Json call(int id, std::int64_t kind, const char* number = kAnn) {
    return {{"id", std::to_string(id)}, {"ts", id * 100}, {"type", kind}, {"num", number}};
}

Json missed(int id, const char* number = kAnn) {
    return call(id, call_kind::kMissed, number);
}

class CallLog : public testing::Test {
protected:
    // The phone lists its whole log again, grown by these calls.
    bool log_grows(const std::vector<Json>& calls) {
        // The list is cumulative, as merge_calls expects the whole log. Calling this with nothing
        // lists the same log again, and clearing the log first plays a phone whose log was
        // emptied.
        log.insert(log.end(), calls.begin(), calls.end());
        return stores.merge_calls("v", log, kCc);
    }

    bool miss_live(const std::string& id, const char* number = kAnn) {
        return stores.note_missed(id, model::number_key(number, kCc));
    }

    std::size_t look() { return stores.calls_seen_here(true, core::system_random()); }
    bool mark_is_due() { return stores.mark_calls_seen(true, core::system_random()); }

    Stores stores;
    std::vector<Json> log;
};

class KnownCallLog : public CallLog {
protected:
    // Uses up the first list, which is taken as history, and leaves row 5 at 500 as the newest
    // known call. Later rows count as new only beyond it.
    KnownCallLog() { log_grows({call(5, call_kind::kOutgoing)}); }
};

TEST_F(CallLog, TakesAFirstListAsHistoryExceptForCallsMissedLive) {
    miss_live("c1");
    // Of the two rows from the number of "c1" the newer one, 2, takes the live report. Rows 1 and
    // 3 are history and stay uncounted.
    EXPECT_TRUE(log_grows({missed(1), missed(3, kBob), missed(2)}));
    EXPECT_THAT(stores.unseen_missed, ElementsAre("2@200"));
    EXPECT_EQ(stores.missed_count(), 1);
    EXPECT_EQ(stores.calls.front().id, "3");
    EXPECT_FALSE(log_grows({}));
}

TEST_F(KnownCallLog, CountsANewMissedCallButNotAnOldOneThatComesIntoView) {
    EXPECT_FALSE(log_grows({missed(4)}));
    EXPECT_TRUE(log_grows({missed(6), call(7, call_kind::kRejected)}));
    EXPECT_THAT(stores.unseen_missed, ElementsAre("6@600"));

    log.clear();
    EXPECT_TRUE(log_grows({})) << "the user emptied the log on the phone";
    // Emptying the log does not forget how far it was known: row 7 at 700 was the newest, so row 6
    // is old when it comes back and row 8 is new.
    EXPECT_TRUE(log_grows({missed(6), missed(8)}));
    EXPECT_THAT(stores.unseen_missed, ElementsAre("8@800"));
}

TEST_F(KnownCallLog, AfterAnEmptiedLogKnowsNewCallsByTimeAndThenByRow) {
    const auto at_500 = [](int id) {
        return Json{{"id", std::to_string(id)}, {"ts", 500}, {"type", call_kind::kMissed}, {"num", kAnn}};
    };
    log_grows({at_500(7), at_500(6)});
    log.clear();
    log_grows({});
    EXPECT_EQ(stores.calls_floor_ts, 500);
    EXPECT_EQ(stores.calls_floor_row, 7);
    // All three share the time 500, so the row decides: 4 and 7 are not above the floor of 7, 8
    // is.
    EXPECT_TRUE(log_grows({at_500(4), at_500(7), at_500(8)}));
    EXPECT_THAT(stores.unseen_missed, ElementsAre("8@500"));
}

TEST_F(KnownCallLog, CountsACallOnceThoughItIsReportedLiveAndThenListed) {
    // Ids are trimmed before they are compared, blank ones and those of 65 characters are refused,
    // and a withheld number is accepted.
    EXPECT_TRUE(miss_live(" c1 "));
    EXPECT_FALSE(miss_live("c1"));
    EXPECT_FALSE(miss_live("  "));
    EXPECT_FALSE(miss_live(std::string(65, 'c')));
    EXPECT_TRUE(miss_live("withheld", ""));
    log_grows({missed(6, kAnnNational), missed(7, kBob)});
    EXPECT_THAT(stores.unseen_missed, ElementsAre("6@600", "7@700"));
    EXPECT_THAT(stores.pending_missed, IsEmpty());
}

TEST_F(KnownCallLog, DropsALiveCallThatTurnsOutToHaveBeenAnswered) {
    miss_live("c1");
    // A row for the same number that is not a missed call settles the live report too, so nothing
    // is left to count.
    EXPECT_TRUE(log_grows({call(6, call_kind::kIncoming)}));
    EXPECT_EQ(stores.missed_count(), 0);
}

TEST_F(KnownCallLog, KeepsACallSeenWhenItsRowComesAndTellsThePhoneHowFar) {
    EXPECT_EQ(look(), 0);
    EXPECT_FALSE(stores.pending_calls_seen_out);
    miss_live("c1");
    EXPECT_EQ(look(), 1);
    const CallSeenMark first = stores.pending_calls_seen_out.value();
    EXPECT_EQ(first, (CallSeenMark{500, 5, {"c1"}, first.op}));

    miss_live("c2");
    // Row 6 goes to "c1", the earlier report, and is seen from the start; row 7 goes to "c2" and
    // is unseen. The mark can therefore advance from row 5 to row 6 but no further.
    log_grows({missed(6), missed(7)});
    EXPECT_THAT(stores.unseen_missed, ElementsAre("7@700"));
    EXPECT_TRUE(mark_is_due());
    const CallSeenMark second = stores.pending_calls_seen_out.value();
    EXPECT_EQ(second, (CallSeenMark{600, 6, {"c1"}, second.op}));

    // The first op was replaced by the second, so its answer must not clear the pending mark. An
    // answer with the current op does.
    EXPECT_FALSE(stores.apply_calls_seen({.ts = -1, .up_row = -1, .op = first.op}).changed);
    EXPECT_TRUE(stores.apply_calls_seen({.op = second.op}).changed);
    EXPECT_FALSE(stores.pending_calls_seen_out);
}

TEST_F(KnownCallLog, KeepsTheMarkItSendsToTheLast50Ids) {
    miss_live("c1");
    look();
    std::vector<std::string> ids;  // as a state written without the bound may hold
    for (int n = 0; n < 60; ++n) {
        ids.push_back(std::to_string(n));
    }
    stores.pending_calls_seen_out->lids = ids;
    log_grows({missed(6)});
    ASSERT_TRUE(mark_is_due());
    EXPECT_THAT(stores.pending_calls_seen_out->lids, ElementsAreArray(ids.begin() + 10, ids.end()));
}

TEST_F(KnownCallLog, SendsNoMarkThatWouldCoverACallStillUnseen) {
    miss_live("c1");
    look();
    // Row 7 belongs to the seen call, but a mark reaching it would also cover row 6, which nobody
    // has looked at.
    log_grows({missed(6, kBob), missed(7)});
    EXPECT_THAT(stores.unseen_missed, ElementsAre("6@600"));
    EXPECT_FALSE(mark_is_due());
}

TEST_F(KnownCallLog, StopsWaitingForTheRowOfASeenCallAfterTwoLists) {
    miss_live("c1");
    look();
    log_grows({call(6, call_kind::kOutgoing)});
    // Listing the same log again does not end the wait. After the list with row 7 it is over, and
    // row 8 counts as a new call although the number is the same.
    log_grows({});
    EXPECT_THAT(stores.seen_live, SizeIs(1));
    log_grows({call(7, call_kind::kOutgoing)});
    EXPECT_TRUE(log_grows({missed(8)}));
}

TEST_F(KnownCallLog, ClearsWhatAnotherDeviceHasSeenEvenBeforeItIsKnownHere) {
    log_grows({missed(6), missed(9)});
    miss_live("c1", kBob);
    // Both limits must hold: row 6 is covered, while row 9 is within the time but above row 8.
    // With "c1" cleared by its id that makes two. "c2" is remembered before it is reported, so
    // rows 10 and 11 find both calls already seen.
    const auto outcome = stores.apply_calls_seen({.ts = 900, .up_row = 8, .lids = {"c1", " c2 "}});
    EXPECT_EQ(outcome.cleared, 2);
    EXPECT_FALSE(miss_live("c2", kBob));
    EXPECT_FALSE(log_grows({missed(7), missed(10, kBob), missed(11, kBob)}));
    EXPECT_THAT(stores.unseen_missed, ElementsAre("9@900"));
}

TEST_F(CallLog, BoundsTheCallsThatWaitForTheirRows) {
    // Reports 0 to 500 are one too many, so 500 remain. Of those, the seen list and the mark keep
    // the last 50, starting at 451.
    for (int n = 0; n <= 500; ++n) {
        miss_live(std::to_string(n));
    }
    EXPECT_EQ(look(), 500);
    EXPECT_EQ(stores.seen_live.front().id, "451");
    EXPECT_EQ(stores.pending_calls_seen_out->lids.front(), "451");
}

}  // namespace
}  // namespace quilm::engine
