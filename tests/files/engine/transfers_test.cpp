/*
 * Checks how the engine takes a transfer from question to end, with the test speaking for both the
 * phone and the workers. Sending a file or accepting an offer makes the engine ask with `ft_open`,
 * and a usable answer becomes a `TransferStart` effect. Reports then move the `files` view along
 * until `Done`, and the phone hears the result as `ft_close`. Questions are matched to answers by
 * `rq`, and transfers to reports by a serial, so that late ones cannot disturb what came after.
 */
#include "core/crypto.h"
#include "files/engine/files_engine.h"

namespace quilm::test {
namespace {

using engine::TransferPause;
using engine::TransferStart;
using engine::TransferStop;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using Report = engine::TransferReport;

class Transfers : public FilesEngine {
public:
    Json files() const { return view("files"); }
    std::string stage() const { return files()["stage"]; }

    void offer(const std::string& id, int count = 2) {
        phone.send({{"t", "ft_offer"}, {"id", id}, {"cnt", count}, {"size", count * 1'000'000}});
    }

    void start_moving(const std::string& id = "T") {
        send_a_file();
        answer(id);
    }

    // Speaks for the transfer started last, so a `TransferStart` must still be among the recorded
    // effects. A report for an earlier transfer has to be built by hand with its own serial.
    void tell(Report::News news) { report(Report{effects<TransferStart>().back().serial, std::move(news)}); }
    void phone_says(std::string_view kind, std::string_view id) { phone.send({{"t", kind}, {"id", id}}); }
};

TEST_F(Transfers, SendsFilesFromQuestionToClosingWord) {
    send_a_file();
    EXPECT_EQ(last_open(), (Json{{"t", "ft_open"},
                                 {"want", "wifi"},
                                 {"kind", "send"},
                                 {"cnt", 1},
                                 {"size", 8'000'000},
                                 {"rq", 1}}));
    EXPECT_THAT(
        files(),
        HasMembers({{"stage", "asking"}, {"busy", true}, {"names", {{{"n", "a"}, {"s", 8'000'000}}}}}));

    // Of the three addresses, the IPv6 one and the number are passed over, and the one IPv4
    // address is used.
    answer("T", {{"ip", {"fe80::1", 7, "10.0.0.2"}}, {"cph", "chacha"}, {"b5", false}});
    const TransferStart start = effects<TransferStart>().at(0);
    EXPECT_THAT(start.target.addresses, ElementsAre(Ipv4::from_octets(10, 0, 0, 2)));
    EXPECT_EQ(to_bytes(start.target.key.view()), Bytes(32, 0xFB));
    EXPECT_EQ(start.target.cipher, core::CipherKind::ChaCha20Poly1305);
    EXPECT_THAT(start.files,
                ElementsAre(testing::FieldsAre("/a", "a", "application/octet-stream", 8'000'000)));
    EXPECT_TRUE(start.two_links);
    EXPECT_EQ(start.dial_ms, 25'000);

    // Only the last four seconds make the rate.
    tell(Report::Progress{0, 0});
    advance(3s);
    tell(Report::Progress{1'000'000, 0});
    advance(2s);
    tell(Report::Progress{5'000'000, 0});
    // 5 of 8 MB is 62.5 percent, shown as 62. The report at 0 seconds is too old to count, so the
    // rate is the 4 MB between seconds 3 and 5, or 2 MB a second; over all five seconds it would
    // be half that. The remaining 3 MB need 1.5 seconds, shown as 2.
    EXPECT_THAT(files(), HasMembers({{"stage", "moving"}, {"percent", 62}, {"rate", 2e6}, {"eta", 2}}));

    tell(Report::Progress{8'000'000, 1});
    tell(Report::Done{.ok = true});
    EXPECT_THAT(
        phone.received("ft_close"),
        ElementsAre(Json{{"t", "ft_close"}, {"id", "T"}, {"ok", true}, {"n", 1}, {"bytes", 8'000'000}}));
    EXPECT_THAT(log(), Contains("files: done (1 of 1 file(s), 8 MB in 5 s)"));
    EXPECT_THAT(files(), HasMembers({{"stage", "done"}, {"rate", 0}, {"eta", nullptr}, {"busy", false}}));
    press("files_reset");
    EXPECT_EQ(stage(), "idle");
}

TEST_F(Transfers, SendsTheFirstFiveHundredGoodEntriesAndNamesFifty) {
    // A negative size, a missing name and an entry that is no object: with nothing good among
    // them, no transfer begins.
    Json entries = {{{"path", "/x"}, {"name", "x"}, {"size", -1}}, {{"path", "/x"}, {"size", 1}}, 7};
    press("files_send", {{"files", entries}});
    EXPECT_EQ(stage(), "idle");

    entries.insert(entries.end(), 600, {{"path", "/a"}, {"name", "a"}, {"size", 2}});
    press("files_send", {{"files", entries}});
    // The first question is still open, so this press must not send another or change the files
    // chosen.
    send_a_file();
    EXPECT_THAT(phone.received("ft_open"), ElementsAre(HasMembers({{"cnt", 500}, {"size", 1000}})));
    EXPECT_THAT(files()["names"], SizeIs(50));
}

TEST_F(Transfers, CannotSendToAPhoneThatTakesNoFiles) {
    phone.order({{"do", "device"}, {"set", {{"ft", 0}}}});
    EXPECT_TRUE(changed("files"));
    send_a_file();
    EXPECT_THAT(files(), HasMembers({{"stage", "failed"}, {"err", "unavailable"}, {"can_send", false}}));
    EXPECT_THAT(phone.received("ft_open"), IsEmpty());
}

TEST_F(Transfers, FailsOnAnAnswerThatIsOfNoUse) {
    // The ports lie just outside 1 to 65535, the key is one byte short of 32, and a host name is
    // not accepted as an address.
    const std::pair<Json, std::string> cases[] = {
        {{{"err", "space"}}, "space"},
        {{{"port", 0}}, "bad_answer"},
        {{{"port", 65536}}, "bad_answer"},
        {{{"key", core::crypto::b64_encode_standard(Bytes(31))}}, "bad_answer"},
        {{{"ip", {"phone.example"}}}, "bad_answer"},
        {{{"id", ""}}, "bad_answer"},
    };
    for (const auto& [changes, err] : cases) {
        send_a_file();
        answer("T", changes);
        EXPECT_EQ(files()["err"], err) << changes;
    }
    EXPECT_THAT(effects<TransferStart>(), IsEmpty());
}

TEST_F(Transfers, ClosesTheSessionOfAnAnswerThatComesTooLate) {
    send_a_file();
    advance(25s);
    EXPECT_EQ(stage(), "asking");
    advance(1ms);
    EXPECT_EQ(files()["err"], "no_answer");

    send_a_file();
    // The open question has number 2, so this answers the one that ran out. Its session is
    // refused, or the phone would keep it waiting, and the open question goes on.
    answer("late", {{"rq", 1}});
    EXPECT_EQ(stage(), "asking");
    press("files_cancel");
    answer("unnumbered", {{"rq", nullptr}});
    EXPECT_EQ(stage(), "idle");
    EXPECT_THAT(phone.received("ft_close"),
                ElementsAre(refusal("late", "stopped"), refusal("unnumbered", "stopped")));
}

TEST_F(Transfers, ReceivesAnAcceptedOffer) {
    offer("O");
    offer("O");
    EXPECT_THAT(effects<engine::effect::Notify>(),
                ElementsAre(testing::FieldsAre("fileoffer", "", "", "", "")));
    press("files_accept");
    EXPECT_THAT(last_open(), HasMembers({{"id", "O"}, {"kind", "recv"}, {"cnt", 2}, {"size", 2'000'000}}));
    answer("O");
    EXPECT_TRUE(effects<TransferStart>().at(0).receive);
    EXPECT_EQ(effects<TransferStart>().at(0).folder, config.folder);

    constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
    // The sizes add up to more than 64 bits hold. The total stays at the maximum, where plain
    // addition would wrap round to 4. The count follows this list and not the two files offered.
    tell(Report::FileList{{{"a", kHuge}, {"b", 2}, {"c", 3}}});
    // The view shows just the last part of each path, with either kind of slash.
    tell(Report::Done{.why = "pc_full", .saved = {"C:\\Quilm\\b", "/Quilm/c (2)"}});
    EXPECT_THAT(files(), HasMembers({{"err", "pc_full"},
                                     {"recv", true},
                                     {"offer", nullptr},
                                     {"count", 3},
                                     {"total", kHuge},
                                     {"saved", Json::array({"b", "c (2)"})}}));
}

TEST_F(Transfers, KeepsOneOfferWaitingAndRefusesTheRest) {
    offer("first");
    clear_effects();
    // While nothing is moving, a newer offer takes the place of the waiting one. Once a transfer
    // runs, a further offer is refused and the waiting one stays.
    offer("second", 5);
    EXPECT_TRUE(changed("files"));
    start_moving();
    offer("third");
    EXPECT_EQ(files()["offer"], (Json{{"count", 5}, {"size", 5'000'000}}));
    press("files_decline");
    press("files_decline");
    EXPECT_THAT(phone.received("ft_close"), ElementsAre(refusal("first", "newer"), refusal("third", "busy"),
                                                        refusal("second", "declined")));
}

TEST_F(Transfers, TakesTheCardOfAnOfferThatIsWithdrawnOrCannotBeAccepted) {
    offer("O");
    phone.send({{"t", "ft_where"}, {"id", "O"}, {"err", "cancelled"}});
    EXPECT_EQ(files()["offer"], nullptr);

    offer("P");
    phone.drop_link();
    EXPECT_NE(files()["offer"], nullptr);
    clear_effects();
    // An offer outlives the link, but it cannot be accepted without one. The card goes and no
    // transfer begins.
    press("files_accept");
    EXPECT_TRUE(changed("files"));
    EXPECT_THAT(files(), HasMembers({{"offer", nullptr}, {"stage", "idle"}}));
}

TEST_F(Transfers, TellsAnAnswerForAnotherOfferFromALateOne) {
    send_a_file();
    press("files_cancel");
    offer("O");
    press("files_accept");
    // Neither answer has a number, and neither has the id of the offer. The first is put down to
    // the cancelled question, which was still owed an answer. With that settled, the second must
    // belong to the open question, and it names the wrong session.
    answer("late", {{"rq", nullptr}});
    EXPECT_EQ(stage(), "asking");
    answer("other", {{"rq", nullptr}});
    EXPECT_EQ(files()["err"], "offer_gone");
    EXPECT_THAT(phone.received("ft_close"),
                ElementsAre(refusal("late", "stopped"), refusal("other", "stopped")));
}

TEST_F(Transfers, PausesForACallOnThePhone) {
    start_moving();
    phone_says("ft_pause", "another");
    EXPECT_THAT(effects<TransferPause>(), IsEmpty());
    phone_says("ft_pause", "T");
    EXPECT_EQ(stage(), "paused");
    phone_says("ft_resume", "T");
    EXPECT_EQ(stage(), "moving");
    EXPECT_THAT(effects<TransferPause>(), SizeIs(1));
    EXPECT_THAT(effects<engine::TransferResume>(), SizeIs(1));
}

TEST_F(Transfers, APauseWhileAskingReachesTheTransferOnceItStarts) {
    offer("O");
    press("files_accept");
    phone_says("ft_pause", "O");
    clear_effects();
    // The pause came before there was a transfer to pause. It is remembered, and its effect has to
    // follow the start.
    answer("O");
    EXPECT_EQ(stage(), "paused");
    EXPECT_THAT(effects<engine::TransferControl>(),
                ElementsAre(testing::VariantWith<TransferStart>(testing::_),
                            testing::VariantWith<TransferPause>(testing::_)));
}

TEST_F(Transfers, ShowsAHotspotWhileItIsToBeJoinedAndNoLonger) {
    const Json hotspot = {{"ssid", "DIRECT-1"}, {"pass", "secret"}};
    Json paused = hotspot;
    // An answer can say that the phone is already paused. The hotspot is shown first all the same,
    // and the pause once the workers get through.
    paused["paused"] = true;
    send_a_file();
    answer("T", paused);
    EXPECT_THAT(files(), HasMembers({{"stage", "joining"}, {"join", hotspot}}));
    EXPECT_EQ(effects<TransferStart>().at(0).dial_ms, 90'000);
    tell(Report::Answered{10});
    EXPECT_THAT(files(), HasMembers({{"stage", "paused"}, {"join", nullptr}}));
    tell(Report::Done{.ok = true});

    send_a_file();
    answer("U", hotspot);
    tell(Report::Done{.why = "unreachable ()"});
    EXPECT_THAT(files(), HasMembers({{"stage", "failed"}, {"join", nullptr}}));
}

TEST_F(Transfers, EndsAsWhoeverStoppedItWanted) {
    start_moving();
    press("files_cancel");
    // Cancelling asks the workers to stop, and the stage changes when they report that they have.
    EXPECT_EQ(stage(), "moving");
    tell(Report::Done{.why = "stopped"});
    EXPECT_EQ(stage(), "idle");

    start_moving("U");
    phone.send({{"t", "ft_where"}, {"id", "U"}, {"err", "cancelled"}});
    // The workers say the same as after a cancel on this side. The engine must remember that the
    // phone ended it to show the reason.
    tell(Report::Done{.why = "stopped"});
    EXPECT_EQ(files()["err"], "cancelled");
    EXPECT_THAT(effects<TransferStop>(), SizeIs(2));
    EXPECT_THAT(phone.received("ft_close"), testing::AllOf(SizeIs(2), testing::Each(HasMember("ok", false))));
}

TEST_F(Transfers, OutlivesTheLinkAndTellsThePhoneTheEndOnceItIsBack) {
    start_moving();
    phone.drop_link();
    EXPECT_EQ(stage(), "moving");
    // The transfer ends with no link to tell the phone over, so the closing word is kept until
    // there is one.
    tell(Report::Done{.ok = true});
    phone.link_up();
    advance(1s);
    EXPECT_THAT(phone.received("ft_close"), ElementsAre(HasMembers({{"id", "T"}, {"ok", true}})));
}

TEST_F(Transfers, TheEndOfAStoppedTransferDoesNotEndTheNext) {
    start_moving();
    // Taken now, because `tell` would use the newer serial once U has started. It is reported both
    // while the next transfer is asking and while it is moving.
    const Report late_end{effects<TransferStart>().back().serial, Report::Done{.why = "stopped"}};
    phone.order({{"do", "unpair"}});
    EXPECT_THAT(effects<TransferStop>(), SizeIs(1));
    EXPECT_EQ(stage(), "idle");
    phone.show_invite();
    phone.link_up("qr");

    send_a_file();
    report(late_end);
    answer("U");
    report(late_end);
    EXPECT_EQ(stage(), "moving");
}

}  // namespace
}  // namespace quilm::test
