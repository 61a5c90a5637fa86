/*
 * Checks the folder lookup, the opener and some file errors on Linux inside a temporary home
 * folder. Shell scripts take the place of the desktop's programs and write what they see to files
 * there; the tests read those files to learn what was started and how. As the programs run in
 * processes of their own, the tests poll for their traces.
 */
#include <sys/wait.h>

#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "os/environment.h"
#include "os/file.h"
#include "os/linux/opener.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace quilm::os {
namespace {

// A home folder whose only programs write down their arguments, and the process that ran them.
class LinuxDesktop : public testing::Test {
protected:
    // The script writes "calls" last, so once a call shows up there, "parent" and "signals" are
    // complete too. Calls are appended, while the other two files hold just the latest run.
    void install(const std::string& program, int exit_code) {
        const fs::path script = home.write("bin/" + program,
                                           "#!/bin/sh\necho $PPID >\"$HOME/parent\"\n"
                                           "grep ^SigIgn /proc/$$/status >\"$HOME/signals\"\n"
                                           "printf '[%s]' \"$@\" >>\"$HOME/calls\"\n"
                                           "exit " +
                                               std::to_string(exit_code));
        fs::permissions(script, fs::perms::owner_all);
    }

    bool calls_end_with(const std::string& arguments) {
        return test::eventually([&] { return home.read("calls").ends_with(arguments); });
    }

    // Whether the last program ran as no child of ours, and nobody is left for us to wait for.
    bool started_apart() {
        // waitpid gives 0 for a child that still runs and its id for one that has ended. It fails
        // with ECHILD only when there is no child at all.
        return std::stoi(home.read("parent")) != ::getpid() && ::waitpid(-1, nullptr, WNOHANG) < 0 &&
               errno == ECHILD;
    }

    // Whether the process that started the last program has ended.
    bool starter_ended() {
        const std::string starter = home.read("parent");
        return test::eventually([&] {
            // The file starts like "123 (sh) S". If it cannot be read the process is gone, and Z
            // marks one that has ended but was not yet waited for.
            std::ifstream stat("/proc/" + starter.substr(0, starter.find('\n')) + "/stat");
            std::string pid, name, state;
            return !(stat >> pid >> name >> state) || state == "Z";
        });
    }

    // Looks only in the home's bin folder, so the desktop's real programs are not started and a
    // test decides what is installed.
    const FindProgram in_home = [this](std::string_view name) -> std::optional<fs::path> {
        const fs::path program = home / "bin" / name;
        return fs::exists(program) ? std::optional(program) : std::nullopt;
    };
    test::TempFolder home;
    test::ScopedEnv home_variable{"HOME", home.path()};
    test::ScopedEnv no_data_home{"XDG_DATA_HOME", std::nullopt};
    // A relative path does not count here, so the settings are still looked for in .config under
    // the home folder.
    test::ScopedEnv relative_config_home{"XDG_CONFIG_HOME", "relative"};
};

TEST_F(LinuxDesktop, FindsTheUsersFolders) {
    EXPECT_EQ(app_data_folder(), home / ".local/share");
    EXPECT_EQ(downloads_folder(), home / "Downloads");

    const test::ScopedEnv data_home("XDG_DATA_HOME", "/data");
    // The first line is a comment and must be skipped, and $HOME in the second has to be filled
    // in.
    home.write(".config/user-dirs.dirs",
               "# XDG_DOWNLOAD_DIR=\"/no\"\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
    EXPECT_EQ(app_data_folder(), "/data");
    EXPECT_EQ(downloads_folder(), home / "Téléchargements");
}

TEST_F(LinuxDesktop, OpensNamesThatLookLikeCommandsAsNames) {
    EXPECT_FALSE(open_path_with(in_home, "a"));
    install("xdg-open", 0);
    // What this process ignores is not the opener's business.
    std::signal(SIGPIPE, SIG_IGN);
    // The name looks like an option and holds shell syntax. It should arrive as one argument, with
    // the current folder in front so that it no longer starts with a dash.
    ASSERT_TRUE(open_path_with(in_home, "--x $(id); y"));
    EXPECT_TRUE(calls_end_with("[" + (fs::current_path() / "--x $(id); y").string() + "]"));
    EXPECT_TRUE(started_apart());
    // Ignored signals stay ignored across exec, so the mask is zero only if SIGPIPE was reset
    // before the program started.
    EXPECT_EQ(home.read("signals"), "SigIgn:\t0000000000000000\n");

    EXPECT_FALSE(open_web_page_with(in_home, "file:///etc/passwd"));
    ASSERT_TRUE(open_web_page_with(in_home, "https://example.org/?a=1&b='2'"));
    EXPECT_TRUE(calls_end_with("[https://example.org/?a=1&b='2']"));
    EXPECT_TRUE(started_apart());
}

TEST_F(LinuxDesktop, AsksTheFileManagerToSelectAFileAndElseOpensItsFolder) {
    install("xdg-open", 0);
    ASSERT_TRUE(show_in_folder_with(in_home, "/saved/a, b.jpg"));
    EXPECT_TRUE(calls_end_with("[/saved]"));

    // With exit code 1 the file manager's refusal leads on to xdg-open, so both calls are in the
    // log. The comma becomes %2C because dbus-send splits arrays at commas.
    install("dbus-send", 1);
    ASSERT_TRUE(show_in_folder_with(in_home, "/saved/a, b.jpg"));
    EXPECT_TRUE(calls_end_with("[array:string:file:///saved/a%2C%20b.jpg][string:][/saved]"));
    EXPECT_TRUE(started_apart());

    install("dbus-send", 0);
    ASSERT_TRUE(show_in_folder_with(in_home, "/c"));
    EXPECT_TRUE(calls_end_with("[array:string:file:///c][string:]"));
    // Once the starter has ended, no xdg-open can follow, so the second look proves that the
    // folder was not opened as well.
    ASSERT_TRUE(starter_ended());
    EXPECT_TRUE(home.read("calls").ends_with("[array:string:file:///c][string:]"));
}

TEST_F(LinuxDesktop, DoesNotWriteThroughASymbolicLink) {
    // The link sits where the new contents are staged, so following it would overwrite "precious".
    fs::create_symlink(home.write("precious", "kept"), home / "state.tmp");
    EXPECT_FALSE(replace_file(home / "state", bytes_of("new")));
    EXPECT_EQ(home.read("precious"), "kept");
}

TEST_F(LinuxDesktop, NamesAFullDisk) {
    // Linux answers any write to /dev/full with the error for a full disk.
    EXPECT_EQ(File::open_to_write("/dev/full")->write_at(0, bytes_of("x")).error().kind_name(),
              "StorageFull");
}

}  // namespace
}  // namespace quilm::os
