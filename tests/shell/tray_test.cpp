/*
 * Drives the tray icon, its tooltip and menu, and the count badge on the window through a whole
 * shell. "changed" events alter the call, the missed calls or the threads, and the shell redraws
 * from them. Menu clicks go the other way and become engine commands, page events or a call to
 * quit. The last two tests look at the drawn pixels directly.
 */
#include "running_shell.h"

namespace quilm::test {
namespace {

using shell::tray::draw_count_badge;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class Tray : public RunningShell {
protected:
    // The entries ahead of the first separator. Those in brackets are plain text, the others are
    // an id, an equals sign and the label.
    std::vector<std::string> call_section() const {
        return {tray.menu.begin(), std::ranges::find(tray.menu, "--")};
    }
    // The shell is given a 32 by 32 icon, and this pixel lies inside the dot in its top right
    // corner. Without a dot it stays transparent.
    shell::Rgba dot() const { return tray.icon.at(23, 9); }
    void set_labels(const Json& labels) { invoke("set_native_labels", {{"labels", labels}}); }
};

std::vector<std::string> picture_of(const shell::Image& image, int first_row, int rows) {
    std::vector<std::string> lines(rows);
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < image.width; ++x) {
            const shell::Rgba pixel = image.at(x, first_row + row);
            // White becomes '#', red '.', and anything else, transparent or not, a space.
            lines[row] += pixel == shell::kWhite ? '#' : pixel == shell::kRed ? '.' : ' ';
        }
    }
    return lines;
}

TEST_F(Tray, CountsWhatWaits) {
    EXPECT_EQ(tray.tooltip, "Quilm");
    EXPECT_EQ(dot(), shell::Rgba{});

    changed("missed", 3);
    // Unread counts are added up, but only whole numbers count: 1 and 1 give 2, while 2.0 and the
    // thread without a count add nothing. With the 3 missed calls the badge shows 5.
    changed("threads", Json::parse(R"([{"unread":1},{"unread":2.0},{},{"unread":1}])"));
    EXPECT_EQ(tray.tooltip, "Quilm · 2 new texts · 3 missed calls");
    EXPECT_THAT(tray.menu, ElementsAre("(Quilm)", "--", "open=Quilm", "calls=Calls (3)", "keypad=Keypad",
                                       "messages=Messages (2)", "--",
                                       "dnd=Mute text and missed-call alerts [ ]", "--", "quit=Quit Quilm"));
    EXPECT_EQ(dot(), shell::kRed);
    EXPECT_EQ(window.badges.back(), draw_count_badge(5));

    changed("threads");
    for (const Json& nonsense : Json{-3, 2.5, "7", nullptr}) {
        // Starts from 1 each time, so the nonsense has to bring the count back to zero, not merely
        // leave it alone. An empty badge takes the old one off.
        changed("missed", 1);
        changed("missed", nonsense);
        EXPECT_EQ(tray.tooltip, "Quilm") << nonsense;
        EXPECT_EQ(window.badges.back(), std::nullopt);
    }
}

TEST_F(Tray, FollowsACall) {
    // Stays in force throughout the call. The ring hides it behind a green dot and its own
    // tooltip, and the red dot at the end shows that it was kept.
    changed("missed", 3);
    ring();
    EXPECT_THAT(call_section(), ElementsAre("(Incoming: Ada)", "answer=Answer", "decline=Decline"));
    EXPECT_EQ(tray.tooltip, "Quilm — Incoming: Ada");
    EXPECT_EQ(dot(), shell::kGreen);

    // An outgoing call that still rings is treated as a call in progress, so there is nothing to
    // answer. The number stands in for an empty name in the menu, but not in the tooltip.
    changed("call", {{"state", "ringing"}, {"outgoing", true}, {"name", ""}, {"number", "555"}});
    EXPECT_THAT(call_section(), ElementsAre("(In a call: 555)", "end=End", "mute=Mute [ ]"));
    EXPECT_EQ(tray.tooltip, "Quilm — In a call");

    // Each event replaces the whole call, so the name and number of the one before are gone.
    changed("call", {{"state", "active"}, {"muted", true}});
    EXPECT_THAT(call_section(), ElementsAre("(In a call)", "end=End", "mute=Mute [x]"));

    changed("call", {{"state", "ended"}});
    EXPECT_THAT(call_section(), ElementsAre("(Quilm)"));
    EXPECT_EQ(dot(), shell::kRed);
}

TEST_F(Tray, IsRedrawnOnlyForAChange) {
    ring();
    const int draws = tray.draws;
    ring();
    changed("missed", 0);
    changed("threads", Json::array());
    changed("link", {{"paired", true}});
    // This is not a "changed" event, so its "what" and "data" must not touch the count of missed
    // calls.
    shell->on_engine_event({{"ev", "notify"}, {"what", "missed"}, {"data", 4}});
    EXPECT_EQ(tray.draws, draws);
}

TEST_F(Tray, SpeaksThePagesLanguage) {
    changed("threads", Json::parse(R"([{"unread":12}])"));
    // The placeholder is filled in wherever it occurs, and an empty label falls back to the
    // English one.
    set_labels({{"status", "Verbunden"}, {"new_msgs", "%1$s neu (%1$s)"}, {"quit", ""}});
    EXPECT_EQ(tray.tooltip, "Quilm — Verbunden · 12 neu (12)");
    EXPECT_THAT(tray.menu, Contains("quit=Quit Quilm"));

    // A new set of labels replaces the old one and is not merged into it, so an empty set brings
    // back the defaults and drops the status.
    set_labels(Json::object());
    EXPECT_EQ(tray.tooltip, "Quilm · 12 new texts");
}

TEST_F(Tray, TheTooltipFitsIn127Utf16Units) {
    const auto smileys = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "😀";
        }
        return text;
    };
    // "Quilm — " takes 8 units and leaves 119. A smiley is a surrogate pair of 2 units, so 59 of
    // them fit, and the last unit stays unused because half a pair would be broken text. The plain
    // letters below fill all 119.
    set_labels({{"status", smileys(100)}});
    EXPECT_EQ(tray.tooltip, "Quilm — " + smileys(59));
    set_labels({{"status", std::string(200, 'a')}});
    EXPECT_EQ(tray.tooltip, "Quilm — " + std::string(119, 'a'));
}

TEST_F(Tray, ItsItemsWorkTheCall) {
    shell->on_tray_menu("answer");
    shell->on_tray_menu("decline");
    EXPECT_THAT(take_commands(), IsEmpty());

    ring();
    // Sending a command does not change the call. Only a "changed" event does, which is why
    // answering still works after declining. Mute sends the opposite of the reported state: on
    // while nothing was said of it, off once "muted" is true.
    shell->on_tray_menu("decline");
    shell->on_tray_menu("answer");
    shell->on_tray_menu("mute");
    changed("call", {{"state", "active"}, {"muted", true}});
    shell->on_tray_menu("mute");
    shell->on_tray_menu("end");
    EXPECT_THAT(take_commands(), ElementsAre(Json{{"cmd", "hangup"}}, Json{{"cmd", "answer"}},
                                             Json{{"cmd", "mute"}, {"on", true}},
                                             Json{{"cmd", "mute"}, {"on", false}}, Json{{"cmd", "hangup"}}));
}

TEST_F(Tray, ItsItemsWorkTheProgram) {
    shell->on_tray_menu("keypad");
    EXPECT_TRUE(window.now.visible);
    EXPECT_THAT(window.events, ElementsAre(Json{{"ev", "goto"}, {"tab", "keypad"}, {"peer", nullptr}}));

    // The entry is a toggle: the first click sets the mark, and the second takes it off again.
    shell->on_tray_menu("dnd");
    EXPECT_THAT(tray.menu, Contains("dnd=Mute text and missed-call alerts [x]"));
    shell->on_tray_menu("dnd");
    EXPECT_EQ(invoke("native_prefs")["dnd"], false);

    shell->on_tray_menu("quit");
    EXPECT_TRUE(quit);
}

TEST_F(Tray, TheBadgeIsSetAgainAfterAFailureAndWhenTheWindowComesBack) {
    window.badges.clear();
    window.takes_badges = false;
    // The window refuses this badge, but the attempt is recorded as the first of the two below.
    // The ring changes no count and still causes the second attempt, because the first did not
    // succeed.
    changed("missed", 1);
    window.takes_badges = true;
    ring();
    EXPECT_THAT(window.badges, SizeIs(2));
    // The badge is in place by now, so a change of the call does not send it again. Opening the
    // window does, although the count is the same.
    changed("call");
    EXPECT_THAT(window.badges, SizeIs(2));
    shell->on_tray_menu("open");
    EXPECT_THAT(window.badges, SizeIs(3));
}

TEST(Badge, ShowsOneDigitOrNinePlus) {
    EXPECT_THAT(picture_of(*draw_count_badge(7), 5, 5), ElementsAre(" #....###.....# ",  //
                                                                    " #......#.....# ",  //
                                                                    " #.....#......# ",  //
                                                                    " #.....#......# ",  //
                                                                    " #.....#......# "));
    // Counts of two digits do not fit, so 10 is drawn as a 9 and a plus.
    EXPECT_THAT(picture_of(*draw_count_badge(10), 5, 5), ElementsAre(" #...#........# ",  //
                                                                     " #..#.#..#....# ",  //
                                                                     " #...##.###...# ",  //
                                                                     " #....#..#....# ",  //
                                                                     " #..##........# "));
}

TEST(TrayDot, SitsInTheTopRightCornerInAWhiteRing) {
    const auto icon = shell::tray::paint_tray_dot(shell::Image::transparent(16, 16), shell::kRed);
    // In row 4 the ring takes columns 7 and 15 with seven red pixels between them. Row 9 lies
    // below the dot and must stay untouched.
    EXPECT_THAT(picture_of(icon, 4, 1), ElementsAre("       #.......#"));
    EXPECT_THAT(picture_of(icon, 9, 1), ElementsAre("                "));
}

}  // namespace
}  // namespace quilm::test
