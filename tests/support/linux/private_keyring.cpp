/*
 * Runs a gnome-keyring daemon on a private bus and talks to it through `dbus-send`. Starting and
 * stopping are asynchronous, so both poll the bus until the change shows. The files in `home_`
 * outlive each daemon, which is how keys survive `restart` but not `erase`.
 */
#include "support/linux/private_keyring.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "support/wait.h"

namespace quilm::test {
namespace {

constexpr const char* kService = "org.freedesktop.secrets";
constexpr const char* kServicePath = "/org/freedesktop/secrets";

std::string call(const std::string& service, const std::string& path, const std::string& method,
                 const std::string& argument) {
    return run({"dbus-send", "--session", "--print-reply", "--dest=" + service, path, method, argument});
}

bool service_is_up() {
    const std::string answer = call("org.freedesktop.DBus", "/", "org.freedesktop.DBus.NameHasOwner",
                                    std::string("string:") + kService);
    // The bus itself answers this, so it works with no keyring running.
    return text::contains(answer, "boolean true");
}

bool has_default_keyring() {
    return text::contains(
        call(kService, kServicePath, "org.freedesktop.Secret.Service.ReadAlias", "string:default"), "/login");
}

}  // namespace

PrivateKeyring::PrivateKeyring() {
    restart();
}

void PrivateKeyring::lock() {
    call(kService, kServicePath, "org.freedesktop.Secret.Service.Lock",
         std::string("array:objpath:") + kServicePath + "/collection/login");
}

void PrivateKeyring::restart() {
    stop();
    const std::string home = home_.path();
    // These words follow `env`, which takes the leading option and assignments. `$0` is the
    // password file, and `exec` puts the daemon in the shell's place, so that killing the process
    // kills the daemon.
    daemon_.emplace(
        Command{"--unset=GNOME_KEYRING_CONTROL", "HOME=" + home, "XDG_DATA_HOME=" + home,
                "XDG_RUNTIME_DIR=" + home, "sh", "-c",
                R"(exec gnome-keyring-daemon --foreground --unlock --components=secrets <"$0" 2>/dev/null)",
                home_.write("password", "sesame")});
    // The order matters: the keyring is asked for its alias only once its name is on the bus.
    ASSERT_TRUE(eventually([] { return service_is_up() && has_default_keyring(); }));
}

void PrivateKeyring::stop() {
    daemon_.reset();
    ASSERT_TRUE(eventually([] { return !service_is_up(); }));
}

void PrivateKeyring::erase() {
    stop();
    fs::remove_all(home_ / "keyrings");
    restart();
}

}  // namespace quilm::test
