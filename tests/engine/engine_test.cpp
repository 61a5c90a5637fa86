/*
 * Drives an engine with messages from a simulated phone, commands from the user and a clock that
 * the tests move, then reads back its effects, saved state, log and JSON views. FreshEngine starts
 * unpaired, LinkedEngine with a paired phone on a secure link, and Gate and DebuggingPicture add a
 * few messages to the latter. Order matters: a change may wait up to two seconds before it is
 * saved, so a test moves the clock before it reads the state.
 */
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using namespace testing;
using namespace engine;

// Changes the saved state, and nothing that has to be saved at once.
Json network_report(int port) {
    return {{"t", "lan_net"}, {"ips", {"192.168.1.20"}}, {"port", port}};
}

TEST_F(FreshEngine, StartsAfreshFromAStateThatDoesNotParseAndSaysSo) {
    EXPECT_FALSE(engine().saved_state_unreadable());
    const std::string state = saved();
    restart_from(state);
    EXPECT_FALSE(engine().saved_state_unreadable());
    EXPECT_EQ(saved(), state);

    // A JSON object cut in half has no closing brace, so it cannot parse. The engine then saves a
    // new state as it starts, which is why the saved text differs.
    restart_from(state.substr(0, state.size() / 2));
    EXPECT_TRUE(engine().saved_state_unreadable());
    EXPECT_THAT(effects(), ElementsAre(VariantWith<effect::Ble>(_), VariantWith<effect::Lan>(_),
                                       VariantWith<effect::Save>(_)));
    EXPECT_NE(saved(), state);
}

TEST_F(LinkedEngine, FillsInWhatAnOlderStateLacks) {
    // Lets a save that was held back go out, so that the text taken next is up to date.
    advance(2s);
    Json state = Json::parse(saved());
    state.erase("ble");
    restart_from(state.dump());
    EXPECT_FALSE(engine().pairing_facts().paired_over_ble);

    // Without "ble" the engine goes by "lan_last": with an address there the phone counts as
    // paired over Wi-Fi, as above, and without one as paired over Bluetooth.
    state.erase("lan_last");
    state["static_priv"] = "";
    restart_from(state.dump());
    EXPECT_TRUE(engine().pairing_facts().paired_over_ble);
    EXPECT_THAT(Json::parse(saved())["static_priv"].get<std::string>(), SizeIs(43));
}

TEST_F(LinkedEngine, SavesAtMostEveryTwoSecondsAndAheadOfTheChangedViews) {
    // Moves well past the last save, so that the next change is saved at once.
    advance(10s);
    clear_effects();
    phone.send(network_report(5000));
    EXPECT_THAT(effects(), ElementsAre(VariantWith<effect::Save>(_), VariantWith<effect::Changed>(_)));

    // This change comes within two seconds of the save before it and has to wait: after 1999 ms
    // port 5000 is still the saved one, and 1 ms later 5001 replaces it. The bracket in the text
    // looked for is the end of the saved pair of address and port.
    phone.send(network_report(5001));
    advance(1999ms);
    EXPECT_THAT(saved(), HasSubstr("5000]"));
    advance(1ms);
    EXPECT_THAT(saved(), HasSubstr("5001]"));
    // Time alone causes no save, so the two changes leave two saves.
    advance(10s);
    EXPECT_THAT(effects<effect::Save>(), SizeIs(2));
}

TEST_F(LinkedEngine, SavesAfterTheClockWasSetBackAndOnTheWayOut) {
    // The last save now lies an hour in the future. An engine that simply waited for two seconds
    // to pass since then would save nothing for an hour.
    shift_clock(-1h);
    phone.send(network_report(5000));
    EXPECT_THAT(saved(), HasSubstr("5000]"));
    EXPECT_THAT(engine().save_unsaved(), IsEmpty());

    // Held back, as a save has just been made, so port 5001 is found below only if the restart
    // writes what is unsaved.
    phone.send(network_report(5001));
    restart();
    EXPECT_THAT(saved(), HasSubstr("5001]"));
}

TEST_F(FreshEngine, NotesAnUnknownCommandAndKeepsTheLogBounded) {
    for (int i = 0; i < 500; ++i) {
        command({{"cmd", "Dial" + std::to_string(i)}});
    }
    EXPECT_THAT(log(), SizeIs(500));
    // A command without a name is logged with an empty one. As entry 501 it makes the log drop its
    // oldest 100 in one go, Dial0 to Dial99, which leaves 401.
    command(nullptr);
    ASSERT_THAT(log(), SizeIs(401));
    EXPECT_EQ(log().front(), "button: unknown Dial100");
    EXPECT_EQ(log().back(), "button: unknown ");
    EXPECT_EQ(view("Link"), nullptr);
}

TEST_F(FreshEngine, GivesThePagesEveryKeyOfTheLinkView) {
    const auto keys = [](const Json& object) {
        std::string names;
        for (const auto& member : object.items()) {
            names += member.key() + ' ';
        }
        return names;
    };
    // The keys are compared as one string in alphabetical order, so a key added, dropped or
    // renamed shows up here.
    EXPECT_EQ(keys(view("link")),
              "bridge call_on call_sim gate lan_diag lan_refused lan_via me pair_error paired pairing path "
              "peer_full peers phase serving sms_del_refused sms_deletes sms_shared transport ");
    EXPECT_EQ(keys(view("link")["path"]), "ble can_check carrying checking hotspot lan reach wifi ");
}

TEST_F(LinkedEngine, TakesInWhatThePhoneSaysOfItself) {
    const auto describe = [this](const Json& members) { phone.order({{"do", "device"}, {"set", members}}); };
    EXPECT_THAT(view("link"), HasMember("call_sim", nullptr));
    // Slot 2 is listed first, yet slot 1 becomes the one to call with. A "sig" of 7 is left out
    // while 3 stays, and an entry that is no object is passed on as it is.
    describe({{"cc", 49}, {"sims", {{{"slot", 2}, {"sig", 7}}, {{"slot", 1}, {"sig", 3}}, "odd"}}});
    EXPECT_EQ(view("link")["bridge"]["sims"], Json({{{"slot", 2}}, {{"slot", 1}, {"sig", 3}}, "odd"}));
    EXPECT_THAT(view("link"), HasMember("call_sim", 1));
    command({{"cmd", "call_sim"}, {"slot", 2}});
    phone.send({{"t", "peers"}, {"list", {"Laptop"}}});
    EXPECT_THAT(view("link"), HasMembers({{"call_sim", 2}, {"peers", {"Laptop"}}}));

    // The rows build on each other. The number 49 from above is kept as text, the text "null" does
    // not replace it, the quotes around 44 come off, and a JSON null leaves 44 in place.
    for (const auto& [said, kept] :
         {std::pair<Json, Json>{"null", "49"}, {"\"44\"", "44"}, {nullptr, "44"}}) {
        describe({{"cc", said}});
        advance(2s);
        EXPECT_EQ(Json::parse(saved())["stores"]["cc"], kept);
    }
}

// What a name shows stays, England's flag among it; what would reorder it or hide part of it goes.
TEST_F(LinkedEngine, ShowsThePhonesNamesWithoutWhatReordersThem) {
    // The flag is made of a black flag and invisible tag characters, so tags cannot simply all be
    // removed. The stray tag after "Bank" below does go.
    const std::string england = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
    phone.order({{"do", "device"},
                 {"set",
                  {{"model", "Pixel\u202e 8"},
                   {"name", "\u2066Ann " + england + "\u2069"},
                   {"sims", {{{"slot", 0}, {"name", "\u200fVodafone\u200b"}}}}}}});
    EXPECT_THAT(view("link")["bridge"], HasMembers({{"model", "Pixel 8"}, {"name", "Ann " + england}}));
    EXPECT_EQ(view("link")["bridge"]["sims"][0]["name"], "Vodafone");

    // The zero-width non-joiner U+200C stays, since it changes how the letters beside it are
    // joined. The override U+202E before them goes.
    phone.order(
        {{"do", "load"},
         {"contacts", {{{"id", "1"}, {"n", "\u202e\u0645\u06cc\u200c\u0627"}, {"p", {{"4155550100"}}}}}}});
    EXPECT_EQ(view("contacts")[0]["n"], "\u0645\u06cc\u200c\u0627");
    phone.send(
        {{"t", "sms"}, {"id", "1"}, {"from", "Bank"}, {"name", "Bank\u202e\U000E0041"}, {"body", "hi"}});
    EXPECT_THAT(view("threads"), Contains(HasMembers({{"key", "Bank"}, {"name", "Bank"}})));
}

// Starts with a phone that has not said clearly whether it serves: "ok" is the number 1 and not a
// boolean, so texts are held and not yet acknowledged.
class Gate : public LinkedEngine {
public:
    Gate() { phone.send({{"t", "service"}, {"ok", 1}}); }

    void text(const std::string& id) { phone.send({{"t", "sms"}, {"id", id}, {"from", "5550100"}}); }
    void serve(bool ok) { phone.order({{"do", "serve"}, {"ok", ok}}); }
};

TEST_F(Gate, HoldsMessagesForFifteenSecondsUntilThePhoneSaysThatItServes) {
    text("stale");
    // Makes "stale" 1 ms older than the others. When the phone serves it is 15000 ms old and
    // dropped, while the other two, at 14999 ms, are still taken.
    shift_clock(1ms);
    text("first");
    text("second");
    // A ping is answered at once, as only some kinds of message are held.
    phone.send({{"t", "ping"}});
    EXPECT_THAT(phone.received("pong"), SizeIs(1));
    EXPECT_THAT(phone.received("ack"), IsEmpty());

    shift_clock(14999ms);
    serve(true);
    EXPECT_THAT(phone.received("ack"), ElementsAre(HasMember("id", "first"), HasMember("id", "second")));
}

TEST_F(Gate, HoldsFiftyMessagesAtMost) {
    for (int i = 0; i < 51; ++i) {
        text(std::to_string(i));
    }
    serve(true);
    ASSERT_THAT(phone.received("ack"), SizeIs(50));
    // The texts are numbered from 0, so the last one kept is 49: when the store is full the newest
    // is turned away and the oldest stay.
    EXPECT_THAT(phone.received("ack").back(), HasMember("id", "49"));
}

TEST_F(Gate, DropsMessagesWhenThePhoneDoesNotServeOrTheLinkGoes) {
    text("held, then the link went");
    phone.drop_link();
    phone.link_up();
    // Without "ok" the phone has again not said whether it serves, so the next text is held until
    // the refusal drops it.
    phone.send({{"t", "service"}});
    text("held, then refused");
    serve(false);
    EXPECT_THAT(view("link"), HasMembers({{"serving", false}, {"gate", false}}));
    text("refused");
    serve(true);
    EXPECT_THAT(phone.received("ack"), IsEmpty());
}

class DebuggingPicture : public LinkedEngine {
public:
    void show(const std::string& qr = "WIFI:T:ADB;S:studio;P:123456;;") {
        // The view shows a standard button label in place of this text of 61 characters, and the
        // word for wireless without its spaces.
        phone.send(
            {{"t", "adb_qr"}, {"id", "q1"}, {"qr", qr}, {"text", std::string(61, 'x')}, {"wd", " WLAN "}});
    }
};

TEST_F(DebuggingPicture, IsShownOnlyInAndroidsFormat) {
    // The first is no debugging code at all, the second has a line break in it and the third is
    // 121 characters long.
    for (const std::string& qr : {std::string("https://example.org/;;"), std::string("WIFI:T:ADB;S:a\nb;;"),
                                  "WIFI:T:ADB;S:" + std::string(106, 'a') + ";;"}) {
        show(qr);
        EXPECT_EQ(view("adbqr"), nullptr) << qr;
    }
    show();
    EXPECT_THAT(
        view("adbqr"),
        HasMembers({{"stage", "waiting"}, {"button", "Pair device with QR code"}, {"wireless", "WLAN"}}));
    // Each row is a string of ones and zeros. A QR code's top row begins with the seven dark
    // modules of the finder pattern and a light one beside them.
    EXPECT_THAT(view("adbqr")["rows"].at(0).get<std::string>(), StartsWith("11111110"));
}

TEST_F(DebuggingPicture, GoesAfterItsOutcomeOrWithTheLinkOrWhenTheUserClosesIt) {
    show();
    // An outcome for another id must not count. Had it been taken, the picture would be gone after
    // the five seconds and could not show "paired" below.
    phone.send({{"t", "adb_qr_end"}, {"id", "other"}});
    advance(5s);
    phone.send({{"t", "adb_qr_end"}, {"id", "q1"}, {"ok", true}});
    advance(2499ms);
    EXPECT_THAT(view("adbqr"), HasMember("stage", "paired"));
    advance(1ms);
    EXPECT_EQ(view("adbqr"), nullptr);

    show();
    command({{"cmd", "adb_qr_close"}});
    show();
    // The picture goes with the link and the phone is not told, so the one close message comes
    // from the user's command.
    phone.drop_link();
    EXPECT_EQ(view("adbqr"), nullptr);
    EXPECT_THAT(phone.received("adb_qr_close"), ElementsAre(HasMember("id", "q1")));
}

}  // namespace
}  // namespace quilm::test
