/*
 * Follows single texts through the engine: written on the computer, arriving on the phone, or sent
 * from the phone itself. Engine commands and phone messages go in, and the tests read the result
 * from the `thread` and `threads` views, the notifications, and what the phone received. Much of
 * it is about identity, because the same text can come up as a command, a live message and a row
 * in the phone's log, yet must show once.
 */
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using engine::effect::Notify;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr const char* kAnn = "+14155550100";
constexpr const char* kAnnKey = "4155550100";

class Texts : public LinkedEngine {
protected:
    void write(const char* body) { command({{"cmd", "send_sms"}, {"to", kAnn}, {"body", body}}); }
    Json thread() const { return view("thread", kAnn); }

    // A raw message, which skips the phone's own text log. `t` and `from` are overwritten even if
    // the caller gave them.
    void send_sms(Json members) {
        members.update({{"t", "sms"}, {"from", kAnn}});
        phone.send(members);
    }
};

TEST_F(Texts, GoOutAndEndAsOneDeliveredTextOnceTheLogListsThem) {
    command({{"cmd", "send_sms"}, {"to", " +1 (415) 555-0100"}, {"body", " hi "}, {"sim", 2}});
    const Json id = thread().at(0).at("id");
    EXPECT_THAT(id.get<std::string>(), testing::MatchesRegex("s-[0-9a-f]{12}"));
    // The number is reduced to its plain form, while the spaces around the body are kept.
    EXPECT_THAT(phone.received("send_sms"),
                ElementsAre(Json{
                    {"t", "send_sms"}, {"id", id}, {"to", kAnn}, {"body", " hi "}, {"dr", 1}, {"sim", 2}}));
    EXPECT_THAT(thread(),
                ElementsAre(HasMembers({{"status", "sent"}, {"delivered", true}, {"incoming", false}})));

    phone.send({{"t", "smslog_changed"}});
    // The row from the log replaces the one with the "s-" id instead of joining it, and the
    // delivery already reported carries over.
    EXPECT_THAT(thread(), ElementsAre(HasMembers({{"id", "b1"}, {"body", " hi "}, {"delivered", true}})));
}

TEST_F(Texts, NeedANumberAndSomeWords) {
    command({{"cmd", "send_sms"}, {"to", "Ann"}, {"body", "hi"}});
    // A no-break space and a line break count as blank too. Neither command leaves any effect, not
    // even a save.
    write(" \u00A0\n");
    EXPECT_THAT(effects(), IsEmpty());
}

TEST_F(Texts, WaitInOrderUntilThePhoneIsBack) {
    phone.drop_link();
    write("first");
    write("second");
    // Longer than the 20 seconds after which an unanswered text is repeated, yet nothing has
    // failed while the link is down.
    advance(30s);
    EXPECT_THAT(thread(), testing::Each(HasMember("status", "sending")));

    phone.link_up();
    EXPECT_THAT(phone.received("send_sms"),
                ElementsAre(HasMember("body", "first"), HasMember("body", "second")));
    EXPECT_THAT(thread(), ElementsAre(HasMember("status", "sent"), HasMember("status", "sent")));
}

TEST_F(Texts, AreRepeatedOnlyToAPhoneThatRecognisesRepeatsAndThenTimeOut) {
    phone.ignore({"send_sms"});
    write("hi");
    advance(19'999ms);
    EXPECT_THAT(phone.received("send_sms"), SizeIs(1));
    // The repeat falls due at exactly 20 seconds: 19,999 ms and one more.
    advance(1ms);
    EXPECT_THAT(phone.received("send_sms"), SizeIs(2));

    phone.order({{"do", "device"}, {"set", {{"sd", 0}}}});
    // Now 120 seconds after writing, and still "sending"; the next millisecond makes it a timeout.
    // With `sd` at 0 no second repeat has gone out in the meantime.
    advance(100s);
    EXPECT_THAT(phone.received("send_sms"), SizeIs(2));
    EXPECT_THAT(thread(), ElementsAre(HasMember("status", "sending")));
    advance(1ms);
    EXPECT_THAT(thread(), ElementsAre(HasMembers({{"status", "failed"}, {"error", "timeout"}})));
}

TEST_F(Texts, CanBeSentAgainOnlyAfterTheyHaveFailed) {
    phone.order({{"do", "on_send"}, {"fail", "no_service"}});
    command({{"cmd", "send_sms"}, {"to", kAnn}, {"body", "hi"}, {"sim", 1}});
    const Json failed = thread().at(0);
    EXPECT_THAT(failed, HasMembers({{"status", "failed"}, {"error", "no_service"}}));

    phone.order({{"do", "on_send"}});
    command({{"cmd", "retry_sms"}, {"id", failed["id"]}});
    // The id is read afresh, so this names the row as it stands now. It has been sent, so the
    // command does nothing and the phone's log holds a single text, still with the SIM first
    // chosen.
    command({{"cmd", "retry_sms"}, {"id", thread().at(0).at("id")}});
    EXPECT_THAT(thread(), ElementsAre(HasMembers({{"status", "sent"}, {"error", nullptr}})));
    EXPECT_THAT(phone.heart().texts().log(), ElementsAre(HasMembers({{"body", "hi"}, {"sim", 1}})));
}

TEST_F(Texts, CutShortByARestartShowAsInterruptedUnlessTheLogHasThem) {
    phone.ignore({"send_sms"});
    write("got through");
    write("lost");
    restart();
    EXPECT_THAT(thread(), testing::Each(HasMembers({{"status", "failed"}, {"error", "interrupted"}})));

    // Puts the text into the phone's log while there is no link, as if it had gone out before the
    // restart.
    phone.order({{"do", "text_out"}, {"to", kAnn}, {"body", "got through"}});
    phone.forget_received();
    phone.link_up();
    // The log's entry is matched with the interrupted text, so there are two rows and not three.
    EXPECT_THAT(thread(), ElementsAre(HasMembers({{"body", "got through"}, {"status", "sent"}}),
                                      HasMembers({{"body", "lost"}, {"status", "failed"}})));
    // An interrupted text is not sent again by itself, even once the phone is back.
    EXPECT_THAT(phone.received("send_sms"), IsEmpty());
}

TEST_F(Texts, WrittenForOnePhoneNeverGoOutThroughAnother) {
    phone.drop_link();
    write("private");
    // Another host has other keys, so to the engine this is a different phone and not the old one
    // at a new address.
    WiredPhone other(*this, 21);
    other.show_invite();
    other.link_up("qr");
    advance(1s);
    // Without this the next check would also pass on a phone that had never come into service.
    ASSERT_EQ(view("link")["serving"], true);
    EXPECT_THAT(other.received("send_sms"), IsEmpty());
}

TEST_F(Texts, ThatArriveAreAcknowledgedAnnouncedAndKeptAcrossARestart) {
    phone.order(R"({"do":"load","contacts":[{"n":"Ann","p":[["(415) 555-0100"]]}]})"_json);
    // Loading the contacts has effects of its own, which would spoil the exact lists below.
    clear_effects();
    phone.order({{"do", "text"}, {"id", "x"}, {"from", kAnn}, {"body", "code 4821"}});
    EXPECT_THAT(phone.received("ack"), ElementsAre(HasMember("id", "x")));
    EXPECT_THAT(effects<Notify>(), ElementsAre(FieldsAre("sms", "Ann", "code 4821", kAnn, kAnnKey)));
    EXPECT_THAT(changed_views(), ElementsAre("threads", "thread"));

    restart();
    // There is no link after the restart, so the name and the unread count come from what was
    // saved.
    EXPECT_THAT(view("threads"), ElementsAre(HasMembers({{"name", "Ann"}, {"unread", 1}})));
    EXPECT_THAT(thread(), ElementsAre(Json{{"id", "x"},
                                           {"body", "code 4821"},
                                           {"date", now()},
                                           {"incoming", true},
                                           {"status", "received"},
                                           {"error", nullptr},
                                           {"delivered", nullptr},
                                           {"otp", "4821"}}));
}

TEST_F(Texts, ThatArriveWhileTheLinkIsDownShowOnceWhenItIsBack) {
    phone.drop_link();
    phone.order({{"do", "text"}, {"from", kAnn}, {"body", "hi"}});
    phone.link_up_over_bluetooth();
    // However the phone tells of the text once the link is back, it is announced, listed and
    // counted one time.
    EXPECT_THAT(effects<Notify>(), SizeIs(1));
    EXPECT_THAT(thread(), SizeIs(1));
    EXPECT_THAT(view("threads"), ElementsAre(HasMember("unread", 1)));
}

TEST_F(Texts, AreToldFromRepeatsByTheirIdOrTheirRowAndDate) {
    send_sms({{"id", "x"}, {"row", "7"}, {"ts", 5'000}, {"body", "first"}});
    send_sms({{"id", "x"}, {"ts", 9'000}, {"body", "same id"}});
    // Same row, 999 ms after the first: a repeat. At 6,000, a full second after it, the row counts
    // as reused and the new text takes the place of the old.
    send_sms({{"id", "y"}, {"row", "7"}, {"ts", 5'999}, {"body", "same row"}});
    send_sms({{"body", "no id"}});
    EXPECT_THAT(thread(), ElementsAre(HasMember("body", "first")));
    // Repeats are acknowledged as well, which makes three: "x" twice and "y". The text without an
    // id is dropped without an ack.
    EXPECT_THAT(phone.received("ack"), SizeIs(3));

    send_sms({{"id", "z"}, {"row", "7"}, {"ts", 6'000}, {"body", "reused row"}});
    EXPECT_THAT(thread(), ElementsAre(HasMember("body", "reused row")));
    EXPECT_THAT(view("threads"), ElementsAre(HasMember("unread", 1)));
    EXPECT_THAT(effects<Notify>(), SizeIs(2));
}

TEST_F(Texts, SentOnThePhoneShowQuietlyAndTakeTheirDeliveryReport) {
    const Json sent{{"t", "sms_out"}, {"id", "o"}, {"to", kAnn}, {"body", "pin 1234"}};
    phone.send(sent);
    phone.send(sent);
    phone.send({{"t", "sms_out"}, {"id", "to nobody"}});
    phone.send({{"t", "sms_dlv"}, {"id", "unknown"}, {"ok", true}});
    // The repeated message adds no second row, and the two incomplete or unknown ones add nothing.
    // A code is picked out of incoming texts only, so "pin 1234" gives no `otp` here.
    EXPECT_THAT(thread(),
                ElementsAre(HasMembers({{"status", "sent"}, {"otp", nullptr}, {"delivered", nullptr}})));
    EXPECT_THAT(view("threads"), ElementsAre(HasMember("unread", 0)));
    EXPECT_THAT(effects<Notify>(), IsEmpty());

    phone.order(
        {{"do", "load"}, {"texts", {{{"id", "9"}, {"num", kAnn}, {"body", "pin 1234"}, {"out", true}}}}});
    // The report has no `ok`, which counts as not delivered: `delivered` goes from null to false.
    phone.send({{"t", "sms_dlv"}, {"id", "o"}, {"row", "9"}});
    EXPECT_THAT(thread(), ElementsAre(HasMember("delivered", false)));
}

TEST_F(Texts, AreGroupedByPartyWithTheNewestConversationFirst) {
    send_sms({{"id", "1"}, {"ts", 30}, {"body", "earlier of two"}, {"name", "Annie"}});
    phone.send({{"t", "sms_out"}, {"id", "2"}, {"ts", 30}, {"body", "later of two"}, {"to", "415 555 0100"}});
    // Comes in last but is dated first, so it goes to the top of the thread and leaves the
    // conversation's last text and date alone.
    send_sms({{"id", "3"}, {"ts", 10}, {"body", "late but old"}});
    phone.send({{"t", "sms"}, {"id", "4"}, {"ts", 40}, {"from", "Банк"}});

    // A sender without digits is its own key and cannot be answered. In Ann's conversation `peer`
    // is spelled as in the newest text, while the name comes from an earlier one. Of the two texts
    // dated 30, the one that came in later counts as the newest.
    EXPECT_THAT(view("threads"),
                ElementsAre(HasMembers({{"key", "Банк"}, {"name", nullptr}, {"can_reply", false}}),
                            Json{{"key", kAnnKey},
                                 {"peer", "415 555 0100"},
                                 {"name", "Annie"},
                                 {"last", "later of two"},
                                 {"date", 30},
                                 {"incoming", false},
                                 {"unread", 2},
                                 {"can_reply", true}}));
    EXPECT_THAT(thread(), ElementsAre(HasMember("id", "3"), HasMember("id", "1"), HasMember("id", "2")));
}

}  // namespace
}  // namespace quilm::test
