/*
 * Feeds engine events into a whole shell over fakes, and checks which toasts appear, which are
 * withdrawn and what a click on one does. A "notify" event may put up a toast, while "changed" and
 * "texts_seen" events take toasts down again. Clicks go in as the argument string a toast carries,
 * and come out as engine commands, "goto" events for the pages or a raised window. The fixture
 * starts with the window hidden, which lets toasts through.
 */
#include "running_shell.h"

namespace quilm::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class Notify : public RunningShell {
protected:
    // The key is built from the peer, so calls that leave the peer out share "k555" and count as
    // one conversation. A test that wants separate toasts has to pass different peers.
    void notify(std::string_view kind, const std::string& peer = "555", std::string_view body = "") {
        shell->on_engine_event({{"ev", "notify"},
                                {"kind", kind},
                                {"title", "Ada"},
                                {"body", body},
                                {"peer", peer},
                                {"key", "k" + peer}});
    }

    void notify_of_everything() {
        for (const char* kind : {"call", "missed", "sms", "other"}) {
            notify(kind);
        }
    }

    // Clicks a toast while the window is hidden.
    void click(std::string_view arguments, std::string_view reply = {}) {
        // A window left in front by an earlier click would hold the toast back, and first() needs
        // one to click. The notification itself also reaches the pages, so events are cleared
        // after it and only those of the click remain.
        window.hide();
        notify("sms");
        window.events.clear();
        toasts.first().on_activated(arguments, reply);
    }
};

TEST_F(Notify, OnlyAWindowInFrontHoldsToastsBack) {
    window.bring_to_front();
    notify_of_everything();
    EXPECT_THAT(toasts.shown, IsEmpty());

    // Each state differs from the one bring_to_front() leaves, and members missing from the braces
    // take their defaults. The toasts are cleared on each round, so one state cannot pass on what
    // another showed.
    for (const shell::Window::State state :
         {shell::Window::State{true, true, true}, {true, false}, {false, true}}) {
        toasts.shown.clear();
        window.now = state;
        notify_of_everything();
        // Four kinds give three toasts, as "other" adds no group of its own. The order is not that
        // of arrival, since the call is sent first.
        EXPECT_THAT(toasts.groups(), ElementsAre("missed", "calls", "sms"));
    }
}

TEST_F(Notify, DoNotDisturbLetsOnlyCallsThroughButThePagesHearEverything) {
    invoke("set_dnd", {{"on", true}});
    // Switching the setting on may itself tell the pages something. Clearing here makes the four
    // events below exactly one for each kind, including the three whose toast is held back.
    window.events.clear();
    notify_of_everything();
    EXPECT_THAT(toasts.groups(), ElementsAre("calls"));
    EXPECT_THAT(window.events, SizeIs(4));
}

TEST_F(Notify, ACallWhoseToastFailsRaisesTheWindow) {
    toasts.available = false;
    notify("sms");
    notify("missed");
    // Checked before the call comes in, so that the raised window below can only be the call's
    // doing.
    EXPECT_FALSE(window.now.visible);
    notify("call");
    EXPECT_TRUE(window.now.visible);
}

TEST_F(Notify, QuestionsFromThePhoneRaiseTheWindowWithoutAToast) {
    invoke("set_dnd", {{"on", true}});
    for (const char* kind : {"fileoffer", "logask"}) {
        notify(kind);
        // The exchange reads the state and puts back a hidden window, so the second kind has to
        // raise it again by itself.
        EXPECT_TRUE(std::exchange(window.now, {}).visible) << kind;
    }
    // Only the "waiting" stage is a question. Another stage, or no data at all, leaves the window
    // hidden.
    changed("adbqr", {{"stage", "done"}});
    changed("adbqr");
    EXPECT_FALSE(window.now.visible);
    changed("adbqr", {{"stage", "waiting"}});
    EXPECT_TRUE(window.now.visible);
    EXPECT_THAT(toasts.shown, IsEmpty());
}

TEST_F(Notify, AConversationHasOneToastUntilItIsRead) {
    invoke("set_native_labels", {{"labels", {{"mark_read", "Gelesen"}}}});
    // Peers 1, 1, 2 and 3 give the keys k1, k1, k2 and k3, hence three toasts, and the second text
    // replaces the first in the toast of k1.
    notify("sms", "1", "first");
    notify("sms", "1", "second");
    notify("sms", "2");
    notify("sms", "3");
    EXPECT_THAT(toasts.shown, SizeIs(3));

    // Without keys nothing is withdrawn. In the next event the number 5 is passed over and k3
    // behind it still counts, so only the toast of k1 is left.
    shell->on_engine_event({{"ev", "texts_seen"}});
    shell->on_engine_event({{"ev", "texts_seen"}, {"keys", {"k2", 5, "k3"}}});
    ASSERT_THAT(toasts.shown, SizeIs(1));
    EXPECT_THAT(toasts.first().xml, AllOf(HasSubstr("Ada"), HasSubstr("second"), HasSubstr("Gelesen")));
}

TEST_F(Notify, CallToastsGoWhenWhatTheyToldIsOver) {
    notify("missed", "1");
    notify("missed", "2");
    notify("call");
    ring();
    EXPECT_THAT(toasts.groups(), ElementsAre("missed", "missed", "calls"));
    // An answered call takes down the call toast but not the missed ones. Those go together on
    // "missed_clear", which in turn leaves the text alone.
    changed("call", {{"state", "active"}});
    EXPECT_THAT(toasts.groups(), ElementsAre("missed", "missed"));
    notify("sms");
    changed("missed_clear");
    EXPECT_THAT(toasts.groups(), ElementsAre("sms"));
}

TEST_F(Notify, AReplyIsSentAndMarksTheConversationReadWithoutRaisingTheWindow) {
    // The spaces around the reply are trimmed before it is sent, and the text goes out ahead of
    // the read mark.
    click("a=reply&p=555", " on my way ");
    EXPECT_THAT(take_commands(), ElementsAre(Json{{"cmd", "send_sms"}, {"to", "555"}, {"body", "on my way"}},
                                             Json{{"cmd", "read"}, {"peer", "555"}}));
    EXPECT_FALSE(window.now.visible);
    click("a=read&p=555");
    EXPECT_THAT(take_commands(), ElementsAre(Json{{"cmd", "read"}, {"peer", "555"}}));
}

TEST_F(Notify, ClicksLeadToTheRightPage) {
    click("a=open&p=555");
    EXPECT_TRUE(window.now.visible);
    EXPECT_THAT(window.events, ElementsAre(Json{{"ev", "goto"}, {"tab", "messages"}, {"peer", "555"}}));
    click("a=open_calls");
    EXPECT_TRUE(window.now.visible);
    EXPECT_THAT(window.events, ElementsAre(Json{{"ev", "goto"}, {"tab", "calls"}, {"missed", true}}));
    click("a=callback&p=555");
    EXPECT_TRUE(window.now.visible);
    EXPECT_THAT(take_commands(), ElementsAre(Json{{"cmd", "dial"}, {"to", "555"}}));
}

TEST_F(Notify, AStaleRingToastCannotEndTheCallThatFollowed) {
    ring();
    click("a=answer");
    EXPECT_TRUE(window.now.visible);
    EXPECT_THAT(take_commands(), ElementsAre(Json{{"cmd", "answer"}}));

    // Once the call is active the buttons of the ring toast do nothing: no hangup, no answer and
    // no raised window. The commands were emptied above, so anything found here would come from
    // these two clicks.
    changed("call", {{"state", "active"}});
    click("a=decline");
    click("a=answer");
    EXPECT_THAT(take_commands(), IsEmpty());
    EXPECT_FALSE(window.now.visible);
}

}  // namespace
}  // namespace quilm::test
