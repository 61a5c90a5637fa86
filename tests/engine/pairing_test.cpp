/*
 * Runs the engine through pairing with a simulated phone, by invite, picture or typed code, over
 * the local network and Bluetooth, and through forgetting a phone again. Tests on `FreshEngine`
 * begin with no phone, those on `LinkedEngine` with one already linked. `show_invite` starts the
 * search and `link_up` lets the phone answer it. The outcome is read from the `link` view, the
 * orders the engine put out and the state it saved.
 */
#include "engine/support/fixtures.h"

namespace quilm::test {
namespace {

using namespace testing;
using namespace engine;
namespace lan_command = core::lan_command;

// Both list only some members of the `link` view. `kIdle` leaves out `pair_error`, so a test that
// expects a reason adds it.
const Json kLinked{{"paired", true}, {"pairing", false}, {"gate", true}, {"pair_error", nullptr}};
const Json kIdle{{"paired", false}, {"pairing", false}, {"phase", "unpaired"}};

TEST_F(FreshEngine, PairsByInviteOverTheLocalNetwork) {
    clear_effects();
    phone.show_invite();
    EXPECT_THAT(view("link"), HasMembers({{"pairing", true}, {"phase", "searching"}}));
    EXPECT_THAT(effects<BleWatch>(), ElementsAre(Field(&BleWatch::any_phone, true)));
    EXPECT_THAT(effects<lan_command::PairAt>(), ElementsAre(FieldsAre(ElementsAre("192.168.1.20"), 47821)));
    EXPECT_TRUE(engine().pairing_facts().invite_has_addresses);

    phone.link_up("qr");
    EXPECT_THAT(view("link"), HasMembers(kLinked));
    // There was no earlier phone whose photos had to go. This is checked before the restart, which
    // empties the record of effects.
    EXPECT_THAT(effects<effect::ClearPhotos>(), IsEmpty());

    // The engine now knows the phone from its saved state alone, so a plain `link_up` without the
    // invite must be enough.
    restart_from(saved());
    EXPECT_FALSE(engine().pairing_facts().paired_over_ble);
    phone.link_up();
    EXPECT_THAT(view("link"), HasMembers(kLinked));
}

TEST_F(FreshEngine, PairsByAPictureOfTheInviteOverBluetooth) {
    phone.order({{"do", "invite"}});
    const std::string png = phone.reports("invite").at(0)["png"];
    // The picture may come as a data URL or as bare base64 with white space around it.
    for (const std::string& data : {"data:image/png;base64," + png, ' ' + png + '\n'}) {
        // Each round must pair from nothing; a pairing left from the first form would hide a
        // failure of the second.
        restart_from(std::nullopt);
        command({{"cmd", "pair_image"}, {"data", data}});
        phone.link_up_over_bluetooth();
        EXPECT_THAT(view("link"), HasMembers(kLinked));
        EXPECT_TRUE(engine().pairing_facts().paired_over_ble);
    }
}

TEST_F(LinkedEngine, KeepsItsLinkWhenGivenSomethingThatIsNoInvite) {
    command({{"cmd", "pair_code"}, {"code", "ABC"}});
    EXPECT_EQ(log().back(), "pairing: a typed code that can't be one");
    command({{"cmd", "pair_image"}, {"data", "data:image/png;base64,AAAA"}});
    command({{"cmd", "pair_text"}, {"text", "bridgepair:v1"}});
    // No phone is waiting to have a computer replaced, so this must do nothing.
    command({{"cmd", "pair_replace"}});
    EXPECT_THAT(view("link"), HasMembers({{"pair_error", "not_a_code"}, {"gate", true}, {"pairing", false}}));
}

TEST_F(FreshEngine, ShowsTheRefusalOfAPhoneCutShortAndWithoutControlCharacters) {
    // The line break is dropped and not replaced, so the text begins with "nolink", and more than
    // 500 characters shrink to 40 at most.
    phone.order({{"do", "refuse"}, {"pair", "no\nlink: secure" + std::string(500, '!')}});
    phone.show_invite();
    phone.link_up("qr");
    EXPECT_FALSE(phone.linked());
    EXPECT_THAT(view("link"), HasMembers(kIdle));
    EXPECT_THAT(view("link")["pair_error"].get<std::string>(), AllOf(StartsWith("nolink"), SizeIs(Le(40))));
}

TEST_F(FreshEngine, GoesOnOverBluetoothWhenThePhoneDoesNotPairOverWifi) {
    // With no addresses in the invite there is nothing to dial, hence no `PairAt` below.
    phone.heart().place().addresses.clear();
    phone.order({{"do", "refuse"}, {"pair", "off"}});
    phone.show_invite();
    // The effects of the invite itself are cleared, so the one `BleWatch` counted below was
    // ordered after the phone's refusal over Wi-Fi.
    clear_effects();
    phone.link_up("mdns");
    advance(5s);
    EXPECT_THAT(view("link"), HasMembers({{"pairing", true}, {"pair_error", nullptr}}));
    EXPECT_THAT(effects<lan_command::PairAt>(), IsEmpty());
    EXPECT_THAT(effects<BleWatch>(), SizeIs(1));

    // An order without `pair` lifts the refusal, so that the attempt over Bluetooth can succeed.
    phone.order({{"do", "refuse"}});
    phone.link_up_over_bluetooth();
    EXPECT_THAT(view("link"), HasMembers(kLinked));
}

TEST_F(FreshEngine, IsIdleAgainAfterAnInviteIsCancelledOrTimesOut) {
    phone.show_invite();
    command({{"cmd", "pair_cancel"}});
    EXPECT_THAT(view("link"), HasMembers(kIdle));

    phone.show_invite();
    // The search may last 25 s inclusive and ends one millisecond later.
    advance(25s);
    EXPECT_THAT(view("link"), HasMember("pairing", true));
    advance(1ms);
    EXPECT_THAT(view("link"), AllOf(HasMembers(kIdle), HasMember("pair_error", "no bridge answered")));

    // The phone is reached now but never answers the pairing, which must give a different reason
    // from a search that found nobody.
    phone.ignore({"pair"});
    phone.show_invite();
    phone.link_up("qr");
    advance(26s);
    EXPECT_THAT(view("link"), AllOf(HasMembers(kIdle), HasMember("pair_error", "found, not linked")));
}

class FullPhone : public FreshEngine {
public:
    // Tests on this class begin in the middle of a search, with a phone that has no room for
    // another computer until the user agrees to replace one.
    FullPhone() {
        phone.order({{"do", "full"}});
        phone.show_invite();
    }
};

TEST_F(FullPhone, WaitsAsLongAsTheUserTakesToChoose) {
    phone.link_up("qr");
    // Far longer than the 25 s of a search, which shows that its limit doesn't run while the user
    // is choosing.
    advance(2min);
    EXPECT_THAT(view("link"), HasMembers({{"peer_full", "windows"}, {"pairing", false}}));
    // The link is still up, so the choice completes the pairing on it with no new `link_up`.
    command({{"cmd", "pair_replace"}});
    EXPECT_THAT(view("link"), AllOf(HasMembers(kLinked), HasMember("peer_full", nullptr)));
}

TEST_F(FullPhone, IsDialledAgainWhenTheLinkWentWhileTheUserChose) {
    phone.link_up("qr");
    clear_effects();
    phone.drop_link();
    // Losing the link alone must not dial the phone; that waits for the user's decision.
    EXPECT_THAT(effects<lan_command::PairAt>(), IsEmpty());
    command({{"cmd", "pair_replace"}});
    EXPECT_THAT(effects<lan_command::PairAt>(), SizeIs(1));
    phone.link_up("qr");
    EXPECT_THAT(view("link"), HasMembers(kLinked));
}

TEST_F(FullPhone, IsLeftAloneWhenTheUserCancelsOrBluetoothGoes) {
    phone.link_up("qr");
    command({{"cmd", "pair_cancel"}});
    EXPECT_FALSE(phone.linked());
    EXPECT_THAT(view("link"), AllOf(HasMembers(kIdle), HasMember("peer_full", nullptr)));

    phone.show_invite();
    // This time the phone was reached over Bluetooth. Once that link is gone, choosing to replace
    // ends in idle and not in a new search.
    phone.link_up_over_bluetooth();
    phone.drop_link();
    command({{"cmd", "pair_replace"}});
    EXPECT_THAT(view("link"), AllOf(HasMembers(kIdle), HasMember("peer_full", nullptr)));
}

// The invite's search drops the connections on trial, and finds the phone again.
TEST_F(LinkedEngine, PairsAgainWhileItsConnectionIsOnTrial) {
    // Leaves a thread that must survive, since pairing again with the same phone is no reason to
    // clear its data.
    phone.order({{"do", "text"}, {"from", "+14155550100"}, {"body", "kept"}});
    phone.drop_link();
    // Without its hello the phone can't complete the link, so the connection stays on trial until
    // the invite is shown.
    phone.ignore({"hello"});
    phone.link_up();
    advance(1s);
    phone.ignore({});
    phone.show_invite();
    EXPECT_FALSE(phone.linked());
    phone.link_up("qr");
    EXPECT_THAT(view("link"), HasMembers(kLinked));
    EXPECT_THAT(view("threads"), SizeIs(1));
    EXPECT_THAT(effects<effect::ClearPhotos>(), IsEmpty());
}

TEST_F(FreshEngine, ClosesALinkThatStallsAfterThePairingAndNotBefore) {
    phone.ignore({"pair", "hello"});
    phone.show_invite();
    phone.link_up("qr");
    advance(20s);
    // Sent by hand because the phone ignores the request. The 20 s before it show that a slow
    // pairing is tolerated; from here the link has 12 s to get further, and it closes at 12,001
    // ms.
    phone.send_plain({{"t", "pair_ok"}});
    advance(12s);
    EXPECT_THAT(view("link"), HasMembers({{"paired", true}, {"phase", "connected"}}));
    advance(1ms);
    EXPECT_FALSE(phone.linked());
}

TEST_F(LinkedEngine, HandsAnotherPhoneNothingOfTheFirst) {
    phone.order({{"do", "load_small"}});
    phone.send({{"t", "ring"}, {"id", "c1"}, {"num", "+14155550100"}});
    command({{"cmd", "answer"}});
    // The phone fails the message, so it is still pending when the other phone takes over.
    phone.order({{"do", "serve"}, {"ok", false}});
    command({{"cmd", "send_sms"}, {"to", "+14155550100"}, {"body", "for the old SIM"}});
    ASSERT_THAT(view("contacts"), Not(IsEmpty()));

    WiredPhone other(*this, 21);
    other.show_invite();
    EXPECT_FALSE(phone.linked());
    clear_effects();
    other.link_up("qr");
    // The old call must be gone from the saved state as soon as the new phone links, or a restart
    // could bring it back.
    EXPECT_THAT(Json::parse(saved()), HasMember("open_call", nullptr));
    EXPECT_THAT(changed_views(), IsSupersetOf({"contacts", "threads", "calls"}));
    // Gives a message still pending for the first phone time to go out wrongly, so that the check
    // on `send_sms` means something.
    advance(3s);
    EXPECT_THAT(view("link"), HasMembers(kLinked));
    EXPECT_THAT(other.received("send_sms"), IsEmpty());
    EXPECT_THAT(effects<effect::ClearPhotos>(), SizeIs(1));
    EXPECT_THAT(view("contacts"), IsEmpty());
    EXPECT_THAT(view("threads"), IsEmpty());
    EXPECT_EQ(view("call"), nullptr);
}

TEST_F(LinkedEngine, TellsThePhoneBeforeForgettingItAndKeepsOnlyItsOwnKey) {
    phone.order({{"do", "load_small"}});
    const Json own_key = Json::parse(saved())["static_priv"];
    command({{"cmd", "unpair"}});
    // The phone has already been told and has dropped the pairing, while the link stays up for 600
    // ms so that the message can get through.
    EXPECT_FALSE(phone.heart().pairing().paired());
    advance(599ms);
    EXPECT_TRUE(phone.linked());

    advance(1ms);
    EXPECT_FALSE(phone.linked());
    EXPECT_THAT(view("link"), AllOf(HasMembers(kIdle), HasMember("bridge", nullptr)));
    EXPECT_THAT(effects<effect::ClearPhotos>(), SizeIs(1));
    const Json forgotten = Json::parse(saved());
    // A start from nothing gives the state to compare with. Its key is new, so the old one is put
    // in, and everything else must be equal. `forgotten` has to be read first, as the restart may
    // overwrite what is saved.
    restart_from(std::nullopt);
    Json fresh = Json::parse(saved());
    fresh["static_priv"] = own_key;
    EXPECT_EQ(forgotten, fresh);
}

TEST_F(LinkedEngine, SwitchesTheMicrophoneOffWhenThePhoneRemovesThisComputerInACall) {
    phone.send({{"t", "ring"}, {"id", "c1"}, {"num", "+14155550100"}});
    command({{"cmd", "answer"}});
    phone.order({{"do", "unpair"}});
    // On at the answer, off at the removal: the sound must not outlive the pairing.
    EXPECT_THAT(effects<effect::CallSound>(), ElementsAre(FieldsAre(true), FieldsAre(false)));
    EXPECT_THAT(view("link"), HasMembers(kIdle));
    EXPECT_THAT(Json::parse(saved()), HasMembers({{"open_call", nullptr}, {"bridge_pub", nullptr}}));
}

TEST_F(LinkedEngine, ForgetsAPhoneThatIsAwayAtOnce) {
    phone.drop_link();
    // There is no link on which to tell the phone, so the 600 ms wait is skipped and no time
    // passes before the check.
    command({{"cmd", "unpair"}});
    EXPECT_THAT(Json::parse(saved()), HasMember("bridge_pub", nullptr));
}

}  // namespace
}  // namespace quilm::test
