/*
 * Checks how a newer release is recognised and announced. One part compares version texts on their
 * own. The other runs the shell on a manual clock, where each fetch returns whatever
 * latest_release holds at that moment, and follows the answer to the toast, the stored preference
 * and the file that remembers which version was told.
 */
#include "running_shell.h"

namespace quilm::test {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

using Update = RunningShell;

// The version is Json, so a test can also pass a number where text is expected.
Json release(const Json& version, std::string_view status = "live") {
    return {{"clients", {{"windows", {{"version", version}, {"status", status}}}}}};
}

std::optional<std::string> newer(const Json& document) {
    return shell::update::newer_release_version(document, "windows", "1.9.0");
}

TEST(NewerVersion, IsComparedByNumberAndKeptAsWritten) {
    // Compared part by part as numbers, so 1.10 is above 1.9.0 although it sorts before it as
    // text. Missing parts count as zero, and the result keeps the short spelling, without the
    // space and line break around it.
    for (const char* version : {"1.10", "2", "1.9.1", "99999.0.0"}) {
        EXPECT_EQ(newer(release(std::string(" ") + version + "\n")), version);
    }
    // "1.9" equals the installed 1.9.0 and so is not newer. The rest are older, have a fourth or
    // an empty part, hold something other than digits, or, like 100000, have more than five digits
    // in a part.
    for (const char* version :
         {"1.9", "1.9.0", "1.8.99", "2.0-beta", "v2", "+2", "2..0", "2.0.0.0", "100000", ""}) {
        EXPECT_EQ(newer(release(version)), std::nullopt) << version;
    }
    // The version has to be text and the status exactly "live", with no other case and no trailing
    // space. Documents of the wrong shape give nothing and do not throw.
    for (const Json& document :
         Json{release(2), release("2", "Live"), release("2", "live "), 5, Json::array()}) {
        EXPECT_EQ(newer(document), std::nullopt) << document;
    }
}

TEST_F(Update, AsksAfterAMinuteThenEveryTwoHoursUntilAnsweredThenDaily) {
    scheduler.advance(59s);
    EXPECT_EQ(fetches, 0);
    // The first fetch falls at 60 s and the second two hours later. Neither gets an answer, so the
    // pages hear nothing.
    scheduler.advance(1s + 2h);
    EXPECT_EQ(fetches, 2);
    EXPECT_THAT(window.events, IsEmpty());

    latest_release = Json::object();
    // The third fetch comes after two hours and gets an empty object, which counts as an answer.
    // The next is then due 24 hours later, so one second before that there are still three.
    scheduler.advance(2h + 24h - 1s);
    EXPECT_EQ(fetches, 3);
    EXPECT_THAT(window.events, ElementsAre(Json{{"ev", "native_prefs"}}));
    scheduler.advance(1s);
    EXPECT_EQ(fetches, 4);
}

TEST_F(Update, AnnouncesEachVersionOnce) {
    latest_release = release("2.0");
    scheduler.advance(60s);
    ASSERT_THAT(toasts.shown, SizeIs(1));
    EXPECT_THAT(toasts.first().xml, AllOf(HasSubstr(R"(launch="a=update")"), HasSubstr(">Quilm 2.0 is out.<"),
                                          HasSubstr(R"(<actions></actions><audio silent="true"/>)")));
    toasts.first().on_activated("a=update", "");
    EXPECT_THAT(opener.opened, ElementsAre(StartsWith("browse https://")));
    EXPECT_EQ(home.read("data/update_told"), "2.0");
    toasts.shown.clear();

    latest_release.reset();
    scheduler.advance(24h);
    EXPECT_EQ(invoke("native_prefs")["update"], "2.0") << "no answer changes nothing";
    // Unlike a missing answer, an answer without a live release takes the offered update back.
    latest_release = release("2.0", "withdrawn");
    scheduler.advance(24h);
    EXPECT_EQ(invoke("native_prefs")["update"], Json());

    // The same version coming back is not told again, since it is still the one stored in
    // update_told. Only 2.1 brings a new toast.
    latest_release = release("2.0");
    scheduler.advance(24h);
    EXPECT_THAT(toasts.shown, IsEmpty());
    latest_release = release("2.1");
    scheduler.advance(24h);
    EXPECT_THAT(toasts.shown, SizeIs(1));
}

TEST_F(Update, AnAnnouncementThatWasNotShownIsTriedAgain) {
    latest_release = release("2.0");
    // A toast that could not be shown must not count as told, or the version would never be
    // announced.
    toasts.available = false;
    scheduler.advance(60s);
    toasts.available = true;
    scheduler.advance(24h);
    EXPECT_THAT(toasts.shown, SizeIs(1));
}

}  // namespace
}  // namespace quilm::test
