/*
 * Calls the shell's commands by name through invoke() and checks their answers and what they do to
 * the fake app, window and opener and to the files under home. A command that is refused answers
 * with an object whose "rejected" text gives the reason. restart() starts the shell again over the
 * same files, which shows what was really saved.
 */
#include "running_shell.h"

namespace quilm::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Commands = RunningShell;

// Names must match exactly. "view" and "window_hide" exist, but "View" and "window:hide" do not,
// even though "window:start_dragging" is written with a colon.
TEST_F(Commands, RefusesNamesOutsideTheTable) {
    for (const char* name : {"View", "", "window:hide", "window:close", "window:set_size"}) {
        EXPECT_THAT(json::text(invoke(name), "rejected"), HasSubstr("not found")) << name;
    }
}

// A missing argument and one of the wrong type are refused alike, and a list is checked down to
// its elements. In the second case both arguments are bad and "what" is named, as it comes first.
TEST_F(Commands, NamesTheFirstBadArgumentAndRunsNothing) {
    const struct {
        std::string command, arguments, culprit;
    } cases[] = {
        {"view", R"({"what":"link"})", "arg"},
        {"view", R"({"what":null,"arg":5})", "what"},
        {"command", "{}", "cmd"},
        {"command", "[]", "cmd"},
        {"set_dnd", R"({"on":1})", "on"},
        {"set_autostart", "{}", "on"},
        {"panel_resize", R"({"height":"300"})", "height"},
        {"files_show", R"({"name":5})", "name"},
        {"save_log", R"({"name":"log","lines":["a",2]})", "lines"},
        {"set_native_labels", R"({"labels":{"quit":null}})", "labels"},
        {"set_native_labels", R"({"labels":["Quit"]})", "labels"},
    };
    for (const auto& each : cases) {
        // The spaces around the name stop a short one such as "on" from matching inside another
        // word.
        EXPECT_THAT(json::text(invoke(each.command, Json::parse(each.arguments)), "rejected"),
                    AllOf(HasSubstr("argument " + each.culprit + " "), HasSubstr(each.command)));
    }
    // Arguments are checked before a command acts, so after the whole table no fake may have
    // recorded anything.
    EXPECT_THAT(app.commands, IsEmpty());
    EXPECT_THAT(opener.opened, IsEmpty());
    EXPECT_THAT(window.events, IsEmpty());
}

TEST_F(Commands, PassViewsAndCommandsThroughUnchanged) {
    // FakeApp joins the two arguments with a colon, so this is the key for "thread" and "555".
    // With an empty argument the key is just "link", which has no view here and gives null.
    app.views["thread:555"] = {1, 2};
    EXPECT_EQ(invoke("view", {{"what", "thread"}, {"arg", "555"}}), Json({1, 2}));
    EXPECT_EQ(invoke("view", {{"what", "link"}, {"arg", ""}}), Json());

    invoke("command", {{"cmd", {{"cmd", "dial"}, {"to", "5"}}}});
    // A null "cmd" is present and goes through as it is, while a missing one is refused in the
    // test above.
    invoke("command", {{"cmd", nullptr}});
    EXPECT_THAT(app.commands, ElementsAre(Json{{"cmd", "dial"}, {"to", "5"}}, Json()));
}

TEST_F(Commands, ALogThatCouldNotBeReadIsNotAnEmptyLog) {
    // The fake's log starts without a value, which means that it could not be read. emplace()
    // makes it a log with no lines, and that is a valid answer.
    EXPECT_TRUE(invoke("log_lines").contains("rejected"));
    app.log.emplace();
    EXPECT_EQ(invoke("log_lines"), Json::array());
}

TEST_F(Commands, GiveThisPlatformsFixedAnswers) {
    // Compared as text, so the key order and the nulls are fixed too.
    EXPECT_EQ(json::dump(invoke("native_prefs")),
              R"({"autostart":{"enabled":false,"status":"unsupported","supported":false},"dnd":false,)"
              R"("menu_bar_only":null,"mic":"unsupported","notif":"granted","perm_seen":false,)"
              R"("reduce_transparency":false,"update":null,"version":"1.9.0"})");
    EXPECT_EQ(invoke("set_autostart", {{"on", true}}), invoke("native_prefs")["autostart"]);
    EXPECT_EQ(invoke("set_menu_bar_only", {{"on", true}}), false);
    EXPECT_EQ(invoke("screen_locked"), false);
    EXPECT_EQ(invoke("request_mic"), (Json{{"mic", "unsupported"}}));
    EXPECT_EQ(invoke("request_notifications"), (Json{{"notif", "granted"}}));
    // A fraction is a valid height, while the string "300" is refused in the table above.
    EXPECT_EQ(invoke("panel_resize", {{"height", 1.5}}), Json());
    EXPECT_EQ(invoke("panel_hide"), Json());
    EXPECT_EQ(invoke("broadcast_prefs"), Json());
    EXPECT_THAT(window.events, ElementsAre(Json{{"ev", "native_prefs"}}, Json{{"ev", "prefs_sync"}}));
}

TEST_F(Commands, PreferencesOutliveARestart) {
    EXPECT_EQ(invoke("set_dnd", {{"on", true}}), true);
    EXPECT_EQ(invoke("perm_page_seen"), true);
    // The saved file does not mention the permission page, yet perm_seen still holds after the
    // restart below, so it is kept outside this file.
    EXPECT_EQ(home.read("data/native.json"), R"({"dnd":true,"menu_bar_only":false})");
    EXPECT_THAT(window.events, ElementsAre(Json{{"ev", "native_prefs"}}));

    restart();
    EXPECT_EQ(invoke("native_prefs")["dnd"], true);
    EXPECT_EQ(invoke("native_prefs")["perm_seen"], true);

    // The first has the wrong type and the second lacks its closing brace. Either way the shell
    // must still start, with the setting back at off.
    for (const char* damaged : {R"({"dnd":"yes"})", R"({"dnd":true)"}) {
        home.write("data/native.json", damaged);
        restart();
        EXPECT_EQ(invoke("native_prefs")["dnd"], false) << damaged;
    }
}

TEST_F(Commands, DoNotDisturbHoldsEvenWhenItCannotBeSaved) {
    // With a file where the folder should be, nothing can be saved under data. The switch still
    // works for this run, but perm_page_seen answers false because its result was not kept.
    home.write("data", "a file in the folder's place");
    EXPECT_EQ(invoke("set_dnd", {{"on", true}}), true);
    EXPECT_EQ(invoke("native_prefs")["dnd"], true);
    EXPECT_EQ(invoke("perm_page_seen"), false);
}

TEST_F(Commands, WorkTheWindow) {
    // A peer without a tab brings the window up but sends no "goto", as the single event checked
    // below shows.
    invoke("panel_open_main", {{"peer", "5"}});
    EXPECT_TRUE(window.now.visible);
    invoke("panel_open_main", {{"tab", "messages"}, {"peer", "5"}});
    EXPECT_THAT(window.events, ElementsAre(Json{{"ev", "goto"}, {"tab", "messages"}, {"peer", "5"}}));

    invoke("window:start_dragging");
    EXPECT_TRUE(window.dragged);
    invoke("window_minimize");
    EXPECT_TRUE(window.now.minimized);
    invoke("window_hide");
    EXPECT_FALSE(window.now.visible);
    // Hiding the window must leave the program running; it ends through app_quit.
    EXPECT_FALSE(quit);
    invoke("app_quit");
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace quilm::test
