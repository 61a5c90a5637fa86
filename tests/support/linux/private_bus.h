#pragma once

#include "support/linux/subprocess.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace quilm::test {

// While it lives this process's session bus is a private one, which starts no service by itself.
class PrivateBus {
public:
    PrivateBus();

private:
    TempFolder folder_;
    Subprocess daemon_;
    ScopedEnv address_;
};

}  // namespace quilm::test
