/*
 * Drives the engine's log relay against a simulated phone: user commands go in through `command`,
 * phone messages through `send` or `order`, and `advance` moves the fake clock. Results are read
 * back from the `log` view, the messages the phone received and the engine's own event log. A
 * relay goes from an offer, or a request by the phone, to the user's consent, and then through
 * sending and finishing to its end. The tests follow that path and its detours: dropped links,
 * refusals, calls, cancellation and time limits.
 */
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using namespace testing;
using namespace engine;

class Relay : public BluetoothEngine {
public:
    // Fills the event log with lines that hardly compress, and gives them as they should arrive.
    std::string write_log(int lines) {
        SeededRandom random;
        std::string written;
        for (int i = 0; i < lines; ++i) {
            std::string line = "lan: ";
            for (const std::uint8_t byte : random.bytes(120)) {
                // Yields only the letters 'g' to 'z' ('g' + 19 is 'z'). With no digit, '+' or '@'
                // in them, the lines pass the scrubber unchanged and can be compared byte for
                // byte.
                line += static_cast<char>('g' + byte % 20);
            }
            feed(input::Lan{core::lan_event::Note{line}});
            written += line + '\n';
        }
        return written;
    }

    // Covers a relay begun on this computer. After a request from the phone, `log_confirm` alone
    // is enough.
    void start() {
        command({{"cmd", "log_offer"}});
        command({{"cmd", "log_confirm"}});
    }

    std::string stage() const { return view("log")["stage"]; }
    // Gives the id of the latest offer, so an offer must have reached the phone first.
    Json id() { return phone.received("lg_offer").back()["id"]; }

    // Checks that the stage lasts exactly as long, and what follows it.
    void expect_time_out(std::chrono::milliseconds limit, const std::string& next,
                         const std::string& why = {}) {
        // Call this right after the wait begins, since time already spent would count against
        // `limit`. `advance` puts a tick at its very end, so a 10 s limit is checked at 10,000 ms,
        // where the stage must still hold, and at 10,001 ms, where it must have changed.
        const std::string before = stage();
        advance(limit);
        EXPECT_EQ(stage(), before);
        advance(1ms);
        EXPECT_EQ(stage(), next);
        if (!why.empty()) {
            EXPECT_THAT(log(), Contains(StartsWith("WARN log relay: failed (" + why + ") at segment ")));
        }
    }
};

TEST_F(Relay, DeliversTheLogWholeAndScrubbedAcrossADroppedLink) {
    // At 126 bytes a line this makes 44,100 bytes, which fill the two segments after the header's.
    const std::string written = write_log(350);
    feed(input::Lan{core::lan_event::Note{"call: +1 415 555 0100, anna1234567@example.org"}});
    start();
    // `pg` counts from 0, so 2 is the third segment. The assertion inside ends the loop if the
    // relay stops early and that part never comes.
    while (phone.received("lg_part").empty() || phone.received("lg_part").back()["pg"] != 2) {
        ASSERT_EQ(stage(), "sending");
        advance(250ms);
    }
    phone.drop_link();
    EXPECT_THAT(view("log"), HasMembers({{"stage", "waiting"}, {"busy", true}, {"can_offer", false}}));
    EXPECT_THAT(log(), Contains("log relay: the link dropped at segment 3 of 3, waiting for it"));

    // Stays below the two minutes after which a relay gives up on a lost link.
    advance(100s);
    // Leaves only the parts sent after the reconnection, which shows that the relay resumes at the
    // third segment and doesn't start over.
    phone.forget_received();
    phone.link_up_over_bluetooth();
    advance(30s);
    EXPECT_THAT(phone.received("lg_part"), Each(HasMember("pg", 2)));
    ASSERT_THAT(phone.reports("log"), SizeIs(1));
    const std::string text = phone.reports("log")[0]["text"];
    EXPECT_THAT(text,
                StartsWith("Quilm for Windows: log\napp: 1.9.0 (windows)\nos: Windows\n"
                           "platform: windows\nkind: windows\nphase: Secure, wifi path: false\n"
                           "bridge: model Simulated phone / os ?\n\n=== event log (oldest first) ===\n"));
    // The call line follows the last written line directly, so nothing is lost or reordered
    // between segments. The number's eleven digits become nine dots and the last two digits.
    EXPECT_THAT(text, HasSubstr(written + "call: •••••••••00, •••@example.org\n"));
    EXPECT_THAT(view("log"), HasMembers({{"stage", "done"},
                                         {"percent", 100},
                                         {"detail", {{"code", "K7Q2"}}},
                                         {"android", {{"state", "sent"}, {"code", "K7Q2"}}}}));
    command({{"cmd", "log_reset"}});
    EXPECT_EQ(stage(), "idle");
}

TEST_F(Relay, SendsThreePartsATickEachInOneBluetoothValue) {
    write_log(50);
    start();
    clear_effects();
    advance(2500ms);
    // 2500 ms hold ten ticks, and three parts at each make 30.
    EXPECT_THAT(phone.received("lg_part"), SizeIs(30));
    EXPECT_THAT(effects<effect::BleWrite>(),
                Contains(ResultOf([](const auto& write) { return text_of(write.value); }, HasSubstr("frag")))
                    .Times(0));
}

TEST_F(Relay, SendsNothingThePhoneAsksForUntilTheUserAgrees) {
    phone.send({{"t", "lg_ask"}});
    EXPECT_EQ(stage(), "idle");

    phone.send({{"t", "lg_ask"}, {"id", "ab12"}, {"name", "Robin"}});
    // A go before the user's consent must start nothing, and neither a reset nor a new link may
    // remove the open question or notify the user twice.
    phone.send({{"t", "lg_go"}, {"id", "ab12"}});
    command({{"cmd", "log_reset"}});
    phone.drop_link();
    phone.link_up_over_bluetooth();
    advance(5s);
    EXPECT_THAT(view("log"),
                HasMembers({{"stage", "confirm"}, {"detail", {{"name", "Robin"}, {"asked", true}}}}));
    EXPECT_THAT(effects<effect::Notify>(), ElementsAre(Field(&effect::Notify::kind, "logask")));

    command({{"cmd", "log_decline"}});
    // The request is already declined, so a late confirmation has nothing to act on.
    command({{"cmd", "log_confirm"}});
    EXPECT_THAT(phone.received("lg_no"), ElementsAre(HasMember("id", "ab12")));
    EXPECT_THAT(phone.received("lg_yes"), IsEmpty());
    EXPECT_THAT(phone.received("lg_part"), IsEmpty());

    phone.order({{"do", "ask_log"}});
    command({{"cmd", "log_confirm"}});
    advance(5s);
    EXPECT_EQ(stage(), "done");
}

TEST_F(Relay, ShowsHowThePhoneLeftIt) {
    // Pairs what the phone is told to do with what the view must then show. An `ok` with an empty
    // code counts as failed, and `net` decides the reason shown when the phone says "later".
    const std::pair<Json, Json> endings[] = {
        {{{"done", {{"ok", false}, {"why", "later"}, {"net", "offline"}}}},
         {{"stage", "kept"}, {"detail", {{"why", "offline"}}}}},
        {{{"done", {{"ok", true}, {"code", ""}}}}, {{"stage", "failed"}, {"attached_at", nullptr}}},
        {{{"refuse", "busy"}}, {{"stage", "refused"}, {"detail", {{"why", "busy"}}}}},
    };
    // Taken by copy because `order` gets one more member below. Each round starts a new relay
    // straight from the ended stage of the one before, with no reset.
    for (auto [order, shown] : endings) {
        order["do"] = "on_log";
        phone.order(order);
        start();
        advance(10s);
        EXPECT_THAT(view("log"), HasMembers(shown));
    }
}

TEST_F(Relay, HeedsOnlyMessagesWithItsOwnId) {
    start();
    phone.send({{"t", "lg_stop"}, {"id", "other"}});
    phone.send({{"t", "lg_ask"}, {"id", "other"}});
    // This one has the right id and is heeded, but it only changes the phone's state in the view;
    // sending goes on.
    phone.send({{"t", "lg_an"}, {"id", id()}, {"ok", false}, {"why", "offline"}});
    EXPECT_THAT(view("log"),
                HasMembers({{"stage", "sending"}, {"android", {{"state", "waits"}, {"why", "offline"}}}}));

    // Without this the phone would answer the end and the relay would leave "finishing" at once.
    phone.ignore({"lg_end"});
    // A go for a segment past the last means that nothing is left to send. The percentage stays at
    // 99 until the phone confirms.
    phone.send({{"t", "lg_go"}, {"id", id()}, {"pg", 99}});
    EXPECT_THAT(view("log"), HasMembers({{"stage", "finishing"}, {"percent", 99}}));
    phone.send({{"t", "lg_stop"}, {"id", id()}});
    EXPECT_EQ(stage(), "idle");
}

TEST_F(Relay, GivesUpOnEveryWaitInTheEnd) {
    phone.ignore({"lg_offer"});
    command({{"cmd", "log_offer"}});
    expect_time_out(10s, "failed", "no answer to the offer");

    // Each `ignore` replaces the list before it, so the offer is answered again and the wait is
    // now for the user: five minutes after an own offer, ten after the phone's request. Both end
    // in "idle" with no warning, as nothing went wrong.
    phone.ignore({"lg_yes"});
    command({{"cmd", "log_offer"}});
    expect_time_out(5min, "idle");
    phone.order({{"do", "ask_log"}});
    expect_time_out(10min, "idle");
    start();
    expect_time_out(90s, "failed", "the Android phone never said go");

    phone.ignore({"lg_end"});
    start();
    phone.send({{"t", "lg_go"}, {"id", id()}, {"pg", 99}});
    expect_time_out(6min, "failed", "no word from the Android phone after the last part");

    start();
    phone.drop_link();
    expect_time_out(2min, "failed", "the link did not come back");
}

TEST_F(Relay, FailsAfterElevenMinutesOfSending) {
    // The phone never reacts to a part, so the relay stays in "sending" until its overall limit.
    phone.ignore({"lg_part"});
    start();
    expect_time_out(11min, "failed", "eleven minutes");
    // The phone is told of the failure too, so that it doesn't go on waiting.
    EXPECT_THAT(phone.received("lg_stop"), ElementsAre(HasMember("id", id())));
}

TEST_F(Relay, OutlastsLongCallsOnEitherSide) {
    start();
    phone.order({{"do", "log_wait"}});
    // Twelve minutes exceed the eleven allowed for sending, so time spent paused must not count
    // towards them.
    advance(12min);
    EXPECT_EQ(stage(), "paused");

    phone.send({{"t", "ring"}, {"id", "c1"}, {"num", "+14155550100"}});
    command({{"cmd", "answer"}});
    // The phone is ready again, but the call answered on this computer still holds the parts back.
    phone.order({{"do", "log_go"}});
    advance(12min);
    EXPECT_THAT(phone.received("lg_part"), IsEmpty());

    phone.send({{"t", "end"}, {"id", "c1"}});
    advance(10s);
    EXPECT_EQ(stage(), "done");
}

TEST_F(Relay, RepeatsAStopOnTheNextLinkOnlyAndNotAfterTenMinutes) {
    // The link is already down at the cancel, so the stop has to wait for the next one. At 599,999
    // ms it is still sent, at 600,000 ms no longer. The second reconnection in each round shows
    // that it isn't sent twice.
    for (const auto away : {599'999ms, 600'000ms}) {
        start();
        phone.drop_link();
        command({{"cmd", "log_cancel"}});
        advance(away);
        phone.link_up_over_bluetooth();
        phone.drop_link();
        phone.link_up_over_bluetooth();
    }
    EXPECT_THAT(phone.received("lg_stop"), ElementsAre(HasMember("id", phone.received("lg_offer")[0]["id"])));

    // The stop comes before this computer says who it is, so nothing of the old relay meets the new one.
    std::string greeting;
    for (const Json& message : phone.heart().link().received()) {
        if (const std::string kind = message.value("t", "");
            kind == "ready" || kind == "lg_stop" || kind == "device") {
            greeting += kind + ' ';
        }
    }
    EXPECT_THAT(greeting, HasSubstr("ready lg_stop device "));
}

TEST_F(Relay, IsOfferedOnlyToAPhoneThatTakesItAndEndsWhenThatPhoneIsForgotten) {
    // The phone now reports that it doesn't take logs, so the offer command must leave the stage
    // alone.
    phone.order({{"do", "device"}, {"set", {{"lgr", 0}}}});
    command({{"cmd", "log_offer"}});
    EXPECT_THAT(view("log"), HasMembers({{"stage", "idle"}, {"can_offer", false}}));

    phone.order({{"do", "ask_log"}});
    phone.order({{"do", "unpair"}});
    EXPECT_EQ(stage(), "idle");
}

}  // namespace
}  // namespace quilm::test
