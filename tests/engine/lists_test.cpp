/*
 * Checks the lists that come from the phone, which are contacts, threads, calls and photos, and
 * the count of missed calls drawn from them. The phone sends lists in pages and in several
 * envelopes, and the engine shows them as views and keeps them over a restart. Photos are asked
 * for separately by their hash, in batches. What the user has seen of the calls goes back to the
 * phone as a mark, which waits while there is no link or a call is ringing.
 */
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using engine::effect::SavePhoto;
using testing::Contains;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr const char* kAnn = "+14155550100";

using Lists = LinkedEngine;
using ListsOverBluetooth = BluetoothEngine;

TEST_F(Lists, OfALargePhoneArriveWholeAndAreNotSentAgainAfterARestart) {
    phone.order({{"do", "load_large"}});
    restart();
    phone.link_up();
    // After the restart the calls and threads are there without having changed, so they come from
    // what was kept and were not sent again.
    EXPECT_THAT(changed_views(), testing::Not(Contains(testing::AnyOf("calls", "threads"))));
    EXPECT_THAT(view("contacts"), SizeIs(5'000));
    EXPECT_THAT(view("threads"), SizeIs(300));
    EXPECT_THAT(view("calls"), SizeIs(500));
    // Old calls that arrive with the first load do not count as newly missed.
    EXPECT_EQ(view("missed"), 0);
}

TEST_F(ListsOverBluetooth, ArriveInEveryEnvelope) {
    int count = 200;
    for (const char* envelope : {"plain", "bulk", "compressed"}) {
        phone.order({{"do", "pages"}, {"as", envelope}});
        // The count rises to 201, 202 and 203, so a list left over from the envelope before cannot
        // pass for the new one.
        phone.order(
            {{"do", "load"}, {"contacts", Json(++count, R"({"id":"1","n":"Ann","p":[["1","Home"]]})"_json)}});
        const Json contacts = view("contacts");
        ASSERT_THAT(contacts, SizeIs(count)) << envelope;
        EXPECT_EQ(contacts[0], R"({"id":"1","n":"Ann","p":[["1","Home"]],"ph":null})"_json);
    }
}

TEST_F(Lists, GiveTheContactsAsTextOfTheSameValue) {
    // Quotes, a backslash, letters beyond ASCII, a label left empty and a photo.
    const Json contact{{"id", "7"},
                       {"n", "Ann \"Jo\" Ögür\\"},
                       {"p", Json::array({Json::array({"+1 415", ""})})},
                       {"ph", "0123abcd"}};
    phone.order({{"do", "load"}, {"contacts", Json::array({contact, {{"n", "Bo"}, {"p", Json::array()}}})}});
    const std::string text = view_text("contacts");
    // The text has to be exactly what dumping the view gives. The second contact has neither id
    // nor photo, which become an empty text and null.
    EXPECT_EQ(text, json::dump(view("contacts")));
    EXPECT_EQ(text, R"([{"id":"7","n":"Ann \"Jo\" Ögür\\","p":[["+1 415",""]],"ph":"0123abcd"},)"
                    R"({"id":"","n":"Bo","p":[],"ph":null}])");
    EXPECT_EQ(view_text("no such view"), "null");
}

TEST_F(Lists, AreNotPiecedTogetherFromTwoLinks) {
    // Keeps the phone from sending the whole list on the new link, which would hide a list pieced
    // together.
    phone.ignore({"contacts_req"});
    phone.send(R"({"t":"contacts","v":"a","pg":0,"pgs":2,"list":[{"p":[]}]})"_json);
    phone.drop_link();
    phone.link_up();
    // Version and page number would complete the list begun on the first link, but that page went
    // with its link, so nothing is shown.
    phone.send(R"({"t":"contacts","v":"a","pg":1,"pgs":2,"list":[{"p":[]}]})"_json);
    EXPECT_THAT(view("contacts"), IsEmpty());
}

TEST_F(Lists, AreAskedForAndAddedToOnlyWhileThePhoneServes) {
    const Json add{{"cmd", "add_contact"}, {"name", "Ann"}, {"to", kAnn}};
    phone.order({{"do", "serve"}, {"ok", false}});
    command({{"cmd", "refresh"}});
    command(add);
    EXPECT_THAT(effects<core::lan_command::Send>(), IsEmpty());

    phone.order({{"do", "serve"}, {"ok", true}});
    // The contact shown comes back from the phone, as the same command had no effect before it
    // served.
    command(add);
    EXPECT_THAT(view("contacts"), ElementsAre(HasMember("n", "Ann")));
    phone.send({{"t", "calls_err"}, {"err", "no_perm"}});
    EXPECT_EQ(log().back(), "sync: calls_err no_perm");
}

TEST_F(Lists, HaveEachPhotoAskedForOncePerPairing) {
    Json load{{"do", "load"}, {"me", {{"n", "Me"}, {"p", Json::array()}, {"ph", "ffffffff"}}}};
    for (int n = 0; n < 60; ++n) {
        // The 60 contacts share 30 photos. With the user's own that makes 31 hashes, asked for in
        // batches of 15, 15 and 1.
        load["contacts"].push_back({{"p", Json::array()}, {"ph", std::to_string(10'000'000 + n % 30)}});
    }
    const auto batches = [&] {
        std::vector<std::size_t> sizes;
        for (const Json& request : phone.received("photos_req")) {
            sizes.push_back(request.at("hs").size());
        }
        return sizes;
    };
    phone.order(load);
    // Brings the lists again, but the photos already asked for are not requested a second time.
    command({{"cmd", "refresh"}});
    EXPECT_THAT(batches(), ElementsAre(15, 15, 1));
    EXPECT_THAT(view("link")["me"], HasMembers({{"id", "me"}, {"n", "Me"}}));

    phone.order({{"do", "unpair"}});
    EXPECT_THAT(view("contacts"), IsEmpty());
    phone.show_invite();
    phone.link_up("qr");
    // Unpairing forgets what was asked for, so the new pairing adds three batches to the three
    // before.
    EXPECT_THAT(batches(), SizeIs(6));
}

TEST_F(Lists, KeepAPhotoOnlyUnderAHarmlessName) {
    // Used as a file name, this would lead out of the photo folder. The next one has a good name
    // but no image that can be decoded, so only the third is saved.
    phone.send({{"t", "photo"}, {"h", "../../state"}, {"img", "/9j/4A=="}});
    phone.send({{"t", "photo"}, {"h", "0123abcd"}, {"img", "not base64"}});
    phone.send({{"t", "photo"}, {"h", "0123abcd"}, {"img", "/9j/4A=="}});
    EXPECT_THAT(effects<SavePhoto>(), ElementsAre(FieldsAre("0123abcd", Bytes{0xFF, 0xD8, 0xFF, 0xE0})));
    // The store, which knows whether the photo is new, marks the contacts view.
    EXPECT_THAT(changed_views(), IsEmpty());
}

class MissedCallBadge : public LinkedEngine {
protected:
    // Puts one call that was not missed into the log, so the calls the tests add come after it.
    MissedCallBadge() { log_call(2); }

    void log_call(int type) {
        // Gives each call a time of its own.
        advance(1s);
        phone.order({{"do", "log_call"}, {"num", kAnn}, {"type", type}});
    }

    void offer(const Json& members) { phone.order({{"do", "device"}, {"set", members}}); }
};

TEST_F(MissedCallBadge, CountsNewMissedCallsUntilTheUserLooksAndThenTellsThePhone) {
    // The contact's number has no country code, yet the call from the full number gets the name
    // Ann.
    phone.order(R"({"do":"load","contacts":[{"n":"Ann","p":[["4155550100"]]}]})"_json);
    // Types 5 and 3 are both shown as missed, but only the one of type 3 is unseen and counted.
    log_call(5);
    log_call(3);
    EXPECT_EQ(view("missed"), 1);
    EXPECT_THAT(view("calls"),
                ElementsAre(Json{{"id", "3"},
                                 {"num", kAnn},
                                 {"name", "Ann"},
                                 {"type", 3},
                                 {"missed", true},
                                 {"unseen", true},
                                 {"ts", now()},
                                 {"dur", 0},
                                 {"sim", nullptr}},
                            HasMembers({{"missed", true}, {"unseen", false}}), HasMember("missed", false)));

    clear_effects();
    command({{"cmd", "calls_seen"}});
    // A second look finds nothing new: the views change once, and the phone gets one mark, with
    // the time and row of the newest call.
    command({{"cmd", "calls_seen"}});
    EXPECT_EQ(view("missed"), 0);
    EXPECT_THAT(changed_views(), ElementsAre("missed", "missed_clear", "calls"));

    phone.order({{"do", "serve"}, {"ok", true}});
    EXPECT_THAT(phone.received("calls_seen"), ElementsAre(HasMembers({{"ts", now()}, {"up_row", 3}})));
}

TEST_F(MissedCallBadge, TellsThePhoneOfALookTakenWhileItWasAway) {
    log_call(3);
    phone.drop_link();
    restart();
    // The look is taken with no link, so the mark has to wait for the next one.
    command({{"cmd", "calls_seen"}});
    phone.link_up();
    EXPECT_THAT(phone.received("calls_seen"), SizeIs(1));
}

TEST_F(MissedCallBadge, CountsACallThatRangHereOnceAndHoldsItsMarkBackDuringTheNext) {
    phone.send({{"t", "ring"}, {"id", "c1"}, {"num", kAnn}});
    phone.send({{"t", "end"}, {"id", "c1"}});
    EXPECT_EQ(view("missed"), 1);
    // The phone now logs the call that has just rung here. It is recognised as the same one, so
    // the count stays at 1.
    log_call(3);
    EXPECT_EQ(view("missed"), 1);

    phone.send({{"t", "ring"}, {"id", "c2"}, {"num", kAnn}});
    // The look comes while the second call is ringing, and its mark goes out only when that call
    // ends.
    command({{"cmd", "calls_seen"}});
    EXPECT_THAT(phone.received("calls_seen"), IsEmpty());
    phone.send({{"t", "end"}, {"id", "c2"}});
    EXPECT_THAT(phone.received("calls_seen"), SizeIs(1));
}

TEST_F(MissedCallBadge, IsClearedByAnotherDeviceOnlyIfThePhoneKeepsMarks) {
    log_call(3);
    const Json mark{{"t", "calls_seen"}, {"ts", now()}, {"sq", 4}};
    // With "cs" at 0 the phone does not keep marks, so the one it passes on is ignored. The same
    // mark clears the badge once "cs" is 1.
    offer({{"cs", 0}});
    phone.send(mark);
    EXPECT_EQ(view("missed"), 1);

    offer({{"cs", 1}});
    phone.send(mark);
    EXPECT_EQ(view("missed"), 0);
    EXPECT_EQ(log().back(), "call seen: applied (sq=4, cleared=1)");
    EXPECT_THAT(changed_views(), Contains("missed_clear"));
}

TEST_F(MissedCallBadge, IsHiddenWhileThePhoneHasItSwitchedOff) {
    log_call(3);
    offer({{"off", {"missed_note"}}});
    EXPECT_EQ(log().back(), "missed badge: unseen=0 (off)");
    // The setting outlasts the restart, so the badge stays hidden before the phone is back.
    restart();
    EXPECT_EQ(view("missed"), 0);
    EXPECT_EQ(view("calls")[0]["unseen"], false);

    // The missed call was only hidden and not marked as seen, so it counts again.
    offer({{"off", nullptr}});
    phone.link_up();
    EXPECT_EQ(view("missed"), 1);
}

}  // namespace
}  // namespace quilm::test
