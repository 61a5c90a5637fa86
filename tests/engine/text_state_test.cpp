/*
 * Checks how reads and deletions of texts are shared between the engine and the phone. The tests
 * make texts arrive through phone orders, read or delete them with engine commands, then compare
 * three things: the engine's views, its effects, and the messages the phone received. Received
 * messages and effects pile up until they are forgotten or cleared, so many of the expected counts
 * are running totals. Time moves only on the rig's clock, which lets a test stop just short of a
 * deadline.
 */
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using engine::effect::Notify;
using engine::effect::Save;
using engine::effect::TextsSeen;
using testing::Contains;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr const char* kAnn = "+14155550100";
constexpr const char* kAnnKey = "4155550100";
constexpr const char* kBob = "+14155550101";

// Starts linked, with received messages and effects already emptied, so a count in a test covers
// only what that test caused.
class SharedTextState : public LinkedEngine {
protected:
    // The body serves as the live id too.
    void arrive(const char* body, const char* from = kAnn) {
        phone.order({{"do", "text"}, {"id", body}, {"from", from}, {"body", body}});
    }

    // Spells the number differently from `kAnn`, so a read also depends on both forms leading to
    // the same conversation.
    void read() { command({{"cmd", "read"}, {"peer", "(415) 555-0100"}}); }
    void offer(const Json& members) { phone.order({{"do", "device"}, {"set", members}}); }

    // Has the phone send its whole text log again.
    void relist() {
        phone.order({{"do", "text_out"}, {"to", kBob}, {"body", "news"}});
        command({{"cmd", "refresh"}});
    }

    std::vector<std::string> bodies() const {
        std::vector<std::string> all;
        for (const Json& row : view("thread", kAnn)) {
            all.push_back(row.at("body"));
        }
        return all;
    }

    // Looks at the first conversation listed, whoever it is with, and throws if there is none.
    Json unread() const { return view("threads").at(0).at("unread"); }
    // The name a text has by its row in the phone's log: the row number and its date. Rows count
    // from 1 in order of arrival, so the first text gives "b1@" and the start time. It fits only
    // texts that came before the clock moved.
    static std::string row_key(int row) { return "b" + std::to_string(row) + "@" + std::to_string(kStart); }
};

TEST_F(SharedTextState, ReadingAConversationWithdrawsItsAlertAndTellsThePhoneOnce) {
    arrive("one");
    clear_effects();
    read();
    EXPECT_EQ(unread(), 0);
    EXPECT_THAT(effects<TextsSeen>(), ElementsAre(FieldsAre(ElementsAre(kAnnKey))));
    EXPECT_THAT(effects<Save>(), SizeIs(1));

    clear_effects();
    read();
    // A second read changes nothing, so there is not even a save.
    EXPECT_THAT(effects(), IsEmpty());
    advance(2min);
    // Two minutes without a second message show that the phone's answer ended the matter. The text
    // goes by both its names, the live id and the row key.
    EXPECT_THAT(phone.received("sms_seen"), ElementsAre(HasMember("ids", {"one", row_key(1)})));
}

TEST_F(SharedTextState, WhatThePhoneHasNotConfirmedOutlivesALostLinkAndARestart) {
    arrive("one");
    arrive("two", kBob);
    // The phone takes these in without answering, which leaves all three unconfirmed.
    phone.ignore({"sms_seen", "sms_hide", "sms_del"});
    read();
    command({{"cmd", "delete_sms"}, {"id", "two"}, {"sim", true}});
    // The phone's list is not emptied in between, so the totals climb 1, 2, 3 with each new link.
    // At the third the phone answers again, and two more minutes add nothing.
    const auto expect_each_sent = [&](std::size_t times) {
        for (const char* kind : {"sms_seen", "sms_hide", "sms_del"}) {
            EXPECT_THAT(phone.received(kind), SizeIs(times)) << kind;
        }
    };
    expect_each_sent(1);

    phone.drop_link();
    phone.link_up();
    expect_each_sent(2);

    restart_from(saved());
    phone.ignore({});
    phone.link_up();
    advance(2min);
    expect_each_sent(3);
}

TEST_F(SharedTextState, WaitsWhileACallNeedsTheLink) {
    arrive("one");
    phone.send({{"t", "ring"}, {"id", "c1"}, {"num", kBob}});
    read();
    advance(5s);
    phone.send({{"t", "end"}, {"id", "c1"}});
    // The read goes out between 1,499 ms and 2,500 ms after the call ends; the five seconds during
    // the call don't count towards it.
    advance(1'499ms);
    EXPECT_THAT(phone.received("sms_seen"), IsEmpty());
    advance(1'001ms);
    EXPECT_THAT(phone.received("sms_seen"), SizeIs(1));
}

TEST_F(SharedTextState, AReadElsewhereIsSavedBeforeItIsAcknowledged) {
    arrive("one");
    arrive("two");
    clear_effects();
    phone.order({{"do", "read_elsewhere"}, {"body", "one"}});
    EXPECT_EQ(unread(), 1);
    EXPECT_THAT(effects<TextsSeen>(), IsEmpty()) << "the alert shows the newer text, which is still unread";
    EXPECT_THAT(phone.received("sms_st_ok"), ElementsAre(HasMember("sq", 1)));
    // The save has to come first: an acknowledgement sent ahead of it would vouch for a read that
    // a restart could still lose.
    EXPECT_TRUE(find<Save>(effects().at(0)));
    EXPECT_TRUE(find<core::lan_command::Send>(effects().at(1)));

    // With `sq` 0 the read takes effect but gets no acknowledgement, so the total stays at 1.
    phone.send({{"t", "sms_seen"}, {"ids", {"two"}}, {"sq", 0}});
    EXPECT_EQ(unread(), 0);
    EXPECT_THAT(effects<TextsSeen>(), SizeIs(1));
    EXPECT_THAT(phone.received("sms_st_ok"), SizeIs(1));
}

TEST_F(SharedTextState, WordOfAReadOrADeletionMayOvertakeTheText) {
    phone.send({{"t", "sms_seen"}, {"ids", {"read", "read long ago"}}});
    phone.send({{"t", "sms_hide"}, {"live", {{{"id", "deleted"}}}}});
    arrive("read");
    arrive("deleted");
    phone.order({{"do", "text"}, {"from", kAnn}, {"body", "flagged"}, {"rd", 1}});
    EXPECT_THAT(bodies(), ElementsAre("read", "flagged"));
    EXPECT_THAT(effects<Notify>(), IsEmpty());
    // The deleted text is acknowledged as well, though it is not shown: three arrivals, three
    // acks.
    EXPECT_THAT(phone.received("ack"), SizeIs(3));

    // Word that came ahead of its text is kept for 15 minutes. One millisecond past that, the text
    // counts as unread.
    shift_clock(15min + 1ms);
    arrive("read long ago");
    EXPECT_EQ(unread(), 1);
}

TEST_F(SharedTextState, ATextDeletedElsewhereStaysAwayThoughThePhoneStillListsIt) {
    arrive("kept");
    arrive("deleted");
    phone.order({{"do", "hide_elsewhere"}, {"body", "deleted"}});
    EXPECT_EQ(unread(), 1);
    // The deleted text was the newest, so the alert that showed it goes too, though "kept" is
    // still unread.
    EXPECT_THAT(effects<TextsSeen>(), SizeIs(1));

    restart_from(saved());
    phone.link_up();
    EXPECT_THAT(bodies(), ElementsAre("kept"));
    EXPECT_THAT(log(), Contains("sms history: 1 deleted text(s) left out"));

    // With `sms_hidden` switched off, the next full listing brings the text back.
    offer({{"off", {"sms_hidden"}}});
    relist();
    EXPECT_THAT(bodies(), ElementsAre("kept", "deleted"));
}

TEST_F(SharedTextState, ADeletionGoesAsFarAsTheUserAsked) {
    for (const char* body : {"here", "devices", "sim", "kept"}) {
        arrive(body);
    }
    // `here` outweighs `sim`: the phone is told nothing.
    command({{"cmd", "delete_sms"}, {"id", "here"}, {"here", true}, {"sim", true}});
    EXPECT_THAT(phone.received("sms_hide"), IsEmpty());
    command({{"cmd", "delete_sms"}, {"id", "devices"}});
    // "devices" arrived second, hence row "2".
    EXPECT_THAT(phone.received("sms_hide"),
                ElementsAre(HasMember("rows", {{{"b", "2"}, {"ts", now()}, {"out", 0}, {"id", "devices"}}})));
    EXPECT_THAT(phone.received("sms_del"), IsEmpty());
    command({{"cmd", "delete_sms"}, {"id", "sim"}, {"sim", true}});

    EXPECT_THAT(log(), Contains("sms state: 1 text(s) deleted here, and asked of the SIM phone"));
    // Of four texts only "sim" has left the phone's own log.
    EXPECT_THAT(phone.heart().texts().log(), SizeIs(3));
    EXPECT_THAT(bodies(), ElementsAre("kept"));
    EXPECT_EQ(unread(), 1);
}

TEST_F(SharedTextState, ATextCanBeDeletedByTheIdItHadBeforeItsRowCameButNotWhileItGoesOut) {
    command({{"cmd", "send_sms"}, {"to", kAnn}, {"body", "sent"}});
    phone.ignore({"send_sms"});
    command({{"cmd", "send_sms"}, {"to", kAnn}, {"body", "going out"}});
    // Taken before the relisting, which gives "sent" a new id; the loop then deletes by the old
    // ones.
    const Json before = view("thread", kAnn);
    relist();
    for (const Json& row : before) {
        command({{"cmd", "delete_sms"}, {"id", row["id"]}});
    }
    command({{"cmd", "delete_thread"}, {"peer", kAnn}});
    EXPECT_THAT(bodies(), ElementsAre("going out"));
}

TEST_F(SharedTextState, ADeletedConversationStartsAfreshWithItsNextText) {
    arrive("one");
    arrive("two");
    arrive("other", kBob);
    command({{"cmd", "delete_thread"}, {"peer", kAnn}});
    EXPECT_THAT(view("threads"), ElementsAre(HasMember("peer", kBob)));
    // Besides naming each text, the message carries a cut for the whole conversation. Its `r` is
    // 2, the last of Ann's rows, although Bob's text came later.
    EXPECT_THAT(
        phone.received("sms_hide"),
        ElementsAre(HasMembers({{"ids", {"one", row_key(1), "two", row_key(2)}},
                                {"cuts", {{{"p", kAnn}, {"r", 2}, {"ts", now()}, {"old", now() - kDay}}}}})));

    phone.send({{"t", "sms"}, {"id", "two"}, {"from", kAnn}, {"body", "a late repeat"}});
    arrive("three");
    relist();
    EXPECT_THAT(bodies(), ElementsAre("three"));

    command({{"cmd", "delete_thread"}, {"peer", kAnn}, {"sim", true}});
    EXPECT_THAT(phone.heart().texts().log(), testing::Each(HasMember("num", kBob)));
}

TEST_F(SharedTextState, ADeletionOnThePhoneIsTriedAgainAfterTroubleButNotAfterARefusal) {
    arrive("one");
    phone.order({{"do", "on_delete"}, {"fail", "read_error"}});
    command({{"cmd", "delete_sms"}, {"id", "one"}, {"sim", true}});
    EXPECT_THAT(log(), Contains("sms del: the SIM phone deleted 0, 1 left (read_error)"));
    EXPECT_EQ(view("link")["sms_del_refused"], false);

    phone.order({{"do", "on_delete"}, {"fail", "refused"}});
    advance(20min);
    // Twenty minutes hold one retry, which is refused, and then no third attempt.
    EXPECT_THAT(phone.received("sms_del"), SizeIs(2));
    EXPECT_EQ(view("link")["sms_del_refused"], true);
}

TEST_F(SharedTextState, LogsThePhonesAnswerToADeletionWithoutNegativeCounts) {
    arrive("one");
    phone.ignore({"sms_del"});
    command({{"cmd", "delete_sms"}, {"id", "one"}, {"sim", true}});
    const Json op = phone.received("sms_del").at(0)["op"];
    phone.send({{"t", "sms_del_done"}, {"op", op}, {"gone", -1}, {"left", -4}, {"why", "Gone:\nall"}});
    // Both negative counts become 0, and of the reason only the lower-case letters are left:
    // "Gone:\nall" turns into "oneall".
    EXPECT_THAT(log(), Contains("sms del: the SIM phone deleted 0, 0 left (oneall)"));
}

TEST_F(SharedTextState, SaysWhatWasDeletedBeforeWhatCouldNotBePassedOn) {
    arrive("one");
    arrive("two");
    phone.ignore({"sms_hide"});
    command({{"cmd", "delete_sms"}, {"id", "one"}});
    shift_clock(8 * 24h);
    // Marks the end of the log so far, so that only the lines of the second deletion are compared.
    const auto before = std::ssize(log());
    command({{"cmd", "delete_sms"}, {"id", "two"}});
    EXPECT_THAT(std::vector(log().begin() + before, log().end()),
                ElementsAre("sms state: 1 text(s) deleted here",
                            "sms state: 1 older deletion(s) waited too long or were too many, not passed on",
                            testing::StartsWith("sms state: 2 message(s) ")));
}

TEST_F(SharedTextState, IsNeitherSentToNorTakenFromAPhoneThatDoesNotShareIt) {
    arrive("one");
    arrive("two");
    arrive("three");
    phone.ignore({"sms_hide"});
    command({{"cmd", "delete_sms"}, {"id", "one"}});
    offer({{"sh", 0}, {"sdel", 0}});
    EXPECT_THAT(log(), Contains("sms state: off, 1 deletion(s) not passed on"));
    EXPECT_THAT(view("link"), HasMembers({{"sms_shared", false}, {"sms_deletes", false}}));

    phone.forget_received();
    // Has no effect while sharing is off: "three" stays in the thread and no `sms_st_ok` goes
    // back.
    phone.send({{"t", "sms_hide"}, {"ids", {"three"}}, {"sq", 1}});
    command({{"cmd", "delete_sms"}, {"id", "two"}, {"sim", true}});
    read();
    advance(1min);
    EXPECT_THAT(bodies(), ElementsAre("three"));
    EXPECT_THAT(phone.received("sms_del"), IsEmpty());

    offer({{"sh", 1}, {"sdel", 1}});
    EXPECT_THAT(phone.received("sms_del"), SizeIs(1)) << "what the user asked of the phone itself has waited";
    // The read and the hiding from the time without sharing are not made up for later; only the
    // deletion on the phone itself was kept.
    for (const char* kind : {"sms_seen", "sms_hide", "sms_st_ok"}) {
        EXPECT_THAT(phone.received(kind), IsEmpty()) << kind;
    }
}

}  // namespace
}  // namespace quilm::test
