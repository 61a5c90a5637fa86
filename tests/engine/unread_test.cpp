#include "engine/texts/unread.h"

#include "engine/model/numbers.h"
#include "engine/texts/remote_hides.h"
#include "records/samples.h"

namespace quilm::engine::sms_state {
namespace {

using namespace samples;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

class UnreadTexts : public TextStores {
protected:
    UnreadTexts() {
        for (const char* id : {"1", "2", "3", "4", "5"}) {
            stores.texts.push_back(received(id, "", kNow));
        }
        stores.texts.push_back(written("reply", "", kNow));
    }

    std::vector<std::string> unread() const { return text_keys(read_thread_here(stores, ann, kCc)); }

    const std::string ann = model::number_key(kAnn, kCc);
};

TEST_F(UnreadTexts, AreThoseKnownByNameAndThenTheNewestReceived) {
    stores.unseen = {"2"};
    EXPECT_THAT(unread(), IsEmpty());
    stores.unread[ann] = 3;
    EXPECT_THAT(unread(), ElementsAre("2", "4", "5"));
    stores.unseen = {"1", "2"};
    stores.unread[ann] = 1;
    EXPECT_THAT(unread(), ElementsAre("1", "2"));
}

TEST_F(UnreadTexts, StayUnreadWhenANewerOneIsReadElsewhere) {
    stores.unread[ann] = 3;
    EXPECT_EQ(apply_remote_reads(stores, {"5", "1"}, kCc), 1);
    EXPECT_THAT(unread(), ElementsAre("3", "4"));
    EXPECT_EQ(apply_remote_reads(stores, {"3", "4"}, kCc), 2);
    EXPECT_THAT(stores.unread, IsEmpty());
    EXPECT_THAT(stores.unseen, IsEmpty());
}

TEST_F(UnreadTexts, AreTakenOffTheCountAsTheyAreRemoved) {
    stores.unread[ann] = 2;
    remove_texts(stores, {"1"}, kCc);
    EXPECT_THAT(stores.unread, ElementsAre(Pair(ann, 2)));
    remove_texts(stores, {"5"}, kCc);
    EXPECT_THAT(stores.unread, ElementsAre(Pair(ann, 1)));

    stores.unread[ann] = 9;
    remove_texts(stores, {"2", "3", "4", "reply"}, kCc);
    EXPECT_THAT(stores.unread, IsEmpty());
}

class DeletedElsewhere : public TextStores {
protected:
    RemoteHideResult hide(const Json& message) {
        return apply_remote_hides(stores, parse_hide_message(message), kCc);
    }
};

TEST_F(DeletedElsewhere, PassesOverEntriesThatNameNothing) {
    EXPECT_THAT(parse_hide_message(R"({
        "rows":[{"b":"x","ts":1},{"b":"1","ts":0},7,{"b":"1","ts":2,"out":true}],
        "live":[{"id":""},{"id":"x","out":1}],
        "ids":["b12"," ",3,"b12@4"],
        "cuts":[{"p":"","ts":1,"old":1},{"p":"1","r":-1,"ts":1,"old":1},{"p":"1","ts":1},{"p":"1","ts":2,"old":1}]
        })"_json),
                ElementsAre(gone::Row{.b = "1", .ts = 2}, Live{.id = "x", .out = true},
                            gone::Names{{"b12@4"}}, gone::Cut{"1", 0, 2, 1}));
}

TEST_F(DeletedElsewhere, FindsARowByItsDateItsLiveIdOrItsWords) {
    stores.texts = {logged(1, "near", 2'000), logged(2, "reused", 2'001), received("x", "live twin", 1'000),
                    received("y", "by words", 1'000), received("z", "by words", 2'000)};
    const auto result =
        hide({{"rows",
               {{{"b", "1"}, {"ts", 1'000}, {"id", "x"}},
                {{"b", "2"}, {"ts", 1'000}},
                {{"b", "3"}, {"ts", 1'900}, {"num", kAnnNational}, {"fp", body_fp("by words")}}}}});
    EXPECT_THAT(ids(), ElementsAre("b2", "y"));
    EXPECT_THAT(result.row_keys, ElementsAre("b1@1000", "b2@1000", "b3@1900"));
}

TEST_F(DeletedElsewhere, FindsALiveTextByItsIdOrAsARowAndRemembersTheRest) {
    stores.texts = {received("p:0a1b2c3d:x", "a", 1'000), logged(1, "b", 1'000), logged(2, "b", 2'000),
                    logged(3, "c", 181'000)};
    const auto live = [](const char* id, const char* body) {
        return Json{{"id", id}, {"num", kAnn}, {"fp", body_fp(body)}, {"ts", 1'000}};
    };
    const auto result = hide({{"live", {live("x", "a"), live("y", "b"), live("z", "b"), live("far", "c")}}});
    EXPECT_THAT(ids(), ElementsAre("b3"));
    EXPECT_THAT(result.row_keys, ElementsAre("b1@1000", "b2@2000"));
    EXPECT_THAT(result.lives,
                ElementsAre(Field(&TextLikeness::fp, body_fp("a")), Field(&TextLikeness::fp, body_fp("c"))));
}

TEST_F(DeletedElsewhere, CutsAConversationButNeverATextThatHasNotLeft) {
    Text other = logged(1, "", 1);
    other.peer = kBob;
    stores.texts = {other,
                    logged(50, "", kNow),
                    logged(51, "", 1),
                    logged(49, "", kNow + 1),
                    received("old", "", kNow - kDay),
                    received("newer", "", kNow - kDay + 1),
                    written("s-1", "", 1, TextStatus::Sending),
                    written("s-2", "", 1, TextStatus::Failed)};
    const auto result =
        hide({{"ids", {"s-1", "s-2"}},
              {"cuts", {{{"p", kAnnNational}, {"r", 50}, {"ts", kNow}, {"old", kNow - kDay}}}}});
    EXPECT_THAT(result.removed, UnorderedElementsAre("b50", "old"));
}

}  // namespace
}  // namespace quilm::engine::sms_state
