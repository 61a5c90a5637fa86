/*
 * Checks pairing by a code that the user types from the phone's screen. Typing it makes the engine
 * ask the local network with AskCode; phones that answer connect as "code" and go through the
 * messages pc1 to pc4, and the "link" view tells whether the search goes on or why it failed. The
 * phone shows the code that is typed, while the stranger has a code of its own, so for him it is
 * wrong.
 */
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using namespace testing;
using core::lan_command::AskCode;

class TypedCode : public FreshEngine {
public:
    // Reads the code from the phone's screen at this moment, so it is right for the phone even if
    // the test types it again.
    void type_code() { command({{"cmd", "pair_code"}, {"code", phone.heart().code_screen().code()}}); }

    // Checks that the code is tried exactly as much longer, and then fails for this reason.
    void expect_failure_after(std::chrono::milliseconds wait, const std::string& reason) {
        // Looks 1 ms before the end and at the end, so a time that is too short fails as surely as
        // one that is too long.
        advance(wait - 1ms);
        EXPECT_THAT(view("link"), HasMember("pairing", true));
        advance(1ms);
        EXPECT_THAT(view("link"),
                    HasMembers({{"pairing", false}, {"pair_error", reason}, {"phase", "unpaired"}}));
    }

    WiredPhone stranger{*this, 21};
};

TEST_F(TypedCode, PairsWithThePhoneThatShowsItAndNotWithAStranger) {
    type_code();
    stranger.link_up("code");
    EXPECT_THAT(stranger.received("pair"), IsEmpty());
    // The place that failed is named to be skipped, so the next question looks for other phones.
    EXPECT_THAT(effects<AskCode>().back().skip, ElementsAre(stranger.place()));

    advance(2s);
    phone.link_up("code");
    EXPECT_THAT(view("link"), HasMembers({{"gate", true}, {"pairing", false}, {"lan_via", "code"}}));
    EXPECT_THAT(log(), Contains("pair code: right, 2 s after it was typed"));
}

TEST_F(TypedCode, IsWrongThreeSecondsAfterOnePhoneSaysSoOrAsSoonAsTwoDo) {
    type_code();
    stranger.link_up("code");
    // One wrong answer could come from a neighbour's phone, so the right one still gets 3 s. After
    // a second wrong answer nothing is waited for.
    expect_failure_after(3s, "wrong code");

    WiredPhone third(*this, 22);
    type_code();
    stranger.link_up("code");
    third.link_up("code");
    EXPECT_THAT(view("link"), HasMembers({{"pairing", false}, {"pair_error", "wrong code"}}));
}

TEST_F(TypedCode, FailsWithTheReasonThePhoneGave) {
    for (const auto& [state, reason] : {std::pair{"locked", "code locked"}, {"busy", "code closed"}}) {
        // The phone's own reason must survive the 8 s in which another phone is still looked for,
        // and not become a general one.
        phone.order({{"do", "code"}, {"state", state}});
        type_code();
        phone.link_up("code");
        expect_failure_after(8s, reason);
    }
    EXPECT_THAT(log(), Contains("pair code: the phone said something else, looking for another"));
}

TEST_F(TypedCode, AsksASilentPhoneOnceMoreAfterTheOthers) {
    phone.ignore({"pc1"});
    type_code();
    phone.link_up("code");
    advance(4s);
    // After 4 s of silence the place goes into the second list, to be asked again; after another 4
    // s it moves to the first, and the attempt ends 3 s later.
    EXPECT_THAT(effects<AskCode>().back(), FieldsAre(IsEmpty(), ElementsAre(phone.place()), _));

    phone.link_up("code");
    advance(4s);
    EXPECT_THAT(effects<AskCode>().back(), FieldsAre(ElementsAre(phone.place()), IsEmpty(), _));
    expect_failure_after(3s, "no answer to the code");
}

TEST_F(TypedCode, RunsOutAfterTwentyFiveSecondsOrLaterWhenAPhoneTurnsUpLate) {
    type_code();
    // At 25 s the code is still being tried; 1 ms later it is not.
    expect_failure_after(25001ms, "no phone for the code");

    phone.ignore({"pc1"});
    type_code();
    advance(24s);
    // Found after 24 s, a phone gets 10 s of its own, so the attempt ends after about 34 s and not
    // 25. The reason changes too, since a phone was found.
    phone.link_up("code");
    phone.drop_link();
    expect_failure_after(10001ms, "found, not linked");
}

TEST_F(TypedCode, GivesStrangersSixGuessesAtMost) {
    type_code();
    for (WiredPhone* guesser : {&stranger, &phone}) {
        guesser->ignore({"pc3"});
        // Two guessers with up to four tries each could make eight. The stranger uses four and the
        // phone two, then the engine ends the attempt and with it the loop.
        for (int i = 0; i < 4 && view("link")["pairing"] == true; ++i) {
            guesser->link_up("code");
            guesser->drop_link();
        }
    }
    EXPECT_EQ(stranger.received("pc3").size() + phone.received("pc3").size(), 6U);
    EXPECT_THAT(view("link"), HasMember("pair_error", "found, not linked"));
}

TEST_F(TypedCode, GivesUpAPhoneWhoseAnswersDoNotAddUp) {
    stranger.ignore({"pc1"});
    phone.ignore({"pc3"});
    type_code();
    stranger.link_up("code");
    // The stranger says the pairing is done before it has begun, then sends a pc2 of a made-up
    // value; the phone follows with a false pc4. Neither may lead to a pairing, both places are
    // skipped from then on, and the search continues.
    stranger.send_plain({{"t", "pair_ok"}});
    stranger.send_plain({{"t", "pc2"}, {"e", std::string(43, 'A')}});
    phone.link_up("code");
    phone.send_plain({{"t", "pc4"}, {"d", std::string(64, 'A')}});
    EXPECT_THAT(stranger.received("pc3"), IsEmpty());
    EXPECT_THAT(effects<AskCode>().back().skip, ElementsAre(phone.place(), stranger.place()));
    EXPECT_THAT(view("link"), HasMembers({{"paired", false}, {"pairing", true}}));
}

TEST_F(TypedCode, TakesTheLinkFromThePairedPhoneAndGivesItBackWhenCancelled) {
    phone.show_invite();
    phone.link_up_over_bluetooth();
    type_code();
    EXPECT_FALSE(phone.linked());
    // While a code is tried, not even the phone paired so far gets its link back.
    phone.link_up_over_bluetooth();
    EXPECT_FALSE(phone.linked());
    type_code();
    // Typed twice, the code still leaves a single AskCode, which carries the paired phone's place
    // although its link was over Bluetooth.
    EXPECT_THAT(effects<AskCode>(), ElementsAre(Field(&AskCode::last, Optional(phone.place()))));

    clear_effects();
    command({{"cmd", "pair_cancel"}});
    // Cancelling starts the usual search for the paired phone again, whose pairing was kept.
    EXPECT_THAT(effects<core::lan_command::Find>(), SizeIs(1));
    phone.link_up();
    EXPECT_THAT(view("link"), HasMember("gate", true));
}

TEST_F(TypedCode, IsNotTriedWhileAnInviteIsBeingPaired) {
    phone.show_invite();
    const std::vector<std::string> before = log();
    type_code();
    // The command is dropped without a trace, in the log too, and the invite then pairs as if
    // nothing had been typed.
    EXPECT_THAT(effects<AskCode>(), IsEmpty());
    EXPECT_EQ(log(), before);

    phone.link_up();
    EXPECT_THAT(view("link"), HasMembers({{"paired", true}, {"gate", true}}));
}

TEST_F(TypedCode, IsCheckedWhileItIsTyped) {
    EXPECT_THAT(view("code_check"), HasMember("state", "empty"));
    // The check does not wait for a whole code: one character that cannot be in it is reported
    // after three.
    EXPECT_THAT(view("code_check", "AB0"), HasMember("state", "char"));
    EXPECT_THAT(view("code_check", phone.heart().code_screen().code()), HasMember("state", "ok"));
}

}  // namespace
}  // namespace quilm::test
