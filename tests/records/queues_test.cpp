/*
 * Checks the two queues that carry deletions and read marks from this device, with the time passed
 * in so that waits can be tested exactly. Outbox packs entries into messages, keeps them until ack
 * names their op, and gives up after repeated sends or a week. DeleteQueue asks the phone to
 * delete and sorts its answers into done, refused and later. Both allow two messages in flight, so
 * an answer is what makes room for the next one.
 */
#include "records/samples.h"

namespace quilm::engine {
namespace {

using namespace samples;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::SizeIs;

// A length above zero pads the keys, which lets a test reach the size limit of a message before
// the limit on entries.
std::vector<std::string> keys(int count, std::size_t length = 0) {
    std::vector<std::string> made;
    for (int n = 0; n < count; ++n) {
        made.push_back(std::to_string(n) + std::string(length, 'k'));
    }
    return made;
}

auto carries(std::size_t hides, std::size_t reads) {
    return testing::AllOf(Field(&PendingOut::gone, SizeIs(hides)), Field(&PendingOut::reads, SizeIs(reads)));
}

class TextOutbox : public testing::Test {
protected:
    std::vector<PendingOut> due(Millis after = 0) {
        return outbox.due_messages(kNow + after, core::system_random());
    }
    // Returns how many entries were dropped because the queue was full.
    std::size_t hide(std::size_t count) {
        return sms_state::queue_hides(outbox, std::vector<Gone>(count), kNow);
    }

    Outbox outbox;
};

TEST_F(TextOutbox, SendsDeletionsBeforeReadsWithTwoMessagesInFlight) {
    sms_state::queue_reads(outbox, keys(150));
    // These ten repeat the first ten of the 150 and add nothing, as the later batches of 100 and
    // 50 show.
    sms_state::queue_reads(outbox, keys(10));
    hide(13);

    const auto first = due();
    ASSERT_THAT(first, ElementsAre(carries(12, 0), carries(1, 0)));
    EXPECT_THAT(first[0].op, MatchesRegex("t-[0-9a-f]{12}"));
    // The reads are still waiting without having been sent, and an empty op must not confirm them.
    EXPECT_FALSE(outbox.ack(""));
    EXPECT_THAT(due(), IsEmpty());

    EXPECT_TRUE(outbox.ack(first[0].op));
    // Entry 13 is alone in the second message and still unconfirmed. One slot is free, so one
    // message of reads goes out although 150 are waiting.
    EXPECT_THAT(outbox.hides, ElementsAre(Field(&Outbox::Item::n, 13)));
    const auto second = due();
    ASSERT_THAT(second, ElementsAre(carries(0, 100)));
    EXPECT_TRUE(outbox.ack(second[0].op));
    EXPECT_THAT(outbox.reads, SizeIs(50));
    EXPECT_THAT(due(), ElementsAre(carries(0, 50)));
}

TEST_F(TextOutbox, GivesALargeDeletionAMessageOfItsOwn) {
    // The row and the 30 long keys fit together, the 200 long keys fill a message alone, and the
    // last row waits because two are then in flight.
    sms_state::queue_hides(
        outbox, {gone::Row{}, gone::Names{keys(30, 40)}, gone::Names{keys(200, 40)}, gone::Row{}}, kNow);
    EXPECT_THAT(due(), ElementsAre(carries(2, 0), carries(1, 0)));
}

TEST_F(TextOutbox, SendsAMessageThreeTimesAndThenMakesWayForTheNext) {
    // Makes messages of 12, 12 and 1. The first two go out at 0, 30 and 60 seconds under the same
    // op, and at 90 seconds both are given up, which lets the third through.
    hide(25);
    const std::string op = due().at(0).op;
    EXPECT_THAT(due(29'999), IsEmpty());
    EXPECT_EQ(due(30'000).at(0).op, op);
    EXPECT_EQ(due(60'000).at(0).op, op);
    EXPECT_THAT(due(89'999), IsEmpty());
    EXPECT_THAT(due(90'000), ElementsAre(carries(1, 0)));
}

TEST_F(TextOutbox, GivesUpOnWhatIsTooMuchOrTooOld) {
    EXPECT_EQ(hide(1'200), 200);
    sms_state::queue_reads(outbox, keys(1'001));
    EXPECT_EQ(outbox.reads.front(), "1");
    // The oldest 200 of the 1,200 were dropped, so numbering starts at 201. An age of exactly a
    // week is still kept, a millisecond more is not.
    due(7 * kDay);
    EXPECT_EQ(outbox.hides.front().n, 201);
    due(7 * kDay + 1);
    EXPECT_THAT(outbox.hides, IsEmpty());
    outbox.clear();
    // Clearing keeps the counter, so numbers already given out do not come up again.
    EXPECT_EQ(outbox, Outbox{.next_n = 1'200});
}

TEST_F(TextOutbox, WritesEachKindOfEntryAsThePhoneReadsIt) {
    // A row with a live id is written without number and fingerprint, even though "f" is set here.
    // The two Names entries end up in one "ids" list.
    const std::vector<Gone> gone{gone::Row{"1", 2, true, "x", "", "f"},
                                 gone::Row{"3", 4, false, "", "07", "f"},
                                 Live{"y", "", "", 5, false},
                                 gone::Names{{"a"}},
                                 gone::Names{{"b"}},
                                 gone::Cut{"07", 6, 7, 8}};
    EXPECT_EQ(Outbox::message_json({.op = "t-1", .gone = gone}), R"({"t":"sms_hide","op":"t-1",
        "rows":[{"b":"1","ts":2,"out":1,"id":"x"},{"b":"3","ts":4,"out":0,"num":"07","fp":"f"}],
        "live":[{"id":"y","num":"","fp":"","ts":5,"out":0}],
        "ids":["a","b"],
        "cuts":[{"p":"07","r":6,"ts":7,"old":8}]})"_json);
    EXPECT_EQ(json::dump(Outbox::message_json({.op = "t-2", .reads = {"a", "b"}})),
              R"({"ids":["a","b"],"op":"t-2","t":"sms_seen"})");
}

class DeletionQueue : public testing::Test {
protected:
    void push(std::size_t count) { queue.push(std::vector<Target>(count), kNow, core::system_random()); }

    DeleteQueue queue;
};

TEST_F(DeletionQueue, AsksForTwoDeletionsAtATime) {
    queue.push({target::Rows{{{"1", 2, true}}}, target::Lives{{{"x", "07", "", 3, false}}},
                target::Thread{"07", 4, 5}},
               kNow, core::system_random());
    // A copy, because on_done removes finished entries from the queue and would shift the indexes
    // used below.
    const auto ops = queue.ops;
    EXPECT_THAT(ops[0].op, MatchesRegex("d-[0-9a-f]{12}"));
    const auto message = [&](std::size_t index, Json what) {
        what.update({{"t", "sms_del"}, {"op", ops[index].op}});
        return what;
    };

    EXPECT_THAT(queue.due_messages(kNow),
                ElementsAre(message(0, R"({"rows":[{"b":"1","ts":2,"out":1}]})"_json),
                            message(1, R"({"live":[{"id":"x","num":"07","fp":"","ts":3,"out":0}]})"_json)));
    EXPECT_THAT(queue.due_messages(kNow), IsEmpty());
    // "Later" keeps the deletion queued but frees its slot, so the third can go out at once.
    EXPECT_EQ(queue.on_done(ops[0].op, "read_error", kNow), DeleteOutcome::Later);
    EXPECT_THAT(queue.due_messages(kNow),
                ElementsAre(message(2, R"({"thread":"07","up_row":4,"up_ts":5})"_json)));

    EXPECT_EQ(queue.on_done(ops[1].op, "no_perm", kNow), DeleteOutcome::Refused);
    // An empty answer means success and removes the entry, which is why the same answer is unknown
    // the second time.
    EXPECT_EQ(queue.on_done(ops[2].op, "", kNow), DeleteOutcome::Done);
    EXPECT_EQ(queue.on_done(ops[2].op, "", kNow), DeleteOutcome::Unknown);
    EXPECT_THAT(queue.ops, SizeIs(1));
}

TEST_F(DeletionQueue, TriesLessAndLessOftenForAWeek) {
    const auto seconds_sent = [&](std::optional<std::string_view> answer) {
        // The queue is captured by reference, so each run has to start from an empty one.
        queue = {};
        push(1);
        std::vector<Millis> times;
        for (Millis second = 0; second < 5'000; ++second) {
            const Millis now = kNow + second * kSecond;
            if (!queue.due_messages(now).empty()) {
                times.push_back(second);
                if (answer) {
                    queue.on_done(queue.ops[0].op, *answer, now);
                }
            }
        }
        return times;
    };
    // Unanswered requests repeat after 20 seconds twice, then after 15 minutes and every 30
    // minutes from there. An answer that asks for patience stretches the gaps from the start: 60,
    // 300, 900 and then 1,800 seconds.
    EXPECT_THAT(seconds_sent(std::nullopt), ElementsAre(0, 20, 40, 940, 2'740, 4'540));
    EXPECT_THAT(seconds_sent("no_shell"), ElementsAre(0, 60, 360, 1'260, 3'060, 4'860));

    // Works on the deletion left by the run before, queued at kNow. It is still sent at exactly
    // seven days and dropped a millisecond later.
    EXPECT_THAT(queue.due_messages(kNow + 7 * kDay), SizeIs(1));
    queue.due_messages(kNow + 7 * kDay + 1);
    EXPECT_THAT(queue.ops, IsEmpty());
    push(1'001);
    EXPECT_THAT(queue.ops, SizeIs(1'000));
}

}  // namespace
}  // namespace quilm::engine
