#include <gtest/gtest.h>

#include "os/environment.h"
#include "os/file.h"
#include "os/opener.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace quilm::os {
namespace {

// A home folder whose only programs write down their arguments.
class LinuxDesktop : public testing::Test {
protected:
    void install(const std::string& program, int exit_code) {
        const fs::path script =
            home.write("bin/" + program, "#!/bin/sh\nprintf '[%s]' \"$@\" >>\"$HOME/calls\"\nexit " +
                                             std::to_string(exit_code));
        fs::permissions(script, fs::perms::owner_all);
    }

    bool calls_end_with(const std::string& arguments) {
        return test::eventually([&] { return home.read("calls").ends_with(arguments); });
    }

    test::TempFolder home;
    test::ScopedEnv home_variable{"HOME", home.path()};
    test::ScopedEnv path{"PATH", home / "bin"};
    test::ScopedEnv no_data_home{"XDG_DATA_HOME", std::nullopt};
    test::ScopedEnv relative_config_home{"XDG_CONFIG_HOME", "relative"};
};

TEST_F(LinuxDesktop, FindsTheUsersFolders) {
    EXPECT_EQ(app_data_folder(), home / ".local/share");
    EXPECT_EQ(downloads_folder(), home / "Downloads");

    const test::ScopedEnv data_home("XDG_DATA_HOME", "/data");
    home.write(".config/user-dirs.dirs",
               "# XDG_DOWNLOAD_DIR=\"/no\"\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
    EXPECT_EQ(app_data_folder(), "/data");
    EXPECT_EQ(downloads_folder(), home / "Téléchargements");
}

TEST_F(LinuxDesktop, OpensNamesThatLookLikeCommandsAsNames) {
    install("xdg-open", 0);
    ASSERT_TRUE(open_path("--x $(id); y"));
    EXPECT_TRUE(calls_end_with("[" + (fs::current_path() / "--x $(id); y").string() + "]"));

    EXPECT_FALSE(open_web_page("file:///etc/passwd"));
    ASSERT_TRUE(open_web_page("https://example.org/?a=1&b=2"));
    EXPECT_TRUE(calls_end_with("[https://example.org/?a=1&b=2]"));
}

TEST_F(LinuxDesktop, AsksTheFileManagerToSelectAFileAndElseOpensItsFolder) {
    install("dbus-send", 1);
    install("xdg-open", 0);
    ASSERT_TRUE(show_in_folder("/saved/a, b.jpg"));
    EXPECT_TRUE(calls_end_with("[array:string:file:///saved/a%2C%20b.jpg][string:][/saved]"));
}

TEST_F(LinuxDesktop, DoesNotWriteThroughASymbolicLink) {
    fs::create_symlink(home.write("precious", "kept"), home / "state.tmp");
    EXPECT_FALSE(replace_file(home / "state", bytes_of("new")));
    EXPECT_EQ(home.read("precious"), "kept");
}

TEST_F(LinuxDesktop, NamesAFullDisk) {
    EXPECT_EQ(File::open_to_write("/dev/full")->write_at(0, bytes_of("x")).error().kind_name(),
              "StorageFull");
}

}  // namespace
}  // namespace quilm::os
