/*
 * Follows a call through its states, from ringing or dialing to active and ended, and through what
 * can disturb it: lost messages, a lost link, a restart, another device, an unpaired phone. A test
 * acts through the fixture's verbs and compares three things that must agree: the call view, the
 * messages the phone received and the sound switch. What a restart needs is read from the saved
 * open call. The rule behind many of the tests is that the phone decides whether a call still
 * exists, while the engine repeats its requests a limited number of times and waits a limited time
 * for a link.
 */
#include "calls/call_fixture.h"

namespace quilm::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::Not;

TEST_F(LanCall, RingsIsAnsweredAndEnds) {
    ring();
    EXPECT_THAT(call(),
                HasMembers({{"id", "c1"}, {"name", "Ada"}, {"state", "ringing"}, {"outgoing", false}}));
    EXPECT_THAT(notices(), ElementsAre("call Ada +14155550100"));
    EXPECT_THAT(phone.received("rang"), ElementsAre(HasMembers({{"id", "c1"}, {"ok", true}})));
    EXPECT_FALSE(sound_is_on());

    press("answer");
    EXPECT_THAT(phone.received("answer"), ElementsAre(HasMembers({{"id", "c1"}, {"rk", 1}})));
    // The view and the saved state take the same answer time, at the press and not when the phone
    // confirms. A restart can therefore go on with the right duration.
    EXPECT_THAT(call(), HasMembers({{"state", "connecting"}, {"answered_at", now()}}));
    EXPECT_THAT(open_call(), HasMembers({{"id", "c1"}, {"answered_at", now()}}));
    EXPECT_TRUE(sound_is_on());

    talk(3s);
    EXPECT_EQ(state(), "active");
    EXPECT_EQ(count("answer"), 1U);
    EXPECT_THAT(changed_views(), Contains("call_time"));

    press("hangup");
    EXPECT_THAT(call(), HasMembers({{"state", "ended"}, {"why", "end"}}));
    EXPECT_FALSE(sound_is_on());
    EXPECT_EQ(open_call(), nullptr);
    // 3 s of talk at 20 ms a frame make 150 frames each way.
    EXPECT_THAT(log(), Contains("call ended (end): voice in=150 out=150 lost=0 heard_sound=true"));
    // Still the one notice from the ring: a call that was answered must not end as a missed one.
    EXPECT_THAT(notices(), ElementsAre("call Ada +14155550100"));
    // The ended call stays in view for 2500 ms, and is gone 1 ms later.
    advance(2500ms);
    EXPECT_EQ(state(), "ended");
    advance(1ms);
    EXPECT_EQ(call(), nullptr);
}

TEST_F(LanCall, RepeatsAnAnswerAFewTimesAndThenShowsTheCallAsOn) {
    phone.ignore({"answer"});
    ring();
    // The phone may repeat a ring. That must not answer the call before the user does.
    ring();
    EXPECT_EQ(count("answer"), 0U);
    press("answer");
    advance(4999ms);
    EXPECT_EQ(state(), "connecting");
    // The press sent one answer and the timer two more. A fourth follows, and then the call is
    // shown as active even though the phone never confirmed it.
    EXPECT_EQ(count("answer"), 3U);
    advance(10s);
    EXPECT_EQ(state(), "active");
    EXPECT_EQ(count("answer"), 4U);

    // A ring for the call already answered means that the phone missed the answer, so it is sent
    // again, but the four rings here bring only two more, six in all. The ring with another id
    // does not replace the call.
    for (const char* id : {"other", "c1", "c1", "c1"}) {
        ring(id);
    }
    EXPECT_EQ(count("answer"), 6U);
    EXPECT_THAT(call(), HasMember("id", "c1"));
}

TEST_F(LanCall, RepeatsNoAnswerWhenThePhoneAsksNotTo) {
    set_device({{"off", {"answer_again"}}});
    ring();
    press("answer");
    advance(10s);
    EXPECT_EQ(count("answer"), 1U);
}

TEST_F(LanCall, NeverAnswersAgainOnceTheUserHasHungUp) {
    phone.ignore({"answer", "hangup"});
    ring();
    press("answer");
    press("hangup");
    // This ring crosses with the hangup. It must not bring the answer back, or the user would be
    // in a call they had ended.
    ring();
    advance(20s);
    EXPECT_EQ(count("answer"), 1U);
    EXPECT_EQ(count("hangup"), 3U);
}

TEST_F(LanCall, KeepsRefusingADeclinedCallAndDoesNotCountItAsMissed) {
    phone.ignore({"hangup"});
    ring();
    press("hangup");
    EXPECT_THAT(call(), HasMembers({{"state", "ended"}, {"why", "declined"}}));
    advance(20s);
    // One hangup from the press and two repeats. After that only a new ring for the same id brings
    // another, and the call is not shown again.
    EXPECT_EQ(count("hangup"), 3U);
    ring();
    EXPECT_EQ(count("hangup"), 4U);
    EXPECT_EQ(call(), nullptr);

    // The phone's "end" closes the matter, so the same id may ring afresh afterwards.
    phone.send({{"t", "end"}, {"id", "c1"}});
    EXPECT_EQ(view("missed"), 0);
    EXPECT_THAT(notices(), ElementsAre("call Ada +14155550100"));
    ring();
    EXPECT_EQ(state(), "ringing");
}

TEST_F(LanCall, TellsOfAMissedCallUnlessAnotherDeviceTookIt) {
    struct Case {
        Json why;
        bool noticed;
        int badge;
    };
    int id = 0;
    // The badge is a running total, so the order of the rows matters: a voicemail gives a notice
    // but leaves the badge at 0, and the next row is the first to raise it.
    for (const auto& [why, noticed, badge] : {Case{"answered_elsewhere", false, 0},
                                              {"declined_elsewhere", false, 0},
                                              {"voicemail", true, 0},
                                              {nullptr, true, 1},
                                              {"", true, 2}}) {
        const std::string call_id = std::to_string(++id);
        phone.send({{"t", "ring"}, {"id", call_id}, {"num", "555"}});
        // Removes the notice of the ring, so that only what the end of the call adds is compared.
        clear_effects();
        phone.send({{"t", "end"}, {"id", call_id}, {"why", why}});
        // `noticed` serves as the length of the list: false gives an empty one, true gives one
        // line. An unknown number stands in for the name, hence 555 twice.
        EXPECT_EQ(notices(), std::vector<std::string>(noticed, "missed 555 555")) << why;
        EXPECT_EQ(view("missed"), badge) << why;
    }
}

TEST_F(LanCall, DialsAndFollowsTheFarEnd) {
    command({{"cmd", "dial"}, {"to", "no digits"}});
    EXPECT_EQ(call(), nullptr);
    // The number is stripped to +14155550100 before it is sent, which is also how the contact is
    // found. The dial() that follows must do nothing while this call is on: the phone gets one
    // message only.
    command({{"cmd", "dial"}, {"to", "+1 (415) 555-0100"}});
    dial();
    EXPECT_THAT(phone.received("dial"),
                ElementsAre(Json{{"t", "dial"}, {"id", calls.id()}, {"to", kNumber}, {"rk", 1}}));
    EXPECT_THAT(calls.id(), MatchesRegex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"));
    EXPECT_THAT(call(), HasMembers({{"state", "dialing"}, {"name", "Ada"}, {"far_ringing", true}}));
    EXPECT_TRUE(sound_is_on());

    // News about a call with another id must leave this one as it is.
    phone.send({{"t", "answered"}, {"id", "another call"}});
    EXPECT_EQ(state(), "dialing");
    advance(2s);
    EXPECT_THAT(call(), HasMembers({{"state", "active"}, {"answered_at", now()}}));
    EXPECT_THAT(open_call(), HasMember("answered_at", now()));

    // Only a single key of the telephone pad is passed on, so "10", "a" and the empty entry are
    // dropped. The "1" below comes after the end of the call and is dropped as well.
    for (const char* digit : {"5", "10", "a", "", "#"}) {
        command({{"cmd", "dtmf"}, {"d", digit}});
    }
    phone.order({{"do", "end_call"}});
    command({{"cmd", "dtmf"}, {"d", "1"}});
    EXPECT_THAT(phone.received("dtmf"), ElementsAre(HasMember("d", "5"), HasMember("d", "#")));
    EXPECT_THAT(notices(), IsEmpty());
}

TEST_F(LanCall, ReportsAFailedCallAndDialsWithTheChosenSim) {
    phone.order({{"do", "on_dial"}, {"fail", "no service"}});
    // With no SIM chosen, slot 0 is used, although slot 1 is listed first. A choice made with
    // call_sim then holds for later calls, and a "sim" in the dial command overrules it for that
    // call.
    set_device({{"sims", {{{"slot", 1}}, {{"slot", 0}}}}});
    dial();
    EXPECT_THAT(call(), HasMembers({{"state", "ended"}, {"why", "failed"}, {"err", "no service"}}));
    EXPECT_FALSE(sound_is_on());

    command({{"cmd", "call_sim"}, {"slot", 1}});
    dial();
    command({{"cmd", "dial"}, {"to", kNumber}, {"sim", 0}});
    EXPECT_THAT(phone.received("dial"),
                ElementsAre(HasMember("sim", 0), HasMember("sim", 1), HasMember("sim", 0)));

    // While the phone does not serve calls, a dial is not even sent, so the count stays at three.
    phone.order({{"do", "serve"}, {"ok", false}});
    dial();
    EXPECT_EQ(count("dial"), 3U);
}

TEST_F(LanCall, GuessesTheFarAnswerOnlyWhenThePhoneCannotTell) {
    phone.order({{"do", "on_dial"}});
    dial();
    // 15 s without news are no reason to guess while the phone is expected to report the answer.
    // Its word that it cannot tell is enough within 1 ms.
    advance(15s);
    EXPECT_EQ(state(), "dialing");
    phone.send({{"t", "answer_unknown"}, {"id", calls.id()}});
    advance(1ms);
    EXPECT_EQ(state(), "active");
    press("hangup");

    // This phone never reports an answer, so sound has to give it away. A second of silence after
    // the pick-up leaves the call dialing, and 100 ms of tone make it active.
    set_device({{"ans", nullptr}});
    phone.order({{"do", "speak"}, {"tone", 0}});
    dial();
    phone.order({{"do", "pick_up"}});
    advance(1s);
    EXPECT_EQ(state(), "dialing");
    phone.order({{"do", "speak"}, {"tone", 440}});
    advance(100ms);
    EXPECT_EQ(state(), "active");
}

TEST_F(LanCall, KeepsTheEndedCallUpUntilTheUserHasSaidWhetherItWasHeard) {
    take_call();
    phone.order({{"do", "end_call"}, {"ask", 1}});
    // Far longer than the 2500 ms an ended call is normally shown. Once the user has replied, that
    // time has long passed and the call goes at the next step.
    advance(10s);
    EXPECT_THAT(call(), HasMember("ask", true));
    command({{"cmd", "heard"}, {"ok", true}});
    EXPECT_THAT(phone.received("heard"), ElementsAre(HasMembers({{"id", "c1"}, {"ok", true}})));
    advance(1ms);
    EXPECT_EQ(call(), nullptr);
}

TEST_F(LanCall, ShowsThatThePhoneIsInACallOfItsOwnWhileTheLinkLasts) {
    const Json on{{"t", "call_on"}, {"on", 1}, {"name", "Tablet"}};
    phone.send(on);
    EXPECT_THAT(view("link"), HasMember("call_on", on));
    phone.drop_link();
    EXPECT_THAT(view("link"), HasMember("call_on", nullptr));
}

TEST_F(LanCall, NamesWhatAnotherDeviceRefusedWhateverItsType) {
    take_call();
    const Json before = call();
    // A string is logged bare, and any other JSON value as its JSON text, so an odd type cannot
    // break the handler.
    for (const auto& [what, named] : {std::pair<Json, std::string>{"dial", "dial"},
                                      {7, "7"},
                                      {true, "true"},
                                      {{{"op", "answer"}}, R"({"op":"answer"})"}}) {
        phone.send({{"t", "busy_elsewhere"}, {"what", what}});
        EXPECT_EQ(log().back(), "call: " + named + " refused (another device holds the call)");
    }
    EXPECT_EQ(call(), before);
}

TEST_F(LanCall, RidesOutALostLinkStillMuted) {
    take_call();
    command({{"cmd", "mute"}, {"on", true}});
    phone.drop_link();
    // One second short of the 30 s a call waits for its link on the local network.
    advance(29s);
    EXPECT_THAT(call(), HasMembers({{"state", "active"}, {"away", true}}));
    EXPECT_TRUE(sound_is_on());

    phone.link_up();
    // More than the 20 s the phone has to show that it still holds the call, so the call is truly
    // taken up again and not just waiting to end.
    talk(21s);
    EXPECT_THAT(call(), HasMembers({{"state", "active"}, {"away", false}}));
    EXPECT_EQ(main_frequency(calls.heard()), 0);
    // Without "on" the command turns the mute state round, here from muted to open.
    press("mute");
    talk(200ms);
    EXPECT_EQ(main_frequency(calls.heard()), kOwnTone);
}

TEST_F(LanCall, EndsWhenTheLinkStaysAwayAndIsTakenUpIfThePhoneStillHasIt) {
    take_call();
    const Json before = call();
    phone.drop_link();
    advance(30s);
    EXPECT_THAT(call(), HasMembers({{"state", "ended"}, {"why", "link_lost"}, {"away", false}}));
    EXPECT_FALSE(sound_is_on());

    phone.link_up();
    // The whole view is compared, so the answer time must survive too and the duration does not
    // start again.
    EXPECT_EQ(call(), before);
    EXPECT_TRUE(sound_is_on());
}

TEST_F(LanCall, EndsWhenThePhoneComesBackWithoutTheCall) {
    take_call();
    phone.drop_link();
    phone.order({{"do", "end_call"}});
    phone.link_up();
    // Neither news of another call nor a Wi-Fi check counts as a sign that the phone still has
    // this one. The wait ends 20 s after the link came back.
    phone.send({{"t", "connected"}, {"id", "another call"}});
    command({{"cmd", "wifi_check"}});
    advance(19s);
    EXPECT_EQ(state(), "active");
    advance(1s);
    EXPECT_THAT(call(), HasMember("why", "link_lost"));
    EXPECT_THAT(log(), Contains("call: back on the link, but the phone shows no such call"));
    EXPECT_EQ(open_call(), nullptr);
}

TEST_F(LanCall, ReportsBytesInTheVeryTickThatEndsACallThePhoneNoLongerHas) {
    const auto byte_reports = [&] {
        return std::ranges::count_if(phone.reports("quality"), [](const Json& report) {
            return std::string(report["hex"]).starts_with("000001007278");
        });
    };
    set_device({{"fc", 1}});
    take_call();
    phone.drop_link();
    phone.order({{"do", "end_call"}});
    phone.link_up_over_bluetooth();
    // Bytes are reported only outside a call, so none may come while the engine still waits for
    // this one. At 20,000 ms the call ends first and the report follows in the same tick, not 250
    // ms later.
    advance(19750ms);
    EXPECT_EQ(state(), "active");
    EXPECT_EQ(byte_reports(), 0);
    advance(250ms);
    EXPECT_THAT(call(), HasMember("why", "link_lost"));
    EXPECT_EQ(byte_reports(), 1);
}

TEST_F(LanCall, GivesWayToAnotherCallThatRingsWhenTheLinkIsBack) {
    take_call();
    phone.drop_link();
    // The phone rings while it cannot be reached, so the engine learns of c2 only when the link is
    // back. It then gives up waiting for c1 and switches its sound off, since c2 is not answered
    // yet.
    ring("c2");
    phone.link_up();
    EXPECT_THAT(call(), HasMembers({{"id", "c2"}, {"state", "ringing"}}));
    EXPECT_FALSE(sound_is_on());
}

TEST_F(LanCall, DeliversAHangupMadeWhileTheLinkWasAway) {
    take_call();
    phone.drop_link();
    press("hangup");
    phone.link_up();
    // The phone holds no call any more, so the hangup was kept and delivered with the new link.
    EXPECT_EQ(calls.id(), "");
    EXPECT_EQ(state(), "ended");
}

TEST_F(LanCall, DoesNotWaitForTheLinkWhileOnlyRinging) {
    ring();
    phone.drop_link();
    // There is no wait of 30 s here, since nobody was talking yet. It does not count as missed
    // either.
    EXPECT_THAT(call(), HasMember("why", "link_lost"));
    EXPECT_EQ(view("missed"), 0);
}

TEST_F(BluetoothCall, EndsWithItsLink) {
    take_call();
    // Over Bluetooth no "rang" is sent back, unlike on the local network.
    EXPECT_EQ(count("rang"), 0U);
    // A call over Bluetooth ends at once with its link. It is still taken up again when the phone
    // comes back with it.
    phone.drop_link();
    EXPECT_THAT(call(), HasMember("why", "link_lost"));
    EXPECT_FALSE(sound_is_on());

    phone.heart().place().addresses.clear();
    phone.link_up_over_bluetooth();
    phone.send({{"t", "audio_unavailable"}, {"id", "c1"}, {"err", "no route"}});
    EXPECT_THAT(call(), HasMembers({{"state", "active"}, {"no_audio", "no route"}}));
}

TEST_F(LanCall, GoesOnAfterACrash) {
    advance(3s);
    take_call();
    const Json before = call();
    // Starts again from the state saved in the middle of the call. Nothing is shown until the
    // phone is back and confirms the call, and the answer is not sent a second time.
    restart_from(saved());
    EXPECT_EQ(call(), nullptr);
    phone.link_up();
    EXPECT_EQ(call(), before);

    talk(5s);
    EXPECT_EQ(main_frequency(played()), kOwnTone);
    EXPECT_EQ(count("answer"), 1U);
}

TEST_F(LanCall, HangsUpAgainAfterARestartIfTheUserHadEndedTheCall) {
    take_call();
    phone.ignore({"hangup"});
    press("hangup");
    restart();
    // The phone heeds hangups again from here on, so the one sent after the restart can get
    // through. The call must not come back into view on the way.
    phone.ignore({});
    phone.link_up();
    EXPECT_EQ(calls.id(), "");
    EXPECT_EQ(call(), nullptr);
    EXPECT_EQ(open_call(), nullptr);
    EXPECT_FALSE(sound_is_on());
}

TEST_F(LanCall, EndsWithItsSoundWhenThePhoneIsForgotten) {
    take_call();
    phone.order({{"do", "unpair"}});
    EXPECT_EQ(state(), "ended");
    EXPECT_FALSE(sound_is_on());
    EXPECT_THAT(effects<engine::WifiStop>(), Not(IsEmpty()));
    EXPECT_EQ(open_call(), nullptr);
}

TEST_F(LanCall, ShowsNoRunningTimeOnceTheForgottenPhoneHasTakenTheCallAway) {
    take_call();
    press("unpair");
    // The unpairing is not yet settled at 500 ms and the call's time still runs. The next tick
    // ends the call, and that tick must not redraw the time of a call that is over.
    advance(500ms);
    EXPECT_THAT(changed_views(), Contains("call_time"));
    clear_effects();
    advance(250ms);
    EXPECT_THAT(call(), HasMember("why", "link_lost"));
    EXPECT_THAT(changed_views(), AllOf(Contains("call"), Not(Contains("call_time"))));
}

}  // namespace
}  // namespace quilm::test
