/*
 * Points SystemRoot at a temporary folder with copies of one test tool named like Windows'
 * programs. Each copy writes the arguments it got to a .called file and prints its .says file, so
 * the tests can check the exact command lines and choose the answers. Processes are really
 * started, which puts the quoting to the test as well.
 */
#include <gmock/gmock.h>

#include "os/environment.h"
#include "os/network.h"
#include "os/opener.h"
#include "os/process.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace quilm::os {
namespace {

using testing::ElementsAre;

// A Windows folder whose programs write down how they were called.
class WindowsTools : public testing::Test {
protected:
    WindowsTools() {
        // The members are ready before this body runs, so root exists, but System32 has to be made
        // before tools can be copied into it.
        fs::create_directory(root / "System32");
        for (const char* tool : {"explorer.exe", "System32/ipconfig.exe", "System32/netsh.exe"}) {
            fs::copy_file(program_folder().value() / "test_tool.exe", root / tool);
        }
    }

    bool explorer_gets(const std::string& arguments) {
        // Polls, because the tool may write its file after the opening call has returned.
        return test::eventually([&] { return root.read("explorer.called") == arguments; });
    }

    test::TempFolder root;
    test::ScopedEnv system_root{"SystemRoot", path_to_utf8(root.path())};
};

TEST_F(WindowsTools, ExplorerGetsANameWithCommasAsOneArgument) {
    // Explorer splits its arguments at commas, so the name has to stand in quotes after the
    // switch. The slashes turn into backslashes on the way.
    ASSERT_TRUE(show_in_folder(path_from_utf8("C:/saved/é,root,calc.jpg")));
    EXPECT_TRUE(explorer_gets(R"(/select,"C:\saved\é,root,calc.jpg")"));
    ASSERT_TRUE(open_path("C:/a,b"));
    EXPECT_TRUE(explorer_gets(R"("C:\a,b")"));
    ASSERT_TRUE(open_web_page("https://example.org/?a=1,2"));
    EXPECT_TRUE(explorer_gets(R"("https://example.org/?a=1,2")"));

    // A quote in the name would end the quoted part early and turn the rest into further
    // arguments, so such a name is refused.
    EXPECT_FALSE(show_in_folder(R"(C:\saved\x",calc.exe)"));
    EXPECT_FALSE(open_web_page("calc.exe"));
}

TEST_F(WindowsTools, TheNetworksComeFromIpconfigAndNetsh) {
    root.write("System32/netsh.says", "    SSID : Caf\x82\n");  // "Café" in the OEM code page
    // ipconfig has no .says file yet and fails, which must not cost the Wi-Fi name.
    EXPECT_EQ(current_networks({}).wifi_name, "Café");
    EXPECT_EQ(root.read("System32/netsh.called"), "wlan show interfaces");

    root.write("System32/ipconfig.says",
               "Wi-Fi:\n IPv4 Address : 10.0.0.2\n Subnet Mask : 255.0.0.0\n"
               " Default Gateway : 10.0.0.1\n");
    const Networks networks = current_networks({});
    EXPECT_THAT(networks.addresses, ElementsAre(InterfaceAddress{Ipv4::from_octets(10, 0, 0, 2), 8}));
    EXPECT_THAT(networks.gateways, ElementsAre(Ipv4::from_octets(10, 0, 0, 1)));
}

TEST_F(WindowsTools, NothingRunsWithoutAnAbsoluteSystemRoot) {
    EXPECT_EQ(system_program("netsh"), root / "System32/netsh.exe");
    // A relative root would depend on the current folder, so nothing is looked up or opened under
    // it.
    const test::ScopedEnv relative("SystemRoot", ".");
    EXPECT_FALSE(system_program("netsh"));
    EXPECT_FALSE(open_path("C:/"));
}

}  // namespace
}  // namespace quilm::os
