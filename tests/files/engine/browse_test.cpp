/*
 * Plays both the phone and the workers to an engine and checks how it browses the phone's photos.
 * A press makes the engine ask the phone with `ft_open`; the answer opens a channel, and pages are
 * then requested as `BrowsePage` effects. Reports bring the pages back, and the outcome is read
 * from the `browse` views. A report must carry the number of the request it answers, so `list` and
 * `fail_page` need a page to have been requested first.
 */
#include "files/engine/files_engine.h"

namespace quilm::test {
namespace {

using engine::BrowseOpen;
using engine::BrowsePage;
using engine::BrowseStop;
using testing::_;
using testing::Contains;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;

class Browse : public FilesEngine {
public:
    Json photos() const { return view("browse")["lists"]["photo"]; }
    std::size_t questions() { return phone.received("ft_open").size(); }
    BrowsePage last_page() const { return effects<BrowsePage>().back(); }

    void on_photos(std::string_view command) { press(command, {{"kind", "photo"}}); }

    // Leaves the first page requested but unanswered, so that `list` or `fail_page` can follow at
    // once.
    void open_photos() {
        on_photos("browse_show");
        answer("S");
    }

    // Photo n was added at the time 100,000 - n.
    void list(std::vector<std::uint64_t> numbers, bool more = false) {
        // Copying the number makes this the answer to the newest request. A higher photo number
        // means an older photo: 1 has the time 99,999 and 3 has 99,997.
        engine::BrowseListed page{.request = last_page().request, .more = more};
        for (const std::uint64_t n : numbers) {
            page.items.push_back(
                {.id = "i:" + std::to_string(n), .name = "p", .size = n, .ts = 5, .added = 100'000 - n});
        }
        report(page);
    }

    void fail_page(const std::string& reason) {
        report(engine::BrowseNotListed{reason, last_page().request});
    }
    void set_access(const std::string& photo) { phone.send({{"t", "ft_net"}, {"acc", {{"photo", photo}}}}); }
};

TEST_F(Browse, OpensAChannelAndPagesThroughAList) {
    on_photos("browse_show");
    EXPECT_EQ(last_open(), (Json{{"t", "ft_open"},
                                 {"want", "wifi"},
                                 {"kind", "get"},
                                 {"cnt", 0},
                                 {"size", 0},
                                 {"look", 1},
                                 {"rq", 1}}));
    EXPECT_THAT(photos(), HasMembers({{"loading", true}, {"loaded", false}}));
    answer("S");
    EXPECT_EQ(effects<BrowseOpen>().at(0).target.transfer_id, "S");
    EXPECT_THAT(last_page(), FieldsAre("photo", 0, _, 90));

    list({1, 2}, true);
    on_photos("browse_show");
    on_photos("browse_more");
    // The oldest photo so far is 2, at 99,998, and the next page starts 1,000 above that. The
    // pages therefore overlap, and photo 2, which comes twice, must be counted once.
    EXPECT_THAT(last_page(), FieldsAre("photo", 100'998, _, 90));
    list({2, 3});
    on_photos("browse_more");
    EXPECT_THAT(effects<BrowsePage>(), SizeIs(2));
    EXPECT_THAT(photos(), HasMembers({{"n", 3}, {"gen", 1}, {"loading", false}, {"more", false}}));
    EXPECT_EQ(view("browse_items", "photo:2"),
              (Json{{"from", 2},
                    {"gen", 1},
                    {"items", {{{"d", nullptr}, {"id", "i:3"}, {"n", "p"}, {"s", 3}, {"ts", 5}}}}}));
    // A missing or negative start counts as zero, `+1` is read as 1, and a start past the end
    // gives an empty list, not null.
    for (const auto& [argument, rows] :
         {std::pair{"photo", 3}, {"photo:-1", 3}, {"photo:+1", 2}, {"photo:9", 0}}) {
        EXPECT_THAT(view("browse_items", argument)["items"], SizeIs(rows)) << argument;
    }
    EXPECT_EQ(view("browse_items", "music:0"), nullptr);

    // This request has had its answer, so a second report for it must change nothing. The old rows
    // stay until the new request is answered, which replaces them and raises `gen`.
    const std::uint32_t answered = last_page().request;
    on_photos("browse_again");
    report(engine::BrowseListed{.request = answered});
    EXPECT_EQ(photos()["n"], 3);
    list({7});
    EXPECT_THAT(photos(), HasMembers({{"n", 1}, {"gen", 2}}));
}

TEST_F(Browse, AsksInThreeWaysForAnOlderPageBeforeItBelievesThereIsNone) {
    open_photos();
    list({1}, true);
    clear_effects();
    on_photos("browse_more");
    // Each answer promises more but brings photo 1 again, which has the time 99,999. The engine
    // asks from 100,999 for 90, then from there for 200, and last from 99,999 without the overlap.
    // When that brings nothing new either, `more` becomes false, which keeps the list from asking
    // without end.
    for (int i = 0; i < 3; ++i) {
        list({1}, true);
    }
    EXPECT_THAT(effects<BrowsePage>(),
                ElementsAre(FieldsAre(_, 100'999, _, 90), FieldsAre(_, 100'999, _, 200),
                            FieldsAre(_, 99'999, _, 200)));
    EXPECT_THAT(photos(), HasMembers({{"more", false}, {"loading", false}}));
}

TEST_F(Browse, FetchesEachPickedItemOnce) {
    open_photos();
    list({1, 2, 3});
    press("browse_get", {{"ids", Json::array({"i:9"})}});
    EXPECT_EQ(view("files")["stage"], "idle");
    // The number, the unlisted id and the repeat fall away. Photos 3 and 2 stay in the order
    // picked, and their sizes add up to 5.
    press("browse_get", {{"ids", {"i:3", 1, "i:9", "i:2", "i:3"}}});
    EXPECT_THAT(last_open(), HasMembers({{"kind", "get"}, {"cnt", 2}, {"size", 5}, {"rq", 2}}));
    answer("T");
    EXPECT_THAT(effects<engine::TransferStart>().at(0).items,
                ElementsAre(FieldsAre("i:3", "p", 3), FieldsAre("i:2", "p", 2)));
    EXPECT_THAT(view("files"), HasMembers({{"pick", true}, {"recv", true}}));
}

TEST_F(Browse, ShowsNamesAsTheyLookWithoutTheCharactersThatReorderThem) {
    // England's flag, drawn from its tags, is part of the name.
    const std::string name =
        "report\u202etxt \U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F.exe";
    const std::string shown =
        "reporttxt \U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F.exe";
    open_photos();
    report(engine::BrowseListed{.items = {{.id = "i:1", .name = name, .size = 4, .ts = 5}},
                                .request = last_page().request});
    EXPECT_EQ(view("browse_items", "photo")["items"][0]["n"], shown);
    press("browse_get", {{"ids", {"i:1"}}});
    EXPECT_EQ(view("files")["names"], (Json{{{"n", shown}, {"s", 4}}}));
    // The file service makes a safe name of the phone's own.
    answer("T");
    EXPECT_THAT(effects<engine::TransferStart>().at(0).items, ElementsAre(FieldsAre("i:1", name, 4)));
}

TEST_F(Browse, ThePhoneIsAskedOneQuestionAtATime) {
    on_photos("browse_show");
    send_a_file();
    advance(20s);
    EXPECT_EQ(questions(), 1);
    // An answer without a number still settles the one open question, and the file's question,
    // held back until now, goes out.
    answer("S", {{"rq", nullptr}, {"err", "perm"}});
    EXPECT_EQ(photos()["err"], "perm");
    EXPECT_THAT(last_open(), HasMembers({{"kind", "send"}, {"rq", 2}}));

    on_photos("browse_again");
    // The file was sent 40 seconds ago by now, but its question is 20 seconds old. The limit of 25
    // seconds counts from the asking, so it has not run out.
    advance(20s);
    EXPECT_EQ(questions(), 2);
    answer("T");
    EXPECT_EQ(view("files")["stage"], "moving");
    EXPECT_THAT(last_open(), HasMembers({{"look", 1}, {"rq", 3}}));
}

TEST_F(Browse, ShowsWhyNoChannelOpened) {
    const Json hotspot = {{"ssid", "x"}, {"pass", "y"}, {"path", "direct"}};
    for (const auto& [changes, err] :
         {std::pair{Json{{"key", "?"}}, "bad_answer"}, {hotspot, "hotspot_failed"}}) {
        on_photos("browse_show");
        answer("S", changes);
        EXPECT_THAT(photos(), HasMembers({{"err", err}, {"loading", false}}));
    }
    EXPECT_THAT(phone.received("ft_close"), ElementsAre(refusal("S", "stopped")));

    on_photos("browse_show");
    advance(25'001ms);
    EXPECT_EQ(photos()["err"], "no_answer");
    EXPECT_THAT(effects<BrowseOpen>(), IsEmpty());
}

TEST_F(Browse, WaitsLongerEachTimeThePhoneIsInACall) {
    on_photos("browse_show");
    // The wait doubles from five seconds and stops growing at 30. Nothing may be asked a
    // millisecond early, and one question is due on time.
    for (const auto wait : {5s, 10s, 20s, 30s, 30s}) {
        const std::size_t asked = questions();
        answer("", {{"err", "call"}});
        EXPECT_EQ(view("browse")["call"], true);
        advance(wait - 1ms);
        EXPECT_EQ(questions(), asked);
        advance(1ms);
        EXPECT_EQ(questions(), asked + 1);
    }
}

TEST_F(Browse, AsksAgainForThePageThatAPauseHeldUp) {
    open_photos();
    phone.send({{"t", "ft_pause"}, {"id", "S"}});
    EXPECT_EQ(view("browse")["call"], true);
    EXPECT_THAT(effects<BrowsePage>(), SizeIs(1));
    phone.send({{"t", "ft_resume"}, {"id", "S"}});
    EXPECT_EQ(view("browse")["call"], false);
    fail_page("paused");
    advance(5s);
    EXPECT_THAT(effects<BrowsePage>(), SizeIs(3));
}

TEST_F(Browse, RetriesALostConnectionOnceInSilence) {
    open_photos();
    // The first loss closes the old session and asks for a new one while the list goes on loading.
    // The second is shown as an error.
    fail_page("over");
    EXPECT_THAT(phone.received("ft_close"), ElementsAre(HasMembers({{"id", "S"}, {"ok", true}})));
    EXPECT_THAT(photos(), HasMembers({{"err", nullptr}, {"loading", true}}));
    answer("S2");
    fail_page("connect TimedOut");
    EXPECT_THAT(photos(), HasMembers({{"err", "net"}, {"loading", false}}));
    EXPECT_EQ(questions(), 2);
}

TEST_F(Browse, WaitsForThePhonesUserToAllowAKind) {
    open_photos();
    fail_page("perm");
    EXPECT_THAT(photos(), HasMembers({{"err", "perm"}, {"closed", false}}));

    set_access("ok");
    on_photos("browse_again");
    list({1});
    on_photos("browse_again");
    // Unlike the first refusal, this one follows a grant. It empties the list, marks the kind
    // closed and makes the engine ask for access with `ft_q`.
    fail_page("perm");
    EXPECT_THAT(photos(), HasMembers({{"n", 0}, {"closed", true}, {"loading", false}}));
    EXPECT_THAT(phone.received("ft_q"), ElementsAre(HasMember("need", "photo")));
    advance(6min);
    // The first `ft_q` went out at once. The others follow at 6, 12 and so on up to 294 seconds,
    // which makes 49, and the sixth minute adds none.
    EXPECT_THAT(phone.received("ft_q"), SizeIs(1 + 49)) << "every six seconds, for five minutes";

    set_access("ok");
    list({1});
    EXPECT_THAT(photos(), HasMembers({{"n", 1}, {"closed", false}}));
}

TEST_F(Browse, DoesNotAskAPhoneWithoutWifiUntilItHasSome) {
    phone.drop_link();
    phone.link_up_over_bluetooth();
    phone.order({{"do", "device"}, {"set", {{"fw", "none"}}}});
    on_photos("browse_show");
    // The engine knows this without asking `ft_open`. Later the news of Wi-Fi is enough to send
    // the question, with no second press.
    EXPECT_EQ(photos()["err"], "hotspot_failed");
    EXPECT_THAT(phone.received("ft_q"), SizeIs(1));
    EXPECT_EQ(questions(), 0);
    phone.send({{"t", "ft_net"}, {"w", "wifi"}});
    EXPECT_EQ(questions(), 1);
}

TEST_F(Browse, ASmallPictureWakesAClosedChannelButNotSoonAfterAFailure) {
    open_photos();
    list({1});
    report(engine::BrowseClosed{"older", "quiet for a minute"});
    EXPECT_EQ(view("browse")["up"], true);
    report(engine::BrowseClosed{"S", "quiet for a minute"});
    // Closing for quiet is no failure, so this wake asks at once. After the phone cancels S2,
    // wakes are held back for 30 seconds.
    press("browse_wake");
    answer("S2");
    phone.send({{"t", "ft_where"}, {"id", "S2"}, {"err", "cancelled"}});
    EXPECT_THAT(phone.received("ft_close"), ElementsAre(HasMember("id", "S")));

    advance(29'999ms);
    press("browse_wake");
    EXPECT_EQ(questions(), 2);
    advance(1ms);
    press("browse_wake");
    EXPECT_EQ(questions(), 3);
}

TEST_F(Browse, ClosesFiveSecondsAfterThePageIsLeftButNotWithTheLink) {
    open_photos();
    list({1});
    // Losing the link and getting it back leaves the channel open. Leaving the page is what closes
    // it, five seconds later.
    phone.drop_link();
    phone.link_up();
    press("browse_hide");
    advance(4'999ms);
    EXPECT_THAT(effects<BrowseStop>(), IsEmpty());
    advance(1ms);
    // The flag is false when the page is left and true when the phone is forgotten. Here the rows
    // are kept and loaded afresh on return.
    EXPECT_THAT(effects<BrowseStop>(), ElementsAre(FieldsAre(false)));
    EXPECT_THAT(phone.received("ft_close"), Contains(HasMember("id", "S")));

    on_photos("browse_show");
    EXPECT_THAT(photos(), HasMembers({{"n", 1}, {"loaded", false}, {"loading", true}}));
}

TEST_F(Browse, KeepsNothingOfAForgottenPhone) {
    open_photos();
    list({1}, true);
    on_photos("browse_more");
    phone.order({{"do", "unpair"}});
    // Answers the page that was still outstanding when the phone was unpaired. It must not bring
    // any rows back.
    list({2});
    EXPECT_THAT(effects<BrowseStop>(), ElementsAre(FieldsAre(true)));
    EXPECT_THAT(photos(), HasMembers({{"n", 0}, {"gen", 0}, {"loading", false}}));
    EXPECT_EQ(view("browse")["up"], false);
}

}  // namespace
}  // namespace quilm::test
