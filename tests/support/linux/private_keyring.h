#pragma once

#include <optional>

#include "support/linux/private_bus.h"
#include "support/linux/subprocess.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace quilm::test {

// While it lives this process has no session bus, and so cannot reach the user's keyring.
struct NoKeyring {
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
};

// While it lives this process's session bus is a private one, with a real gnome-keyring on it, unlocked.
class PrivateKeyring {
public:
    PrivateKeyring();

    void lock();
    // Starts the keyring anew with the keys that it had, unlocked.
    void restart();
    // Leaves the bus without a Secret Service.
    void stop();
    // Restarts the keyring as on a new computer.
    void erase();

private:
    TempFolder home_;
    PrivateBus bus_;
    std::optional<Subprocess> daemon_;
};

}  // namespace quilm::test
